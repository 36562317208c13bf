// The C++ run time and its thread library are linked into the DLL, but expect to live as long as
// the process. This gives back what they hold when a host unloads the DLL. Above all that is a
// thread-local slot, of which a process has only about a thousand.

#include <pthread.h>
#include <windows.h>

// NOLINTBEGIN(bugprone-reserved-identifier): these are the run time's and the linker's names
namespace __gnu_cxx {
/// Frees the memory that is set aside for exceptions.
void __freeres();
} // namespace __gnu_cxx

namespace {

bool isBeingUnloaded = false;
DWORD threadLocalSlot = TLS_OUT_OF_INDEXES;
pthread_rwlock_t* keyLock = nullptr;

} // namespace

// The thread library keeps its slot and the lock on its keys to itself. The linker leads its calls
// through here, which is how they become known.
extern "C" {

/// How the system tells the thread library of a thread's end.
extern const PIMAGE_TLS_CALLBACK __xl_f;

extern decltype(&TlsAlloc) const realTlsAlloc asm("___real__imp__TlsAlloc@0");
static DWORD WINAPI noteTlsAlloc() {
    return threadLocalSlot = realTlsAlloc();
}
decltype(&TlsAlloc) wrappedTlsAlloc asm("___wrap__imp__TlsAlloc@0") = noteTlsAlloc;

int __real_pthread_rwlock_wrlock(pthread_rwlock_t* lock);
int __wrap_pthread_rwlock_wrlock(pthread_rwlock_t* lock) {
    keyLock = lock;
    return __real_pthread_rwlock_wrlock(lock);
}

/// When the whole process ends, its other threads have been stopped wherever they were, and nothing
/// may be touched.
BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void* processEnds) {
    if (reason == DLL_PROCESS_DETACH) isBeingUnloaded = !processEnds;
    return TRUE;
}
}

namespace {

struct RunTime {
    ~RunTime() {
        if (!isBeingUnloaded) return;
        __gnu_cxx::__freeres();
        __xl_f(nullptr, DLL_THREAD_DETACH, nullptr);
        if (keyLock) pthread_rwlock_destroy(keyLock);
        if (threadLocalSlot != TLS_OUT_OF_INDEXES) TlsFree(threadLocalSlot);
    }
};

/// Made first, so that it ends after the standard streams, which still need the run time.
[[gnu::init_priority(101)]] const RunTime kRunTime;

} // namespace
// NOLINTEND(bugprone-reserved-identifier)

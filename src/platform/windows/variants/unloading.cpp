// The C++ run time and its thread library are linked into the DLL, but expect to live as long as
// the process. This gives back what they hold when a host unloads the DLL. Above all that is a
// thread-local slot, of which a process has only about a thousand.

#include <pthread.h>
#include <windows.h>

#include <atomic>
#include <iterator>

// NOLINTBEGIN(bugprone-reserved-identifier): these are the run time's and the linker's names
namespace __gnu_cxx {
/// Frees the memory that is set aside for exceptions.
void __freeres();
} // namespace __gnu_cxx

namespace {

bool isBeingUnloaded = false;
DWORD threadLocalSlot = TLS_OUT_OF_INDEXES;
pthread_rwlock_t* keyLock = nullptr;

/// A mutex that lies among the DLL's data gets memory at its first use, and a handle when a thread
/// first waits for it.
struct StaticMutex {
    pthread_mutex_t* place;
    pthread_mutex_t unused;
};

StaticMutex staticMutexes[32];
std::atomic<std::size_t> staticMutexCount = 0;

} // namespace

// The thread library keeps its slot and its locks to itself. The linker leads its calls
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

extern pthread_mutex_t _data_start__[], _data_end__[];
int __real_pthread_mutex_lock(pthread_mutex_t* mutex);
int __wrap_pthread_mutex_lock(pthread_mutex_t* mutex) {
    const pthread_mutex_t state = *mutex;
    if (mutex >= _data_start__ && mutex < _data_end__ &&
        (state == PTHREAD_MUTEX_INITIALIZER || state == PTHREAD_RECURSIVE_MUTEX_INITIALIZER)) {
        const std::size_t index = staticMutexCount++;
        if (index < std::size(staticMutexes)) staticMutexes[index] = {mutex, state};
    }
    return __real_pthread_mutex_lock(mutex);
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
        for (const auto& [place, unused] : staticMutexes) {
            if (!place || *place == 0) continue;
            pthread_mutex_destroy(place);
            // The run time's last steps still lock some.
            *place = unused;
        }
        if (threadLocalSlot != TLS_OUT_OF_INDEXES) TlsFree(threadLocalSlot);
    }
};

/// Made first, so that it ends after the standard streams, which still need the run time.
[[gnu::init_priority(101)]] const RunTime kRunTime;

} // namespace
// NOLINTEND(bugprone-reserved-identifier)

/*
 * Takes the place of four system functions in the test process and lets thread starts, sends and
 * allocations fail on demand. A Shortage registers itself for its thread, and the replacements ask
 * it through isDenied. A started thread inherits the pointer, so one atomic counter covers them
 * all. Threads without a shortage get what the system gives.
 */
#include "faults/shortages.h"

#include <dlfcn.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <new>
#include <stdexcept>

namespace orvo::listing {
namespace {

thread_local Shortage* shortageOfThread = nullptr;

bool isDenied(Request request) {
    return shortageOfThread && shortageOfThread->denies(request);
}

template <class Function>
Function* systemFunction(const char* name) {
    // RTLD_NEXT skips this file's own definition, which a plain lookup could find and so call
    // without end.
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

struct ThreadStart {
    void* (*function)(void*);
    void* argument;
    Shortage* shortage;
};

void* runThread(void* block) {
    const ThreadStart start = *static_cast<ThreadStart*>(block);
    std::free(block);
    // Set before the thread's function runs, so that even its first request is counted.
    shortageOfThread = start.shortage;
    return start.function(start.argument);
}

} // namespace

Shortage::Shortage(Request kind, int granted, int denied)
    : kind_(kind), granted_(granted), denied_(denied) {
    shortageOfThread = this;
}

Shortage::~Shortage() {
    shortageOfThread = nullptr;
}

bool Shortage::denies(Request request) {
    if (request != kind_) return false;
    // With 2 granted and 1 denied, four requests give -2, -1, 0 and 1, so only the third is
    // refused.
    const int beyond = requests_++ - granted_;
    return beyond >= 0 && beyond < denied_;
}

Limit::Limit(int resource, rlim_t value) : resource_(resource) {
    getrlimit(resource, &before_);
    // Only the soft limit changes, so the destructor can raise it again without privileges.
    const rlimit changed{value, before_.rlim_max};
    if (setrlimit(resource, &changed) != 0) throw std::runtime_error("cannot set a limit");
}

} // namespace orvo::listing

using namespace orvo::listing;

#pragma GCC visibility push(default)

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*function)(void*), void* argument) noexcept {
    static auto* const create = systemFunction<decltype(pthread_create)>("pthread_create");
    if (isDenied(Request::NewThread)) return EAGAIN;
    // malloc keeps this block away from the replaced operator new, where it would count as an
    // allocation request.
    auto* start =
        new (std::malloc(sizeof(ThreadStart))) ThreadStart{function, argument, shortageOfThread};
    return create(thread, attributes, runThread, start);
}

extern "C" ssize_t send(int socket, const void* bytes, size_t count, int flags) {
    if (!isDenied(Request::Sending)) return sendto(socket, bytes, count, flags, nullptr, 0);
    errno = EPIPE;
    return -1;
}

// NOLINTNEXTLINE(misc-new-delete-overloads): the memory is still the system's
void* operator new(std::size_t size) {
    // The mangled name is that of operator new for an unsigned int, so std::size_t must be that
    // type, as on 32-bit x86.
    static auto* const allocate = systemFunction<void*(std::size_t)>("_Znwj");
    if (isDenied(Request::Allocation)) throw std::bad_alloc();
    return allocate(size);
}

/// Otherwise AddressSanitizer would end the process where the system returns null.
extern "C" const char* __asan_default_options() { // NOLINT(bugprone-reserved-identifier)
    return "allocator_may_return_null=1";
}

/// UndefinedBehaviorSanitizer checks an object's class by means of a pipe, and calls the object
/// invalid when no descriptor is left for that.
extern "C" int pipe(int ends[2]) noexcept {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    const Limit lifted(RLIMIT_NOFILE, limit.rlim_max);
    // pipe2 is not replaced here, so this does not call itself.
    return pipe2(ends, 0);
}

#pragma GCC visibility pop

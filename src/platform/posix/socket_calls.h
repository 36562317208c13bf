// Where the POSIX socket calls differ from those of Windows.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace orvo::platform::native {

using Handle = int;
using AddressLength = socklen_t;

constexpr Handle kNoHandle = -1;
constexpr int kSendFlags = MSG_NOSIGNAL;

inline void startup() {}

inline Handle create() {
    return socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

inline Handle accept(Handle listener) {
    return accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
}

inline void close(Handle handle) {
    ::close(handle);
}

inline void stopBlocking(Handle handle) {
    fcntl(handle, F_SETFL, O_NONBLOCK);
}

inline void allowRebinding(Handle handle) {
    const int on = 1;
    setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
}

/// Whether the call that just failed only has to be waited for.
inline bool mustWait() {
    return errno == EAGAIN || errno == EINPROGRESS || errno == EINTR;
}

/// False when `signal`, which may be no handle, has been raised.
inline bool wait(Handle handle, bool toSend, Handle signal) {
    pollfd watched[] = {{handle, toSend ? short{POLLOUT} : short{POLLIN}, 0}, {signal, POLLIN, 0}};
    while (poll(watched, 2, -1) < 0)
        if (errno != EINTR) return false;
    return watched[1].revents == 0;
}

inline Handle createSignal() {
    return eventfd(0, EFD_CLOEXEC);
}

inline void raiseSignal(Handle signal) {
    eventfd_write(signal, 1);
}

} // namespace orvo::platform::native

// Where the socket calls of Windows differ from those of POSIX.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

namespace orvo::platform::native {

using Handle = SOCKET;
using AddressLength = int;

constexpr Handle kNoHandle = INVALID_SOCKET;
constexpr int kSendFlags = 0;

/// Once, and for good: a library may not shut the socket layer down while it is being unloaded.
/// So the layer must stay too, or threads would keep pointers into what has gone with it.
inline void startup() {
    [[maybe_unused]] static const int result = [] {
        HMODULE layer = nullptr;
        GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_PIN, "ws2_32.dll", &layer);
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data);
    }();
}

inline Handle uninherited(Handle handle) {
    if (handle != kNoHandle)
        SetHandleInformation(reinterpret_cast<HANDLE>(handle), HANDLE_FLAG_INHERIT, 0);
    return handle;
}

inline Handle create(int type = SOCK_STREAM) {
    startup();
    return uninherited(socket(AF_INET, type, 0));
}

inline Handle accept(Handle listener) {
    return uninherited(::accept(listener, nullptr, nullptr));
}

inline void close(Handle handle) {
    closesocket(handle);
}

inline void stopBlocking(Handle handle) {
    u_long on = 1;
    ioctlsocket(handle, FIONBIO, &on);
}

/// Windows allows it anyway, and there SO_REUSEADDR would let a second server steal the port.
inline void allowRebinding(Handle) {}

/// Whether the call that just failed only has to be waited for.
inline bool mustWait() {
    return WSAGetLastError() == WSAEWOULDBLOCK;
}

/// False when `signal`, which may be no handle, has been raised.
inline bool wait(Handle handle, bool toSend, Handle signal) {
    fd_set readable{};
    fd_set writable{};
    fd_set failed{};
    FD_SET(handle, toSend ? &writable : &readable);
    // A refused connection is reported here only.
    if (toSend) FD_SET(handle, &failed);
    if (signal != kNoHandle) FD_SET(signal, &readable);
    return select(0, &readable, &writable, &failed, nullptr) > 0 && !FD_ISSET(signal, &readable);
}

/// `select` watches nothing but sockets, so the signal is a datagram socket that talks to itself.
inline Handle createSignal() {
    const Handle signal = create(SOCK_DGRAM);
    sockaddr_in self{};
    self.sin_family = AF_INET;
    self.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    auto* name = reinterpret_cast<sockaddr*>(&self);
    AddressLength length = sizeof self;
    if (bind(signal, name, length) == 0 && getsockname(signal, name, &length) == 0 &&
        connect(signal, name, length) == 0)
        return signal;
    close(signal);
    return kNoHandle;
}

inline void raiseSignal(Handle signal) {
    send(signal, "!", 1, 0);
}

} // namespace orvo::platform::native

#include "platform/socket.h"

#ifdef _WIN32
#include "platform/windows/socket_calls.h"
#else
#include "platform/posix/socket_calls.h"
#endif

#include <utility>

namespace orvo::platform {
namespace {

sockaddr_in endpoint(const std::string& address, std::uint16_t port) {
    sockaddr_in result{};
    result.sin_family = AF_INET;
    result.sin_addr.s_addr = inet_addr(address.c_str());
    result.sin_port = htons(port);
    return result;
}

/// Every protocol here waits for an answer, so holding a small message back only costs time.
SocketHandle withoutDelay(native::Handle handle) {
    const int on = 1;
    if (handle != native::kNoHandle)
        setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    return handle;
}

Socket::Progress progressOf(std::ptrdiff_t count) {
    if (count > 0) return count;
    if (count < 0 && native::mustWait()) return 0;
    return std::nullopt;
}

} // namespace

Socket::Socket(Socket&& other) noexcept
    : handle_(std::exchange(other.handle_, kNone)), owned_(other.owned_) {}

Socket& Socket::operator=(Socket&& other) noexcept {
    close();
    handle_ = std::exchange(other.handle_, kNone);
    owned_ = other.owned_;
    return *this;
}

Socket Socket::create() {
    return {withoutDelay(native::create()), true};
}

void Socket::close() {
    if (isOpen() && owned_) native::close(handle_);
    handle_ = kNone;
}

bool Socket::connect(const std::string& address, std::uint16_t port,
                     const Interrupter* interrupter) {
    const sockaddr_in peer = endpoint(address, port);
    if (::connect(handle_, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0) return true;
    if (!native::mustWait() || !waitFor(Direction::Send, interrupter)) return false;

    int error = 0;
    native::AddressLength size = sizeof error;
    return getsockopt(handle_, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) == 0 &&
           error == 0;
}

bool Socket::listen(const std::string& address, std::uint16_t port, int backlog) {
    native::allowRebinding(handle_);
    const sockaddr_in self = endpoint(address, port);
    return bind(handle_, reinterpret_cast<const sockaddr*>(&self), sizeof self) == 0 &&
           ::listen(handle_, backlog) == 0;
}

Socket Socket::accept(const Interrupter* interrupter) {
    for (bool interrupted = false;; interrupted = !waitFor(Direction::Receive, interrupter)) {
        const native::Handle accepted = native::accept(handle_);
        if (accepted != native::kNoHandle) return {withoutDelay(accepted), true};
        if (interrupted || !native::mustWait()) return {};
    }
}

std::string Socket::peerAddress() const {
    sockaddr_in peer{};
    native::AddressLength size = sizeof peer;
    getpeername(handle_, reinterpret_cast<sockaddr*>(&peer), &size);
    return inet_ntoa(peer.sin_addr);
}

bool Socket::send(std::string_view bytes) {
    while (!bytes.empty()) {
        const Progress sent = trySend(bytes);
        if (!sent || (*sent == 0 && !waitFor(Direction::Send))) return false;
        bytes.remove_prefix(*sent);
    }
    return true;
}

std::size_t Socket::receive(void* buffer, std::size_t capacity) {
    Progress received = tryReceive(buffer, capacity);
    while (received == 0U && waitFor(Direction::Receive))
        received = tryReceive(buffer, capacity);
    return received.value_or(0);
}

void Socket::stopBlocking() {
    native::stopBlocking(handle_);
}

Socket::Progress Socket::trySend(std::string_view bytes) {
    // Windows would take on any amount at once, and so hide a peer that has gone.
    constexpr std::size_t kLargestSend = 64 * 1024;
    bytes = bytes.substr(0, kLargestSend);
    return progressOf(::send(handle_, bytes.data(), bytes.size(), native::kSendFlags));
}

Socket::Progress Socket::tryReceive(void* buffer, std::size_t capacity, Receive mode) {
    const int flags = mode == Receive::Peek ? MSG_PEEK : 0;
    return progressOf(recv(handle_, static_cast<char*>(buffer), capacity, flags));
}

bool Socket::waitFor(Direction direction, const Interrupter* interrupter) const {
    return isOpen() && native::wait(handle_, direction == Direction::Send,
                                    interrupter ? interrupter->signal_.handle_ : kNone);
}

Interrupter::Interrupter() : signal_(native::createSignal(), true) {}

void Interrupter::interrupt() {
    native::raiseSignal(signal_.handle_);
}

bool ownNameHasAddress() {
    native::startup();
    char name[260] = "localhost";
    gethostname(name, sizeof name - 1);
    addrinfo wanted{};
    wanted.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(name, nullptr, &wanted, &found) != 0) return false;
    freeaddrinfo(found);
    return true;
}

} // namespace orvo::platform

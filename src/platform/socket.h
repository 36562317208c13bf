// TCP over IPv4, the same on both platforms. A closed peer is a failed call and never a signal,
// small messages leave at once, and no socket is inherited by a child process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvo::platform {

using SocketHandle = std::uint32_t;

class Interrupter;

/// Closes itself, unless it is borrowed. Every operation on a socket that is not open fails.
class Socket {
public:
    enum class Direction { Receive, Send };
    enum class Receive { Take, Peek };

    /// How many bytes moved, which may be none yet. Nothing after an error or the peer's close.
    using Progress = std::optional<std::size_t>;

    Socket() = default;
    Socket(Socket&& other) noexcept;
    Socket& operator=(Socket&& other) noexcept;
    ~Socket() { close(); }

    /// Not open when the system has no socket to give.
    static Socket create();
    /// A socket that belongs to someone else: closing it only lets go of it.
    static Socket borrow(SocketHandle handle) { return {handle, false}; }

    bool isOpen() const { return handle_ != kNone; }
    SocketHandle handle() const { return handle_; }
    void close();

    /// Addresses are dotted decimal text.
    bool connect(const std::string& address, std::uint16_t port,
                 const Interrupter* interrupter = nullptr);
    /// The port can be bound again as soon as this socket is closed.
    bool listen(const std::string& address, std::uint16_t port, int backlog);
    /// Not open when accepting failed, or was interrupted before anyone had connected.
    Socket accept(const Interrupter* interrupter = nullptr);
    std::string peerAddress() const;

    /// Sends all of `bytes`, however many calls that takes.
    bool send(std::string_view bytes);
    /// Waits for at least one byte. 0 after an error or the peer's close.
    std::size_t receive(void* buffer, std::size_t capacity);

    /// From now on the two `try` operations return at once, and waits can be interrupted.
    void stopBlocking();
    Progress trySend(std::string_view bytes);
    Progress tryReceive(void* buffer, std::size_t capacity, Receive mode = Receive::Take);
    /// Waits until the next try will get somewhere, if only to an error. False when interrupted.
    bool waitFor(Direction direction, const Interrupter* interrupter = nullptr) const;

private:
    friend class Interrupter;
    static constexpr SocketHandle kNone = ~SocketHandle{0};

    Socket(SocketHandle handle, bool owned) : handle_(handle), owned_(owned) {}

    SocketHandle handle_ = kNone;
    bool owned_ = false;
};

/// Lets one thread end another's wait on a socket.
class Interrupter {
public:
    Interrupter();

    bool isUsable() const { return signal_.isOpen(); }
    /// Ends the present wait and every later one.
    void interrupt();

private:
    friend class Socket;

    Socket signal_;
};

/// Whether this computer's own name can be looked up.
bool ownNameHasAddress();

} // namespace orvo::platform

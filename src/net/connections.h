#pragma once

#include "net/socket_workers.h"

#include <vector>

namespace orvo {

/// What a program holds in place of a socket. No value is used twice, or equals a server's id.
using SocketId = Word;
using SharedSocket = std::shared_ptr<platform::Socket>;

/// The connected sockets of one Machine: those it opened, and those that its servers accepted.
class ConnectionManager {
public:
    explicit ConnectionManager(SocketWorkers& workers) : workers_(workers) {}

    void createConnection(std::string address, std::uint16_t port);
    /// Connects the connection created last, stores its socket into `variable` and wakes `owner`
    /// when it is done. Returns what to raise when it cannot begin.
    std::optional<ExceptionCode> startConnect(ThreadId owner, Address variable);
    SocketId addAccepted(SharedSocket socket);

    /// Null when there is none.
    SharedSocket find(SocketId id) const;
    bool isAccepted(SocketId id) const;
    /// Whoever still waits for the socket, or uses it later, fails.
    void closeConnection(SocketId id);

private:
    struct ConnectionRecord {
        std::string address;
        std::uint16_t port;
        SocketId socket;
    };

    struct OpenSocket {
        SharedSocket socket;
        bool isAccepted;
    };

    static constexpr SocketId kFirstSocketId = 1024;

    SocketId add(OpenSocket socket);
    void closeSocket(SocketId id);

    SocketWorkers& workers_;
    std::vector<ConnectionRecord> connections_;
    std::map<SocketId, OpenSocket> sockets_;
    SocketId nextId_ = kFirstSocketId;
};

} // namespace orvo

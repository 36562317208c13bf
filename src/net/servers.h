#pragma once

#include "net/connections.h"

#include <list>

namespace orvo {

/// The listening servers of one Machine. Only one Machine of a process has servers at a time.
/// An operation that fails returns what to raise.
class ServerManager {
public:
    ServerManager(SocketWorkers& workers, ConnectionManager& connections)
        : workers_(workers), connections_(connections) {}
    ServerManager(const ServerManager&) = delete;
    ServerManager& operator=(const ServerManager&) = delete;
    ~ServerManager();

    /// Bit 0 of `serverVariable` will say that the server has begun to accept.
    std::optional<ExceptionCode> createServer(Address idVariable,
                                              std::shared_ptr<Byte> serverVariable);
    /// Opens the server created last, on every address of this computer.
    std::optional<ExceptionCode> listen(std::uint16_t port, std::shared_ptr<Byte> acceptedVariable);
    /// Wakes `owner` with the next connection in the variable that `listen` was given.
    std::optional<ExceptionCode> accept(Word id, ThreadId owner);

    /// Ends the accept that the thread waits in, without waking it, and frees the server's port.
    void stopServerOfThread(ThreadId owner);
    void closeServer(Word id);

private:
    struct ServerRecord {
        Word id = 0;
        std::shared_ptr<Byte> serverVariable;
        std::shared_ptr<Byte> acceptedVariable;
        platform::Socket socket;
    };

    static constexpr Word kFirstServerId = 5;
    /// Closed ones count too.
    static constexpr Word kMostServers = 4;

    std::list<ServerRecord>::iterator find(Word id);
    void stop(ServerRecord& server);

    SocketWorkers& workers_;
    ConnectionManager& connections_;
    std::list<ServerRecord> servers_;
    Word serverCount_ = 0;
};

} // namespace orvo

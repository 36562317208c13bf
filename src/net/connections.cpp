#include "net/connections.h"

namespace orvo {

void ConnectionManager::createConnection(std::string address, std::uint16_t port) {
    connections_.push_back({std::move(address), port, 0});
}

std::optional<ExceptionCode> ConnectionManager::startConnect(ThreadId owner, Address variable) {
    if (connections_.empty()) return ExceptionCode::ConnectError;
    const auto socket = std::make_shared<platform::Socket>(platform::Socket::create());
    const SocketId id = connections_.back().socket = add({socket, false});
    store(variable, id);

    const auto connectThreadProc = [this, socket, peer = connections_.back()](
                                       const platform::Interrupter& interrupter) -> Wakeup {
        if (socket->connect(peer.address, peer.port, &interrupter)) return {};
        // The record stays, so that a catch block can retry.
        return {0, [this, failed = peer.socket] { closeSocket(failed); },
                ExceptionCode::ConnectError};
    };
    const auto failure = socket->isOpen()
                             ? workers_.start(owner, {socket.get(), nullptr, connectThreadProc})
                             : ExceptionCode::ConnectError;
    if (failure) closeSocket(id);
    return failure;
}

SocketId ConnectionManager::addAccepted(SharedSocket socket) {
    return add({std::move(socket), true});
}

SharedSocket ConnectionManager::find(SocketId id) const {
    const auto known = sockets_.find(id);
    return known != sockets_.end() ? known->second.socket : nullptr;
}

bool ConnectionManager::isAccepted(SocketId id) const {
    const auto known = sockets_.find(id);
    return known != sockets_.end() && known->second.isAccepted;
}

void ConnectionManager::closeConnection(SocketId id) {
    closeSocket(id);
    std::erase_if(connections_, [id](const auto& record) { return record.socket == id; });
}

SocketId ConnectionManager::add(OpenSocket socket) {
    socket.socket->stopBlocking();
    sockets_.emplace(nextId_, std::move(socket));
    return nextId_++;
}

void ConnectionManager::closeSocket(SocketId id) {
    const SharedSocket socket = find(id);
    if (!socket) return;
    workers_.interrupt(socket.get());
    socket->close();
    sockets_.erase(id);
}

} // namespace orvo

#include "net/servers.h"

#include <algorithm>

namespace orvo {
namespace {

constexpr int kBacklog = 5;
constexpr const char* kEveryAddress = "0.0.0.0";

/// The one in this process that has servers, if any.
std::atomic<const ServerManager*> holder = nullptr;

} // namespace

ServerManager::~ServerManager() {
    while (!servers_.empty())
        closeServer(servers_.front().id);
}

std::optional<ExceptionCode> ServerManager::createServer(Address idVariable,
                                                         std::shared_ptr<Byte> serverVariable) {
    if (serverCount_ == kMostServers) return ExceptionCode::TooManyServers;
    servers_.push_back({kFirstServerId + serverCount_, std::move(serverVariable), nullptr, {}});
    const ServerManager* expected = nullptr;
    if (!holder.compare_exchange_strong(expected, this) && expected != this) {
        servers_.pop_back();
        return ExceptionCode::TooManyServers;
    }
    ++serverCount_;
    store(idVariable, servers_.back().id);
    return std::nullopt;
}

std::optional<ExceptionCode> ServerManager::listen(std::uint16_t port,
                                                   std::shared_ptr<Byte> acceptedVariable) {
    const bool hasAddress = platform::ownNameHasAddress();
    auto socket = platform::Socket::create();
    // This comes first, since a lack of descriptors fails the look-up too.
    if (!socket.isOpen()) return ExceptionCode::SocketError;
    if (!hasAddress) return ExceptionCode::HostAddress;
    if (servers_.empty()) return ExceptionCode::SocketError;
    if (!socket.listen(kEveryAddress, port, kBacklog)) return ExceptionCode::BindError;
    socket.stopBlocking();

    ServerRecord& server = servers_.back();
    stop(server);
    server.socket = std::move(socket);
    server.acceptedVariable = std::move(acceptedVariable);
    return std::nullopt;
}

std::optional<ExceptionCode> ServerManager::accept(Word id, ThreadId owner) {
    const auto server = find(id);
    if (server == servers_.end()) return ExceptionCode::UnableToCreateSystemThread;
    *server->serverVariable |= 1;
    if (!server->socket.isOpen()) return ExceptionCode::AcceptError;

    const auto acceptThreadProc =
        [this, listener = &server->socket,
         variable = server->acceptedVariable](const platform::Interrupter& interrupter) -> Wakeup {
        auto accepted = std::make_shared<platform::Socket>(listener->accept(&interrupter));
        if (!accepted->isOpen()) return {0, nullptr, ExceptionCode::AcceptError};
        const auto deliverAccepted = [this, variable, accepted] {
            store(variable.get(), connections_.addAccepted(accepted));
        };
        return {0, deliverAccepted, std::nullopt};
    };
    return workers_.start(owner, {&server->socket, nullptr, acceptThreadProc});
}

void ServerManager::stopServerOfThread(ThreadId owner) {
    const platform::Socket* listener = workers_.socketOf(owner);
    workers_.dismiss(owner);
    for (ServerRecord& server : servers_)
        if (&server.socket == listener) stop(server);
}

void ServerManager::closeServer(Word id) {
    const auto server = find(id);
    if (server == servers_.end()) return;
    stop(*server);
    servers_.erase(server);
    if (servers_.empty()) holder = nullptr;
}

std::list<ServerManager::ServerRecord>::iterator ServerManager::find(Word id) {
    return std::find_if(servers_.begin(), servers_.end(),
                        [id](const ServerRecord& server) { return server.id == id; });
}

void ServerManager::stop(ServerRecord& server) {
    workers_.interrupt(&server.socket);
    server.socket.close();
}

} // namespace orvo

// The entry function through which a service host serves a database client.

#include "database/proxy_server.h"
#include "entry/guarded.h"

using namespace orvo;

int DatabaseProxyServer(OrvoSocket socket) {
    return guarded(
        [&] { return serveDatabaseClient(Conversation(platform::Socket::borrow(socket))); });
}

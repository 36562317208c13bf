#pragma once

#include "net/conversation.h"

#include <orvo/machine.h>

namespace orvo {

/// Runs one client's statements on a connection of its own, until the client closes or something
/// fails.
OrvoProxyResult serveDatabaseClient(Conversation client);

} // namespace orvo

// The database's own command-line client, beside the machine.
#pragma once

#include <string>

namespace orvo::listing {

/// Runs statements as someone at a UTF-8 terminal would, as the server's user `orvo`, and returns
/// what the client prints: one line for each row, the columns apart by tabs.
std::string runInOtherClient(const std::string& statements);

} // namespace orvo::listing

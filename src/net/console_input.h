#pragma once

#include "core/type_codes.h"
#include "net/worker_reports.h"

#include <memory>

namespace orvo {

struct ConsoleInputRequest {
    TypeCode type;
    Address variable;
    ThreadId owner;
    std::shared_ptr<WorkerReports> reports;
};

/// Starts a worker that reads one value from the standard input and then wakes the owner. False
/// when no thread can be created.
bool startConsoleInput(ConsoleInputRequest request);

} // namespace orvo

#pragma once

#include "core/type_codes.h"
#include "net/worker_reports.h"

#include <list>
#include <memory>
#include <thread>

namespace orvo {

struct ConsoleInputRequest {
    TypeCode type;
    Address variable;
    ThreadId owner;
    std::shared_ptr<WorkerReports> reports;
};

/// The system threads that read the standard input for one Machine.
class ConsoleWorkers {
public:
    /// Nothing interrupts a console read. A worker that is still in one is left behind, and the
    /// library then stays loaded for its sake.
    ~ConsoleWorkers();

    /// Starts a worker that reads one value and then wakes the owner. False when no thread can be
    /// created.
    bool start(ConsoleInputRequest request);

private:
    struct Worker {
        std::shared_ptr<std::atomic<bool>> hasRead = std::make_shared<std::atomic<bool>>();
        std::thread thread;
    };

    void joinFinished();

    std::list<Worker> workers_;
};

} // namespace orvo

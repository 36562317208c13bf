#pragma once

#include "net/worker_reports.h"
#include "platform/socket.h"

#include <map>
#include <memory>

namespace orvo {

/// A piece of socket work that a green thread has to wait for.
struct SocketJob {
    /// What it works on: a socket, and for a transfer also the channel.
    const platform::Socket* socket = nullptr;
    const void* channel = nullptr;
    /// Runs on the worker. When it is interrupted it fails at once.
    std::function<Wakeup(const platform::Interrupter&)> work;
};

/// The system threads that wait on sockets. A green thread waits for one thing at a time, so each
/// has at most one worker, which stays for its next job. All are joined before this object ends.
class SocketWorkers {
public:
    explicit SocketWorkers(std::shared_ptr<WorkerReports> reports);
    ~SocketWorkers();

    /// Gives the thread its worker ahead of a job. False when none can be had.
    bool provide(ThreadId owner);
    /// The end of the job wakes `owner`. Returns what to raise when no worker can be had.
    std::optional<ExceptionCode> start(ThreadId owner, SocketJob job);

    /// Ends the workers of a socket or channel. Threads that wait for it wake with their failure.
    void interrupt(const void* socketOrChannel);
    /// Ends a thread's worker, and forgets what it has to report.
    void dismiss(ThreadId owner);
    /// The socket of the thread's last job, or null.
    const platform::Socket* socketOf(ThreadId owner) const;

private:
    class Worker;

    std::shared_ptr<WorkerReports> reports_;
    std::map<ThreadId, std::unique_ptr<Worker>> workers_;
};

} // namespace orvo

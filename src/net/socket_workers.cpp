#include "net/socket_workers.h"

#include <system_error>
#include <thread>
#include <utility>

namespace orvo {

class SocketWorkers::Worker {
public:
    Worker(ThreadId owner, WorkerReports& reports) : owner_(owner), reports_(reports) {
        if (!interrupter_.isUsable())
            throw std::system_error(std::make_error_code(std::errc::too_many_files_open));
        thread_ = std::thread([this] { run(); });
    }

    ~Worker() {
        {
            const std::lock_guard guard(lock_);
            isEnding_ = true;
        }
        changed_.notify_one();
        interrupter_.interrupt();
        thread_.join();
    }

    bool isBusy() {
        const std::lock_guard guard(lock_);
        return job_.work != nullptr;
    }

    /// Needs a worker that is not busy.
    void start(SocketJob job) {
        {
            const std::lock_guard guard(lock_);
            job_ = std::move(job);
        }
        changed_.notify_one();
    }

    const SocketJob& lastJob() const { return job_; }

private:
    void run() {
        while (awaitJob()) {
            try {
                report(job_.work(interrupter_));
            } catch (const std::bad_alloc&) {
                report({owner_, nullptr, ExceptionCode::MemoryException});
            }
        }
    }

    /// A job that is there at the end is still done, so that its thread does not wait for ever.
    bool awaitJob() {
        std::unique_lock guard(lock_);
        changed_.wait(guard, [this] { return job_.work || isEnding_; });
        return job_.work != nullptr;
    }

    void report(Wakeup wakeup) {
        {
            const std::lock_guard guard(lock_);
            job_.work = nullptr;
        }
        wakeup.thread = owner_;
        reports_.claimWakeupSlot(std::move(wakeup));
    }

    ThreadId owner_;
    WorkerReports& reports_;
    platform::Interrupter interrupter_;
    std::mutex lock_;
    std::condition_variable changed_;
    SocketJob job_;
    bool isEnding_ = false;
    std::thread thread_;
};

SocketWorkers::SocketWorkers(std::shared_ptr<WorkerReports> reports)
    : reports_(std::move(reports)) {}

SocketWorkers::~SocketWorkers() {
    while (!workers_.empty())
        dismiss(workers_.begin()->first);
}

bool SocketWorkers::provide(ThreadId owner) try {
    if (!workers_.contains(owner))
        workers_.emplace(owner, std::make_unique<Worker>(owner, *reports_));
    return true;
} catch (const std::system_error&) {
    return false;
}

std::optional<ExceptionCode> SocketWorkers::start(ThreadId owner, SocketJob job) {
    // A late reply to a message can wake a thread before its connect has ended.
    const auto known = workers_.find(owner);
    if (known != workers_.end() && known->second->isBusy()) workers_.erase(known);
    reports_->withdraw(owner);
    if (!provide(owner)) return ExceptionCode::UnableToCreateSystemThread;
    reports_->reserveWakeup();
    workers_.at(owner)->start(std::move(job));
    return std::nullopt;
}

void SocketWorkers::interrupt(const void* socketOrChannel) {
    std::erase_if(workers_, [socketOrChannel](const auto& worker) {
        const SocketJob& job = worker.second->lastJob();
        return job.socket == socketOrChannel || job.channel == socketOrChannel;
    });
}

void SocketWorkers::dismiss(ThreadId owner) {
    if (workers_.erase(owner) != 0) reports_->withdraw(owner);
}

const platform::Socket* SocketWorkers::socketOf(ThreadId owner) const {
    const auto known = workers_.find(owner);
    return known != workers_.end() ? known->second->lastJob().socket : nullptr;
}

} // namespace orvo

#include "net/worker_reports.h"

namespace orvo {

void WorkerReports::reserveWakeup() {
    const std::lock_guard guard(lock_);
    reserved_.emplace_back();
}

void WorkerReports::claimWakeupSlot(Wakeup wakeup) {
    {
        const std::lock_guard guard(lock_);
        reserved_.front() = std::move(wakeup);
        wakeups_.splice(wakeups_.end(), reserved_, reserved_.begin());
        hasWakeup_ = true;
        if (listener_) listener_();
    }
    posted_.notify_one();
}

Wakeup WorkerReports::takeWakeup() {
    const std::lock_guard guard(lock_);
    Wakeup oldest = std::move(wakeups_.front());
    wakeups_.pop_front();
    hasWakeup_ = !wakeups_.empty();
    return oldest;
}

void WorkerReports::withdraw(ThreadId thread) {
    const std::lock_guard guard(lock_);
    std::erase_if(wakeups_, [thread](const Wakeup& wakeup) { return wakeup.thread == thread; });
    hasWakeup_ = !wakeups_.empty();
}

void WorkerReports::waitForWakeup() {
    std::unique_lock guard(lock_);
    posted_.wait(guard, [this] { return !wakeups_.empty(); });
}

void WorkerReports::waitForWakeup(std::chrono::milliseconds longest) {
    std::unique_lock guard(lock_);
    posted_.wait_for(guard, longest, [this] { return !wakeups_.empty(); });
}

void WorkerReports::setListener(std::function<void()> listener) {
    const std::lock_guard guard(lock_);
    listener_ = std::move(listener);
}

} // namespace orvo

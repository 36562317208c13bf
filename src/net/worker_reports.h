#pragma once

#include "core/exception_codes.h"
#include "core/word.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <optional>

namespace orvo {

using ThreadId = Word;
using EventLock = std::mutex;

/// The end of a piece of blocking work that a green thread waits for.
struct Wakeup {
    ThreadId thread = 0;
    /// Stores the outcome into the program's variables. The scheduler calls it, and only while the
    /// thread still exists: a worker never touches a program's memory itself.
    std::function<void()> deliver;
    std::optional<ExceptionCode> exception;
};

/// All that workers share with a scheduler. Each side holds it by shared pointer, so a worker can
/// outlive its Machine.
class WorkerReports {
public:
    /// Comes before each piece of work, so that its end can be reported even without memory.
    void reserveWakeup();
    /// Called by workers. Wake-ups line up for the slot, so that a worker never waits for it.
    void claimWakeupSlot(Wakeup wakeup);

    /// Cheap enough to ask at every thread switch.
    bool hasWakeup() const { return hasWakeup_.load(std::memory_order_acquire); }
    /// Needs `hasWakeup`.
    Wakeup takeWakeup();
    void waitForWakeup();
    void waitForWakeup(std::chrono::milliseconds longest);
    /// Drops what has been reported for a thread that no longer waits for it.
    void withdraw(ThreadId thread);
    /// For a scheduler that sleeps elsewhere: from now on, workers also call `listener`.
    void setListener(std::function<void()> listener);

private:
    EventLock lock_;
    std::condition_variable posted_;
    std::function<void()> listener_;
    std::list<Wakeup> wakeups_;
    std::list<Wakeup> reserved_;
    std::atomic<bool> hasWakeup_ = false;
};

} // namespace orvo

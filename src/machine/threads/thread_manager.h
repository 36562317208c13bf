#pragma once

#include "gui/message_pump.h"
#include "machine/threads/thread_record.h"
#include "platform/message_wait.h"

namespace orvo {

/// Runs the green threads of one Machine in turn: in slices of 19 instructions, in the order of
/// their creation. The current thread is always one that can run; when none can, a switch sleeps.
/// Only a development environment's stop request ends that sleep early, and the run with it.
class ThreadManager {
public:
    enum class Verdict { Fetch, DialogEvent, Unhandled };

    static constexpr Word kSliceLength = 19;

    /// Asked at a switch about each thread that waits in accept. True when the wait is over.
    using AcceptCheck = std::function<bool(const ThreadRecord&)>;

    ThreadManager(DebugHooks& debugger, AcceptCheck endsAccept);

    ThreadRecord& current() { return *current_; }
    ExecutionContext& currentContext() { return *current_->context; }
    /// Null when the thread has ended.
    ThreadRecord* find(ThreadId id);
    const std::shared_ptr<WorkerReports>& workerReports() const { return workerReports_; }

    /// What comes before every instruction: the handler search, and the switch at a slice's end.
    Verdict step() {
        if (!enterHandlerIfRaised()) return Verdict::Unhandled;
        if (current_->switchLocks != 0) return Verdict::Fetch;
        if (locksOfOthers_ != 0) return isInDialog() ? stepInDialog() : Verdict::Fetch;
        if (--sliceCounter_ != 0) return Verdict::Fetch;
        if (!isInDialog()) switchThread();
        if (isInDialog()) return stepInDialog();
        return enterHandlerIfRaised() ? Verdict::Fetch : Verdict::Unhandled;
    }

    /// Right after a step: how many instructions may run, its own included, before another thread
    /// could have a turn. At most `limit`.
    int instructionsUntilSwitch(int limit) const {
        const bool isAlone =
            threads_.size() == 1 || (sliceCounter_ == kSliceLength && switchCameBack_);
        return isAlone || isSwitchingLocked() ? limit : static_cast<int>(sliceCounter_);
    }

    /// Stands for that many steps, of which any switch would have come back to this thread.
    void countInstructions(Word count) {
        if (!isSwitchingLocked())
            sliceCounter_ = kSliceLength - (kSliceLength - sliceCounter_ + count) % kSliceLength;
    }

    void lockSwitching() { ++current_->switchLocks; }
    void unlockSwitching();
    bool isSwitchingLocked() const { return current_->switchLocks + locksOfOthers_ != 0; }
    /// Makes the next step switch.
    void endSlice() { sliceCounter_ = 1; }

    /// Puts the current thread into a yielding or waiting state and switches, lock or no lock. The
    /// work that ends the wait must have been started.
    void suspendCurrent(ThreadState state);
    void wakeThread(ThreadRecord& thread);
    /// Makes a ready thread current, with a fresh slice.
    void advanceToRunnable(ThreadRecord& thread);

    /// A new thread with the current one's code and globals.
    ThreadRecord& createThread(ThreadId id);
    ThreadRecord& newestThread() { return *threads_.back(); }
    void forkThread(ThreadId id);
    /// Gives the frame that is being set up to the parked thread, which becomes current.
    void returnToWaitingThread(Word landing);

    /// Raises the current thread's exception, if it has one, in its parent.
    void propagateException();
    /// Deletes a thread, which may be the current one. False, with nothing done, when it is the
    /// last that could ever run.
    bool endThread(ThreadRecord& thread);

    RunResult reportUnhandledException();

    // Dialogs: dialog_waits.cpp

    /// The current thread has a dialog. It waits there from the first step at which it has no lock.
    void waitForDialogEvent();
    /// After a handler: deletes the dialog if it is closed, or all of them for an exception.
    void closeDialogs();
    /// The dialogs of the first thread whose top one has that id, or null.
    DialogStack* dialogsWithTop(Word dialogId);

private:
    using Threads = std::vector<std::unique_ptr<ThreadRecord>>;

    /// False when the current thread has an exception that nothing handles.
    bool enterHandlerIfRaised() {
        return !currentContext().hasPendingException() || enterHandler();
    }
    bool enterHandler();

    /// True when it passed over a thread that waits in its dialog with nothing to do.
    bool switchThread();
    /// Makes the first thread that can run current, looking around the ring from `start`. True
    /// when it passed over a thread that waits in its dialog with nothing to do.
    bool runNextFrom(Word start);
    /// After a switch made inside an instruction. A thread idle in its dialog that the switch came
    /// to first has a step of its own, and that step switches on without counting.
    void countFromNextStep(bool passedIdleDialog);
    /// False when the run is to stop instead.
    bool sleep();
    void takeWakeup();
    void makeCurrent(Word index);
    Word indexOf(ThreadId id) const;

    bool isInDialog() const { return current_->state == ThreadState::InDialog; }
    Verdict stepInDialog();
    /// Whether a switch takes a thread that is in its dialog. The next step then attends to it.
    bool canLeaveDialogWait(const ThreadRecord& thread);
    void pumpMessages();
    bool hasThreadInDialog() const;
    /// Until a window message or a wake-up comes.
    void sleepInDialogs(platform::MessageWait::TimeOut timeOut);

    DebugHooks& debugger_;
    AcceptCheck endsAccept_;
    Threads threads_; ///< by rising id
    ThreadRecord* current_;
    Word currentIndex_ = 0;
    /// One more than the slice's length only from countFromNextStep to the next step.
    Word sliceCounter_ = kSliceLength;
    /// Whether the last switch found no other thread to run.
    bool switchCameBack_ = false;
    /// The locks of threads that gave way while they held them.
    Word locksOfOthers_ = 0;
    std::shared_ptr<WorkerReports> workerReports_ = std::make_shared<WorkerReports>();
    PumpTimer pumpTimer_;
    /// Null until a thread has slept in a dialog.
    std::shared_ptr<platform::MessageWait> messageWait_;
};

} // namespace orvo

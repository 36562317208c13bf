#include "machine/threads/thread_manager.h"

#include <iostream>

namespace orvo {
namespace {

/// A stop request is only a word in the development environment's memory. It wakes nobody.
constexpr std::chrono::milliseconds kStopPollInterval{10};

/// Whether a switch that reaches the thread takes it.
bool canRun(ThreadRecord& thread) {
    if (thread.state == ThreadState::Yielding) thread.state = ThreadState::Ready;
    return thread.state == ThreadState::Ready || thread.state == ThreadState::ServingMessage;
}

bool isParked(const std::unique_ptr<ThreadRecord>& thread) {
    return thread->state == ThreadState::Parked;
}

} // namespace

Word nextProcessWideId() {
    static std::atomic<Word> next = 1;
    return next++;
}

ThreadManager::ThreadManager(DebugHooks& debugger, AcceptCheck endsAccept)
    : debugger_(debugger), endsAccept_(std::move(endsAccept)),
      current_(threads_.emplace_back(std::make_unique<ThreadRecord>(0)).get()) {}

ThreadRecord* ThreadManager::find(ThreadId id) {
    const Word index = indexOf(id);
    return index < threads_.size() && threads_[index]->id == id ? threads_[index].get() : nullptr;
}

void ThreadManager::unlockSwitching() {
    if (current_->switchLocks != 0) {
        --current_->switchLocks;
    } else if (locksOfOthers_ != 0) {
        const auto holdsLock = [](const auto& thread) { return thread->switchLocks != 0; };
        --(*std::ranges::find_if(threads_, holdsLock))->switchLocks;
        --locksOfOthers_;
    }
}

void ThreadManager::suspendCurrent(ThreadState state) {
    current_->state = state;
    countFromNextStep(switchThread());
}

void ThreadManager::wakeThread(ThreadRecord& thread) {
    thread.state = ThreadState::Ready;
}

void ThreadManager::advanceToRunnable(ThreadRecord& thread) {
    sliceCounter_ = kSliceLength;
    makeCurrent(indexOf(thread.id));
}

ThreadRecord& ThreadManager::createThread(ThreadId id) {
    auto thread = std::make_unique<ThreadRecord>(id);
    thread->context->cloneForThread(currentContext());
    thread->currentInstanceId = current_->currentInstanceId;
    return *threads_.emplace_back(std::move(thread));
}

void ThreadManager::forkThread(ThreadId id) {
    ThreadRecord& thread = createThread(id);
    thread.parentId = current_->id;
    thread.state = ThreadState::Parked;
    lockSwitching();
}

void ThreadManager::returnToWaitingThread(Word landing) {
    const auto newest = std::find_if(threads_.rbegin(), threads_.rend(), isParked);
    if (newest == threads_.rend()) failCorrupt();
    ThreadRecord& thread = **newest;
    currentContext().copyFrameTo(*thread.context, landing);
    unlockSwitching(); // the call's lock
    unlockSwitching(); // the fork's
    wakeThread(thread);
    makeCurrent(indexOf(thread.id));
}

void ThreadManager::propagateException() {
    ThreadRecord* parent = find(current_->parentId);
    if (parent && currentContext().isExceptionActive())
        parent->context->raise(currentContext().currentExceptionCode());
}

bool ThreadManager::endThread(ThreadRecord& thread) {
    const auto goesOn = [&](const auto& other) {
        return other.get() != &thread && !isParked(other);
    };
    if (std::ranges::none_of(threads_, goesOn)) return false;

    const Word index = indexOf(thread.id);
    const bool isCurrent = &thread == current_;
    if (isCurrent) makeCurrent(index != 0 ? 0 : 1); // any other, until the switch below
    locksOfOthers_ -= thread.switchLocks;
    threads_.erase(threads_.begin() + index);
    currentIndex_ = indexOf(current_->id);
    if (!isCurrent) return true;
    // The thread that ran is gone, so the switch cannot come back to it.
    switchCameBack_ = false;
    countFromNextStep(runNextFrom(index));
    return true;
}

RunResult ThreadManager::reportUnhandledException() {
    const ExceptionCode code = currentContext().currentExceptionCode();
    const char* name = builtInName(code);
    std::cerr << "\nUnhandled exception ===> " +
                     (name ? name : "User_Defined Exception : " + std::to_string(int(code))) + '\n'
              << std::flush;
    return RunResult::Failed;
}

bool ThreadManager::enterHandler() {
    using enum ExecutionContext::HandlerSearch;
    const auto outcome = currentContext().findHandler(current_->switchLocks);
    // No other thread runs until the end of the handler has passed the exception to the sender.
    if (outcome == MessageFailed) lockSwitching();
    return outcome != Unhandled;
}

bool ThreadManager::switchThread() {
    const ThreadRecord* before = current_;
    const bool passedIdleDialog = runNextFrom(currentIndex_ + 1);
    switchCameBack_ = current_ == before;
    return passedIdleDialog;
}

bool ThreadManager::runNextFrom(Word start) {
    sliceCounter_ = kSliceLength;
    bool passedIdleDialog = false;
    do {
        if (workerReports_->hasWakeup()) takeWakeup();
        const Word count = threads_.size();
        for (Word step = start; step < start + count; ++step) {
            const Word index = step < count ? step : step - count;
            ThreadRecord& thread = *threads_[index];
            if (thread.state == ThreadState::Accepting && endsAccept_(thread)) wakeThread(thread);
            if (canRun(thread)) {
                makeCurrent(index);
                return passedIdleDialog;
            }
            if (thread.state != ThreadState::InDialog) continue;
            if (canLeaveDialogWait(thread)) {
                makeCurrent(index);
                return false;
            }
            passedIdleDialog = true;
        }
    } while (sleep());
    return passedIdleDialog;
}

void ThreadManager::countFromNextStep(bool passedIdleDialog) {
    // That thread's step switched on in place of the next step, which so counts for nothing.
    if (passedIdleDialog) sliceCounter_ = kSliceLength + 1;
}

bool ThreadManager::sleep() {
    platform::MessageWait::TimeOut timeOut;
    if (debugger_.isLinked()) timeOut = kStopPollInterval;
    if (hasThreadInDialog()) {
        sleepInDialogs(timeOut);
    } else if (timeOut) {
        workerReports_->waitForWakeup(*timeOut);
    } else {
        workerReports_->waitForWakeup();
    }
    return !debugger_.stopRequested();
}

void ThreadManager::takeWakeup() {
    const Wakeup wakeup = workerReports_->takeWakeup();
    ThreadRecord* thread = find(wakeup.thread);
    if (!thread) return;
    wakeThread(*thread);
    if (wakeup.exception) thread->context->raise(*wakeup.exception);
    try {
        if (wakeup.deliver) wakeup.deliver();
    } catch (const std::bad_alloc&) {
        thread->context->raise(ExceptionCode::MemoryException);
    }
}

void ThreadManager::makeCurrent(Word index) {
    locksOfOthers_ += current_->switchLocks;
    currentIndex_ = index;
    current_ = threads_[index].get();
    locksOfOthers_ -= current_->switchLocks;
}

/// Where the thread is, or would be.
Word ThreadManager::indexOf(ThreadId id) const {
    return std::ranges::lower_bound(threads_, id, {}, &ThreadRecord::id) - threads_.begin();
}

} // namespace orvo

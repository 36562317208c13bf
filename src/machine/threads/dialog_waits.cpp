// How threads wait in their dialogs.
//
// A thread that holds a switch lock goes on with its code even so, and begins to wait when it has
// given the lock back. That is how a handler that opens another dialog gets to its end.

#include "machine/threads/thread_manager.h"

namespace orvo {
namespace {

bool waitsInDialog(const ThreadRecord& thread) {
    return thread.state == ThreadState::InDialog;
}

bool hasDialogWork(const ThreadRecord& thread) {
    return waitsInDialog(thread) &&
           (thread.dialogs.top()->hasPendingEvents() || thread.context->isExceptionActive() ||
            thread.switchLocks != 0);
}

} // namespace

void ThreadManager::waitForDialogEvent() {
    current_->state = ThreadState::InDialog;
    endSlice();
    // Even a program that keeps posting events to itself must hear from its user.
    if (current_->switchLocks == 0) pumpMessage();
}

void ThreadManager::closeDialogs() {
    if (currentContext().isExceptionActive()) {
        current_->dialogs.clear();
    } else {
        current_->dialogs.removeClosed();
    }
    if (current_->dialogs.top()) return waitForDialogEvent();
    if (waitsInDialog(*current_)) wakeThread(*current_);
}

DialogStack* ThreadManager::dialogsWithTop(Word dialogId) {
    for (const auto& thread : threads_) {
        const Dialog* top = thread->dialogs.top();
        if (top && top->links.id == dialogId) return &thread->dialogs;
    }
    return nullptr;
}

ThreadManager::Verdict ThreadManager::stepInDialog() {
    if (!hasDialogWork(*current_)) switchThread();
    if (!enterHandlerIfRaised()) return Verdict::Unhandled;
    // The switch may have taken a thread that is in no dialog, or been cut short by a stop request.
    if (!hasDialogWork(*current_) || current_->switchLocks != 0) return Verdict::Fetch;

    Dialog& dialog = *current_->dialogs.top();
    if (!dialog.hasPendingEvents()) dialog.postEvent(EventCode::Exception, 0);
    wakeThread(*current_);
    sliceCounter_ = kSliceLength;
    // The exception leaves through the event's handler, whose end takes the dialogs down.
    currentContext().reraiseFromHandler();
    return Verdict::DialogEvent;
}

bool ThreadManager::canLeaveDialogWait(const ThreadRecord& thread) {
    if (pumpTimer_.isDue()) pumpMessages();
    if (!hasDialogWork(thread)) return false;
    endSlice();
    return true;
}

/// Stops at the first event, so that its handler runs before the next key or click has its effect.
void ThreadManager::pumpMessages() {
    const auto hasWork = [](const auto& thread) { return hasDialogWork(*thread); };
    while (std::ranges::none_of(threads_, hasWork) && pumpMessage()) {
    }
}

bool ThreadManager::hasThreadInDialog() const {
    return std::ranges::any_of(threads_, [](const auto& thread) { return waitsInDialog(*thread); });
}

void ThreadManager::sleepInDialogs(platform::MessageWait::TimeOut timeOut) {
    if (!messageWait_) {
        messageWait_ = std::make_shared<platform::MessageWait>();
        workerReports_->setListener([wait = messageWait_] { wait->interrupt(); });
    }
    if (!workerReports_->hasWakeup()) messageWait_->wait(timeOut);
    pumpMessages();
}

} // namespace orvo

#include "gui/dialog_stack.h"

namespace orvo {

void DialogStack::openDialog(const DialogLinks& links) {
    Dialog* below = top();
    if (below) below->showNoActivate();
    dialogs_.push_back(std::make_unique<Dialog>(links));
    if (below) below->above = top();
}

void DialogStack::postEventToParentDialog(EventCode code) {
    if (dialogs_.size() >= 2) dialogs_[dialogs_.size() - 2]->postEvent(code);
}

void DialogStack::removeClosed() {
    if (!top() || top()->window()) return;
    pop();
    // One whose close handler opened the next would be waited in for ever.
    while (top() && !top()->window() && !top()->hasPendingEvents())
        pop();
    if (top()) top()->show();
}

void DialogStack::clear() {
    while (top())
        pop();
}

void DialogStack::pop() {
    dialogs_.pop_back();
    if (top()) top()->above = nullptr;
}

} // namespace orvo

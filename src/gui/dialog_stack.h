#pragma once

#include "gui/dialog.h"

namespace orvo {

/// The dialogs of one green thread. Only the top one takes requests and has its events handled.
class DialogStack {
public:
    DialogStack() = default;
    DialogStack(const DialogStack&) = delete;
    DialogStack& operator=(const DialogStack&) = delete;
    ~DialogStack() { clear(); }

    /// Null when the thread has no dialog.
    Dialog* top() const { return dialogs_.empty() ? nullptr : dialogs_.back().get(); }

    void openDialog(const DialogLinks& links);
    /// Does nothing unless there is a dialog below the top one.
    void postEventToParentDialog(EventCode code);
    /// Deletes the top dialog if its window is gone, and shows the one that this uncovers.
    void removeClosed();
    void clear();

    /// The menu under construction, or null.
    std::unique_ptr<Menu> menu;

private:
    void pop();

    std::vector<std::unique_ptr<Dialog>> dialogs_;
};

} // namespace orvo

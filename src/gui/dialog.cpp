// A dialog's window and its events.

#include "gui/dialog.h"

#include "gui/window_class.h"
#include "platform/windowing.h"

namespace orvo {

Dialog::~Dialog() {
    const HWND window = window_;
    if (!window) return;
    detachWindow();
    // Only the thread that made a window can destroy it. Any other has to ask.
    if (!DestroyWindow(window)) PostMessageA(window, WM_CLOSE, 0, 0);
}

Dialog* Dialog::of(HWND window) {
    return static_cast<Dialog*>(GetPropA(window, kDialogClassName));
}

void Dialog::show() const {
    ShowWindow(window_, SW_SHOWNORMAL);
}

void Dialog::showNoActivate() const {
    ShowWindow(window_, SW_SHOWNA);
}

void Dialog::close() {
    if (!window_) return;
    PostMessageA(window_, WM_CLOSE, 0, 0);
    events_.clear();
}

void Dialog::detachWindow() {
    RemovePropA(window_, kDialogClassName);
    // The window would destroy its menu, whose states a close handler may yet change.
    SetMenu(std::exchange(window_, nullptr), nullptr);
    for (Control& control : controls_)
        control.window = nullptr;
}

void Dialog::postEvent(EventCode code, CommandId control) {
    noteControl(control);
    postEvent(code);
}

DialogEvent Dialog::takeEvent() {
    DialogEvent event = events_.front();
    events_.pop_front();
    translate(event);
    noteControl(event.control);
    return event;
}

void Dialog::changeMenuItemState(MenuPath path, MenuStateCode code) const {
    if (!menu()) return;
    menu()->changeItemState(path, code);
    DrawMenuBar(window_);
}

void Dialog::translate(DialogEvent& event) {
    const auto idOf = [this](const Control* button) { return button ? button->id : idBlock_; };
    switch (event.code) {
    case EventCode::Command: return translateCommand(event);
    case EventCode::Tab: event.control = idOf(focusMark_.nextFocus()); return;
    case EventCode::Return: {
        const Control* button = focusMark_.marked();
        event = {idOf(button), EventCode::Command};
        if (ButtonGroup* group = button ? groupOf(*button) : nullptr) group->pressByReturn(*button);
        return;
    }
    case EventCode::Create:
        focusMark_.markFirst();
        for (const ButtonGroup& group : buttonGroups_) {
            event.control = group.firstId();
            group.showChecks();
        }
        return;
    default: return;
    }
}

void Dialog::translateCommand(DialogEvent& event) {
    if (menu() && menu()->hasCommand(event.control)) return;
    const Control* source =
        control(event.control < idBlock_ ? event.control : event.control - idBlock_);
    if (!source) return;
    event.control = source->id;
    if (window_ && !isEdit(source->kind)) SetFocus(window_);
    if (ButtonGroup* group = groupOf(*source)) group->applyClick(*source);
}

} // namespace orvo

#pragma once

#include "core/type_codes.h"
#include "gui/button_group.h"
#include "gui/focus_mark.h"
#include "gui/menu.h"

#include <deque>

namespace orvo {

/// A program may also post any code of its own.
enum class EventCode : Word {
    Exception = 0, ///< wakes a waiting thread that has an exception to handle
    Create = 1,
    Close = 2,
    Command = 7,
    Return = 8, ///< the handler gets it as a command
    Tab = 9,
    Left = 10,
    Right = 11,
    Up = 12,
    Down = 13,
    EditUpdate = 14,
    SetFocus = 15,
    KillFocus = 16,
};

struct DialogEvent {
    /// The window id of a control, the command id of a menu item, or 0.
    CommandId control;
    EventCode code;
};

/// How a dialog is tied to the program that opened it.
struct DialogLinks {
    /// The address of the dialog's variable, by which requests name it.
    Word id;
    Word handlerEntry;
    /// Where an exception lands that leaves the handler.
    Word handlerFrame;
    /// Where the thread goes on when the construction code has ended.
    Word returnPosition;
};

/// A dialog's window with its controls, its menu and its events. A closed dialog has lost its
/// windows and nothing else. Only the host thread that built it may use it.
class Dialog {
public:
    explicit Dialog(const DialogLinks& programLinks) : links(programLinks) {}
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;
    ~Dialog();

    /// The dialog that a top-level window belongs to. Null for any other window.
    static Dialog* of(HWND window);

    // Building: dialog_builder.cpp

    /// Only a menu that comes before `buildDialog` is shown.
    void attachMenu(std::unique_ptr<Menu> menu);
    /// The first definition is that of the dialog's own window. Throws WindowFailure.
    void buildDialog(std::span<const ControlDefinition> definitions);
    bool isBuilt() const { return idBlock_ != 0; }

    // The window and its events: dialog.cpp

    /// Null before it is built and after it is closed.
    HWND window() const { return window_; }
    void show() const;
    void showNoActivate() const;
    /// Drops the queued events. The close event comes when the pump gets to the request.
    void close();
    /// Forgets the windows, which the system is taking down.
    void detachWindow();

    /// Without a control, the event names the one that the last event or message did.
    void postEvent(EventCode code) { events_.push_back({currentControl_, code}); }
    void postEvent(EventCode code, CommandId control);
    void noteControl(CommandId control) { currentControl_ = control; }
    bool hasPendingEvents() const { return !events_.empty(); }
    /// Takes the oldest event, lets it work on the focus and the buttons, and returns it as the
    /// handler is to see it.
    DialogEvent takeEvent();

    /// Null when there is none.
    Menu* menu() const { return menus_.empty() ? nullptr : menus_.back().get(); }
    void changeMenuItemState(MenuPath path, MenuStateCode code) const;

    // Controls: dialog_controls.cpp

    /// Controls count from 1. Null when the dialog has no such control.
    Control* control(Word index);
    const Control* controlWithWindow(HWND window) const;
    bool focusInEdit() const;

    /// False when a combo box is to select an item that it does not have.
    bool writeControlValue(Control& control, const Byte* value, TypeCode type);
    void readControlValue(const Control& control, Address value, TypeCode type);
    void toggleControlEnabled(const Control& control) const;
    void focusControl(const Control& control);
    bool controlHasFocus(const Control& control) const;

    const DialogLinks links;
    /// The dialog that its thread has opened over this one, which meanwhile gets no events from its
    /// window.
    Dialog* above = nullptr;

private:
    void buildControl(Control& control, const ControlDefinition& definition);
    void translate(DialogEvent& event);
    void translateCommand(DialogEvent& event);
    ButtonGroup* groupOf(const Control& control);

    HWND window_ = nullptr;
    /// The dialog's own id. That of a control is this plus its index.
    CommandId idBlock_ = 0;
    /// Never resized once built: groups and the focus mark point into it.
    std::vector<Control> controls_;
    std::vector<ButtonGroup> buttonGroups_;
    FocusMark focusMark_;
    /// The last is the dialog's menu. The window may still show an earlier one.
    std::vector<std::unique_ptr<Menu>> menus_;

    std::deque<DialogEvent> events_;
    CommandId currentControl_ = 0;
};

} // namespace orvo

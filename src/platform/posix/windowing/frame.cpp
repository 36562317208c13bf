/*
 * Turns X events into window messages or immediate effects for top-level windows. handleInput
 * sorts the events: a key press may become a message to return, the mouse goes to an open menu or
 * list or else to FLTK, and focus events bring the process's one focus into line with the
 * server's. The focus and the list of frames, ordered from back to front, are shared by the frames
 * of all threads, so both need the display lock.
 */
#include "platform/posix/windowing/frame.h"

#include "platform/posix/windowing/display.h"
#include "platform/windowing.h"

#include <FL/Fl.H>
#include <X11/keysym.h>

#include <algorithm>
#include <utility>

namespace orvo::platform {
namespace {

Pane* focused = nullptr;

std::vector<Frame*>& frames() {
    // Never destroyed, like the connection.
    static auto& list = *new std::vector<Frame*>;
    return list;
}

/// 0 for a key that no window procedure asks for.
WPARAM virtualKeyOf(int key) {
    switch (key) {
    case FL_Tab: return VK_TAB;
    case FL_Enter:
    case FL_KP_Enter: return VK_RETURN;
    case FL_Escape: return VK_ESCAPE;
    case FL_Left: return VK_LEFT;
    case FL_Up: return VK_UP;
    case FL_Right: return VK_RIGHT;
    case FL_Down: return VK_DOWN;
    default: return 0;
    }
}

/// Nothing for a button that has no use here.
std::optional<Pointer::Action> actionOf(const XEvent& event) {
    using enum Pointer::Action;
    // Motion has to be tested first, since a motion event has no button and holds something else
    // where the lines below read one.
    if (event.type == MotionNotify) return Move;
    if (event.xbutton.button == Button1) return event.type == ButtonPress ? Press : Release;
    // The wheel sends a press and a release for one notch. Counting both would scroll twice.
    if (event.type == ButtonPress && event.xbutton.button == Button4) return ScrollUp;
    if (event.type == ButtonPress && event.xbutton.button == Button5) return ScrollDown;
    return std::nullopt;
}

} // namespace

Frame::Frame(Procedure procedure, const std::string& caption, Rectangle area, HMENU menu)
    : procedure_(std::move(procedure)), window_(area.x, area.y, area.width, area.height) {
    // FLTK makes a new window the current group, so widgets made later would land in it by
    // themselves.
    window_.end();
    window_.copy_label(toUtf8(caption).c_str());
    window_.xclass("orvo");
    // The callback is the close button's. Its argument is also how events find their frame.
    window_.callback(
        [](Fl_Widget*, void* self) {
            Frame& frame = *static_cast<Frame*>(self);
            if (frame.isEnabled) PostMessageA(&frame, WM_CLOSE, 0, 0);
        },
        this);
    if (menu) menuBar = std::make_unique<MenuBar>(*this, *menu);
    frames().push_back(this);
    window_.show();
    // The window is not mapped yet, so this settles the focus within the process only. The server
    // is asked once MapNotify arrives.
    setFocus(this);
}

Frame::~Frame() {
    if (tracker) tracker->stopTracking();
    // Must leave the list first, or the search below could hand the focus back to this frame. It
    // runs backwards to find the enabled frame that was last in front.
    std::erase(frames(), this);
    if (focused && &focused->frame() == this) {
        const auto next = std::find_if(frames().rbegin(), frames().rend(),
                                       [](const Frame* frame) { return frame->isEnabled; });
        setFocus(next != frames().rend() ? *next : nullptr);
    }
    window_.hide();
    // Comes last, so that whatever the steps above have posted to this frame goes too.
    dropMessagesOf(*this);
}

const std::vector<Frame*>& Frame::all() {
    return frames();
}

Pane* Frame::focus() {
    return focused;
}

void Frame::setFocus(Pane* pane) {
    if (pane == focused) return;
    Pane* previous = std::exchange(focused, pane);
    if (previous) {
        if (PointerTracker* open = previous->frame().tracker) open->stopTracking();
        previous->changeFocus(false);
    }
    if (!pane) return Fl::focus(nullptr);

    Frame& frame = pane->frame();
    if (!previous || &previous->frame() != &frame) frame.comeToFront();
    Fl_Widget* typing = pane->typingWidget();
    Fl::focus(typing ? typing : &frame.window_);
    // A text field would move its cursor according to the last key.
    Fl::e_keysym = 0;
    // Fl::focus tells the widget that loses the focus, but not the one that gains it.
    if (typing) typing->handle(FL_FOCUS);
    pane->changeFocus(true);
}

LRESULT Frame::receive(UINT message, WPARAM wParam, LPARAM lParam) {
    return procedure_(this, message, wParam, lParam);
}

void Frame::command(WORD id, WORD notification) {
    // The id is the low word: id 7 with notification 2 gives 7 + 131072 = 131079. On the frame's
    // own thread the procedure has run before this method returns; from another thread the message
    // has to wait for the owner.
    const WPARAM both = id | notification << 16;
    if (owner == std::this_thread::get_id()) {
        receive(WM_COMMAND, both, 0);
    } else {
        PostMessageA(this, WM_COMMAND, both, 0);
    }
}

MSG Frame::handleInput(const XEvent& event) {
    switch (event.type) {
    case KeyPress: return keyMessage(event);
    case KeyRelease: releaseKey(event); break;
    case ButtonPress: isAltAlone_ = false; [[fallthrough]];
    case ButtonRelease:
    // Returns at once, because handlePointer passes the event to FLTK itself.
    case MotionNotify: handlePointer(event); return {};
    case Expose: askForColours(); break;
    case FocusIn:
    case FocusOut: followServerFocus(); break;
    case MapNotify:
        if (event.xany.window != fl_xid(&window_)) break;
        isMapped_ = true;
        if (focused && &focused->frame() == this) comeToFront();
        break;
    default: break;
    }
    fl_handle(event);
    return {};
}

bool Frame::pressSystemKey(const Keystroke& keystroke) {
    if (keystroke.key == FL_F + 4) {
        PostMessageA(this, WM_CLOSE, 0, 0);
    } else if (keystroke.key == ' ') {
        systemMenu().openByKey(keystroke);
    } else if (menuBar) {
        // The bar deals with F10 itself, so the last branch is for frames without one.
        menuBar->openByKey(keystroke);
    } else if (keystroke.key == FL_F + 10) {
        systemMenu().activate();
    }
    return true;
}

MSG Frame::keyMessage(const XEvent& event) {
    const auto keystroke = decodeKey(event);
    Pane* target = keyTarget();
    Frame& frame = target->frame();
    if (!keystroke || !frame.isEnabled) return {};
    MenuBar* const open = frame.openMenu();
    // An Alt that closes an open menu does not count as alone. Otherwise letting it go would make
    // the menu active again.
    isAltAlone_ = !open && (keystroke->key == FL_Alt_L || keystroke->key == FL_Alt_R);
    if (open) {
        open->pressKey(*keystroke);
        return {};
    }

    const WPARAM key = virtualKeyOf(keystroke->key);
    // A letter has no virtual key, so it becomes WM_CHAR with a wParam of 0, and its text travels
    // in the keystroke. Return may have text too, but stays WM_KEYDOWN because its virtual key is
    // not 0.
    UINT message = key == 0 && !keystroke->text.empty() ? WM_CHAR : WM_KEYDOWN;
    if ((keystroke->state & FL_ALT) != 0 || keystroke->key == FL_F + 10) message = WM_SYSKEYDOWN;
    return {target, message, key, 0, *keystroke};
}

/// Alt let go with no other key in between makes the menu bar active, as F10 does.
void Frame::releaseKey(const XEvent& event) {
    const KeySym key = XLookupKeysym(const_cast<XKeyEvent*>(&event.xkey), 0);
    if ((key != XK_Alt_L && key != XK_Alt_R) || !std::exchange(isAltAlone_, false)) return;
    Frame& frame = keyTarget()->frame();
    if (!frame.isEnabled) return;
    (frame.menuBar ? *frame.menuBar : frame.systemMenu()).activate();
}

MenuBar* Frame::openMenu() const {
    for (MenuBar* menu : {menuBar.get(), systemMenu_.get()}) {
        if (menu && menu->isOpen()) return menu;
    }
    return nullptr;
}

MenuBar& Frame::systemMenu() {
    if (!systemMenu_) systemMenu_ = MenuBar::systemMenu(*this);
    return *systemMenu_;
}

/// The focus may have moved on since the key was pressed.
Pane* Frame::keyTarget() {
    // A pane of another thread is passed over, so that the message stays with the thread that owns
    // this frame.
    return focused && focused->frame().owner == owner ? focused : this;
}

void Frame::handlePointer(const XEvent& event) {
    const auto action = actionOf(event);
    if (!action) return;
    // Even so, whatever the mouse went down on has to learn that it is up again.
    if (!isEnabled && !Fl::pushed()) return;
    const Pointer pointer{*action, event.xbutton.x_root, event.xbutton.y_root};
    // While a widget is pushed the events still go to FLTK, so that the widget sees the release.
    if (tracker && !Fl::pushed()) return tracker->track(pointer);

    if (action == Pointer::Action::Press && event.xany.window == fl_xid(&window_)) {
        const auto isHit = [&](const std::unique_ptr<Control>& control) {
            const Fl_Widget& shown = control->widget();
            return control->takesFocusByClick() && shown.takesevents() &&
                   Rectangle{shown.x(), shown.y(), shown.w(), shown.h()}.holds(event.xbutton.x,
                                                                               event.xbutton.y);
        };
        if (const auto hit = std::ranges::find_if(controls, isHit); hit != controls.end()) {
            setFocus(hit->get());
        } else if (!focused || &focused->frame() != this) {
            setFocus(this);
        }
    }
    fl_handle(event);
    // A widget that has opened a list on this press leaves the mouse to that.
    if (tracker) Fl::pushed(nullptr);
}

/// The event may be out of date, so the server is asked how things stand now.
void Frame::followServerFocus() {
    // A new frame has the focus here before the server can give it the keyboard. Comparing the two
    // now would take the focus away again.
    if (focused && !focused->frame().isMapped_) return;
    Window holder = 0;
    int revertTo = 0;
    XGetInputFocus(fl_display, &holder, &revertTo);
    const bool hasKeyboard = holder == fl_xid(&window_);
    const bool hasFocus = focused && &focused->frame() == this;
    if (hasKeyboard != hasFocus && isEnabled) setFocus(hasKeyboard ? this : nullptr);
}

void Frame::comeToFront() {
    std::erase(frames(), this);
    frames().push_back(this);
    // The server refuses the keyboard to a window that is not viewable. The new place in the list
    // counts even so, and MapNotify leads here again.
    if (!isMapped_ || isDisplayLost()) return;
    XRaiseWindow(fl_display, fl_xid(&window_));
    XSetInputFocus(fl_display, fl_xid(&window_), RevertToPointerRoot, CurrentTime);
}

/// Any thread may come to draw the controls, but only this one can ask the window procedure.
void Frame::askForColours() {
    for (const auto& control : controls) {
        if (!control->takesTextColour()) continue;
        // wParam carries the address of the control's colour. The handle is converted to HWND
        // first because Pane::of casts back from exactly that type.
        receive(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(&control->textColour),
                reinterpret_cast<LPARAM>(static_cast<HWND>(control.get())));
    }
}

} // namespace orvo::platform

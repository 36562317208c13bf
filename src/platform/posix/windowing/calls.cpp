// The windowing calls, but for message boxes.

#include "platform/posix/windowing/buttons.h"
#include "platform/posix/windowing/display.h"
#include "platform/posix/windowing/frame.h"
#include "platform/posix/windowing/text_fields.h"

#include <algorithm>
#include <utility>

/// What a font handle points to.
struct HFONT__ { // NOLINT(bugprone-reserved-identifier)
    orvo::LOGFONTA description;
};

namespace orvo {
namespace {

using namespace platform;

// Programs give a window's outline as Windows draws it. Here that is the window manager's to draw.
constexpr int kWindowBorder = 3;
constexpr int kTitleBar = 19;
constexpr int kLargestWindow = 16384;

// Null while no class is registered. The display lock guards this and the window count.
WNDPROC classProcedure = nullptr;
int classWindowCount = 0;
HFONT__ stockFont{kDialogFont};

// The class is tested before the low style bits, whose meaning depends on it: 4 is ES_MULTILINE in
// an edit but part of BS_GROUPBOX, 7, elsewhere. An unknown class name gives a button.
Control& createControl(std::string_view className, const Control::Creation& creation) {
    Frame& frame = creation.frame;
    if (className == "Combobox") return frame.add<ComboBox>(creation);
    if (className == "Edit") {
        if ((creation.style & ES_MULTILINE) != 0) return frame.add<MultiLineEdit>(creation);
        return frame.add<Edit>(creation);
    }
    if (className == "Static" || (creation.style & BS_TYPEMASK) == BS_GROUPBOX)
        return frame.add<Label>(creation);
    return frame.add<Button>(creation);
}

bool isFrame(HWND window) {
    return window && &Pane::of(window).frame() == window;
}

} // namespace

WORD RegisterClassExA(const WNDCLASSEXA* description) {
    const DisplayLock lock;
    if (classProcedure) return 0;
    classProcedure = description->lpfnWndProc;
    return 1;
}

BOOL UnregisterClassA(const char*, HANDLE) {
    const DisplayLock lock;
    // While windows are left the exchange is not reached, so their class stays. With no class
    // registered it yields null, and the result is FALSE.
    return classWindowCount == 0 && std::exchange(classProcedure, nullptr);
}

HWND CreateWindowExA(DWORD, const char* className, const char* name, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menuOrId, HANDLE, void*) {
    const DisplayLock lock;
    if ((!parent && !classProcedure) || !openDisplay()) return nullptr;
    if (parent) {
        // For a control the menu argument carries its number, cut to 16 bits. The parent may
        // itself be a control: the new one then goes to that control's frame.
        const auto id = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(menuOrId));
        return &createControl(
            className,
            {Pane::of(parent).frame(), id, style, {x, y, width, height}, name ? name : ""});
    }
    // An outline of 300 by 200 at 100, 100 becomes an inside of 294 by 175 at 103, 122. At least
    // one pixel is left each way, as X refuses a window of no size.
    const Rectangle inside{x + kWindowBorder, y + kWindowBorder + kTitleBar,
                           std::clamp(width - 2 * kWindowBorder, 1, kLargestWindow),
                           std::clamp(height - 2 * kWindowBorder - kTitleBar, 1, kLargestWindow)};
    auto* frame = new Frame(classProcedure, name, inside, menuOrId);
    ++classWindowCount;
    return frame;
}

BOOL DestroyWindow(HWND window) {
    if (!isFrame(window)) return FALSE;
    const DisplayLock lock;
    // The control that has the focus reports its loss while the window still listens.
    if (IsChild(window, Frame::focus())) Frame::setFocus(&Pane::of(window));
    // The procedure hears of the end while the window and its controls still exist. After the
    // delete the handle is dead, and the lower count may let UnregisterClassA() succeed.
    Pane::of(window).receive(WM_DESTROY, 0, 0);
    delete &Pane::of(window);
    --classWindowCount;
    return TRUE;
}

BOOL ShowWindow(HWND window, int command) {
    const DisplayLock lock;
    if (!window || !openDisplay()) return FALSE;
    Pane& pane = Pane::of(window);
    if (command == SW_HIDE) {
        if (Frame::focus() == &pane) Frame::setFocus(&pane.frame());
        pane.widget().hide();
    } else if (!pane.widget().visible() && command != SW_SHOWNA) {
        pane.widget().show();
    }
    pane.frame().widget().redraw();
    return TRUE;
}

BOOL EnableWindow(HWND window, BOOL enable) {
    if (!window) return FALSE;
    const DisplayLock lock;
    Pane& pane = Pane::of(window);
    pane.isEnabled = enable;
    if (enable) {
        pane.widget().activate();
    } else {
        pane.widget().deactivate();
    }
    pane.frame().widget().redraw();
    return TRUE;
}

BOOL IsWindowEnabled(HWND window) {
    return window && Pane::of(window).isEnabled;
}

// Only a top-level window can be a parent here, since a control's root is its frame. A null on
// either side gives FALSE.
BOOL IsChild(HWND parent, HWND window) {
    return window != parent && GetAncestor(window, GA_ROOT) == parent;
}

HWND GetAncestor(HWND window, UINT) {
    return window ? &Pane::of(window).frame() : nullptr;
}

HWND GetFocus() {
    const DisplayLock lock;
    Pane* focus = Frame::focus();
    // The focus is shared by all threads, but a thread sees it only when it lies in one of its own
    // windows.
    return focus && focus->frame().owner == std::this_thread::get_id() ? focus : nullptr;
}

void SetFocus(HWND window) {
    const DisplayLock lock;
    // A message box may have outlasted the window, and Windows forgives a handle that is gone.
    const auto holdsIt = [&](const Frame* frame) {
        return frame == window || std::ranges::any_of(frame->controls, [&](const auto& control) {
                   return control.get() == window;
               });
    };
    // The search compares addresses without following the handle, and must come before
    // IsWindowEnabled(), which follows it. Null matches nothing.
    if (std::ranges::any_of(Frame::all(), holdsIt) && IsWindowEnabled(window))
        Frame::setFocus(&Pane::of(window));
}

BOOL SetPropA(HWND window, const char*, HANDLE value) {
    if (isFrame(window)) Pane::of(window).frame().property = value;
    return isFrame(window);
}

HANDLE GetPropA(HWND window, const char*) {
    return isFrame(window) ? Pane::of(window).frame().property : nullptr;
}

void RemovePropA(HWND window, const char* name) {
    SetPropA(window, name, nullptr);
}

BOOL PeekMessageA(MSG* message, HWND, UINT, UINT, UINT) {
    const DisplayLock lock;
    const auto queued = takeMessage();
    if (!queued) return FALSE;
    // A raw event is turned into a message here, in the thread that owns the window. A posted
    // message is passed on as it is.
    const XEvent* input = std::get_if<XEvent>(&queued->content);
    *message = input ? queued->frame->handleInput(*input) : std::get<MSG>(queued->content);
    return TRUE;
}

BOOL IsDialogMessageA(HWND window, MSG* message) {
    const DisplayLock lock;
    // A plain letter counts unless the control takes typing or Ctrl is held; a system key counts
    // even there. Testing the message first keeps the null handle of a message for no window from
    // being followed.
    const bool isLetter = message->message == WM_CHAR && !Pane::of(message->hwnd).typingWidget() &&
                          (message->keystroke.state & FL_CTRL) == 0;
    if (!isLetter && message->message != WM_SYSKEYDOWN) return FALSE;
    for (const auto& control : Pane::of(window).frame().controls) {
        auto* button = dynamic_cast<Button*>(control.get());
        if (!button || !button->answersTo(message->keystroke)) continue;
        // The focus moves first, so that the control losing it can report before the click takes
        // effect. Returning right after the click matters, as its handler may destroy the window
        // and the list with it.
        Frame::setFocus(button);
        button->click();
        return TRUE;
    }
    return FALSE;
}

void DispatchMessageA(const MSG* message) {
    if (!message->hwnd) return;
    const DisplayLock lock;
    Pane& pane = Pane::of(message->hwnd);
    if (message->message == WM_SYSKEYDOWN) {
        if (!pane.pressSystemKey(message->keystroke))
            pane.frame().pressSystemKey(message->keystroke);
    } else if (message->message != WM_KEYDOWN && message->message != WM_CHAR) {
        pane.receive(message->message, message->wParam, message->lParam);
    } else if (isFrame(message->hwnd)) {
        // For the window itself a WM_CHAR is turned into WM_KEYDOWN, so its procedure sees one
        // kind of message for both.
        pane.receive(WM_KEYDOWN, message->wParam, 0);
    } else {
        pane.pressKey(message->keystroke);
    }
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!window) return FALSE;
    const DisplayLock lock;
    // Queued for the thread that owns the frame, which is woken if it sleeps in
    // MessageWait::wait().
    postMessage(Pane::of(window).frame(), {window, message, wParam, lParam});
    return TRUE;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!window) return 0;
    const DisplayLock lock;
    // The message is handled at once in the calling thread, whichever owns the window. The lock is
    // recursive, so the handler may make windowing calls itself.
    return Pane::of(window).receive(message, wParam, lParam);
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_CLOSE) DestroyWindow(window);
    // SC_CLOSE goes round by WM_CLOSE, so that the window's procedure can refuse before the
    // default destroys it.
    if (message == WM_SYSCOMMAND && wParam == SC_CLOSE) SendMessageA(window, WM_CLOSE, 0, 0);
    if (message == WM_SYSCOMMAND && wParam == SC_MINIMIZE && isFrame(window)) {
        const DisplayLock lock;
        Pane::of(window).frame().widget().iconize();
    }
    return 0;
}

HMENU CreateMenu() {
    return new HMENU__;
}

HMENU CreatePopupMenu() {
    return new HMENU__;
}

void DestroyMenu(HMENU menu) {
    delete menu;
}

/// No window shows the menu yet, so this needs no lock.
void AppendMenuA(HMENU menu, UINT flags, std::uintptr_t idOrPopup, const char* text) {
    HMENU__::Entry& entry = menu->entries.emplace_back();
    entry.row = {.caption = text ? text : "",
                 .isSeparator = (flags & MF_SEPARATOR) != 0,
                 .hasSubmenu = (flags & MF_POPUP) != 0};
    if (entry.row.hasSubmenu) {
        // The entry takes the submenu over, so deleting the outer menu deletes it too, and it must
        // not be destroyed by itself.
        entry.submenu.reset(reinterpret_cast<HMENU>(idOrPopup));
    } else {
        entry.id = static_cast<WORD>(idOrPopup);
    }
}

void CheckMenuItem(HMENU menu, UINT position, UINT flags) {
    const DisplayLock lock;
    // The position counts from 0, separators included, and must be below the number of entries.
    // Without MF_CHECKED the mark goes away.
    menu->entries[position].row.isChecked = (flags & MF_CHECKED) != 0;
}

void EnableMenuItem(HMENU menu, UINT position, UINT flags) {
    const DisplayLock lock;
    menu->entries[position].row.isGrayed = (flags & MF_GRAYED) != 0;
}

void SetMenu(HWND window, std::nullptr_t) {
    const DisplayLock lock;
    if (window) Pane::of(window).frame().menuBar.reset();
}

void DrawMenuBar(HWND window) {
    const DisplayLock lock;
    // This only marks the window; the drawing follows when the outermost DisplayLock ends.
    if (window) Pane::of(window).widget().redraw();
}

HGDIOBJ GetStockObject(int) {
    return &stockFont;
}

void GetObjectA(HGDIOBJ font, int, LOGFONTA* description) {
    *description = static_cast<HFONT>(font)->description;
}

HFONT CreateFontIndirectA(const LOGFONTA* description) {
    return new HFONT__{*description};
}

void DeleteObject(HFONT font) {
    delete font;
}

} // namespace orvo

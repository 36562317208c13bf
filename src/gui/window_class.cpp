#include "gui/window_class.h"

#include "gui/dialog.h"
#include "platform/windowing.h"

#include <mutex>
#include <optional>

namespace orvo {
namespace {

constexpr LRESULT kHandled = 1;

std::optional<EventCode> eventOfKey(WPARAM key) {
    switch (key) {
    case VK_TAB: return EventCode::Tab;
    case VK_RETURN: return EventCode::Return;
    case VK_LEFT: return EventCode::Left;
    case VK_RIGHT: return EventCode::Right;
    case VK_UP: return EventCode::Up;
    case VK_DOWN: return EventCode::Down;
    default: return std::nullopt;
    }
}

/// The kinds of control share their numbers. So a combo box also reports typing as a gain of the
/// focus, and the opening of its list as a loss.
std::optional<EventCode> eventOfNotification(WORD notification) {
    switch (notification) {
    case BN_CLICKED:
    case CBN_SELENDOK: return EventCode::Command;
    case EN_UPDATE: return EventCode::EditUpdate;
    case EN_SETFOCUS:
    case BN_SETFOCUS:
    case CBN_SETFOCUS: return EventCode::SetFocus;
    case EN_KILLFOCUS:
    case BN_KILLFOCUS:
    case CBN_KILLFOCUS: return EventCode::KillFocus;
    default: return std::nullopt;
    }
}

std::optional<COLORREF> textColourOf(const Control* control) {
    constexpr Word kColours = StyleFlags::kBlue | StyleFlags::kGreen | StyleFlags::kRed;
    switch (control ? control->styleFlags & kColours : 0) {
    case StyleFlags::kBlue: return RGB(0, 0, 255);
    case StyleFlags::kGreen: return RGB(0, 170, 30);
    case StyleFlags::kRed: return RGB(255, 0, 0);
    default: return std::nullopt;
    }
}

/// False when the message is left to the system.
bool queueEvent(Dialog& dialog, UINT message, WPARAM wParam) {
    switch (message) {
    case WM_CLOSE:
        dialog.postEvent(EventCode::Close, LOWORD(wParam));
        DestroyWindow(dialog.window());
        return true;
    case WM_KEYDOWN: {
        dialog.noteControl(0);
        const auto code = eventOfKey(wParam);
        if (!code || (code == EventCode::Return && dialog.focusInEdit())) return false;
        dialog.postEvent(*code);
        return true;
    }
    case WM_COMMAND:
        dialog.noteControl(LOWORD(wParam));
        if (const auto code = eventOfNotification(HIWORD(wParam))) dialog.postEvent(*code);
        return true;
    default: return false;
    }
}

LRESULT windowProcedure(Dialog& dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND window = dialog.window();
    if (message == WM_DESTROY) {
        dialog.detachWindow();
        return kHandled;
    }
    if (message == WM_CTLCOLORBTN || message == WM_CTLCOLORSTATIC) {
        const LRESULT brush = DefWindowProcA(window, message, wParam, lParam);
        if (const auto colour = textColourOf(dialog.controlWithWindow(pointerFrom<HWND__>(lParam))))
            SetTextColor(reinterpret_cast<HDC>(wParam), *colour);
        return brush;
    }
    if (dialog.above) {
        // A request from the system's menu or the title bar also ends up as this message.
        if (message == WM_CLOSE) return 0;
    } else if (queueEvent(dialog, message, wParam)) {
        return kHandled;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK topDialogWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Dialog* dialog = Dialog::of(window);
    if (!dialog) return DefWindowProcA(window, message, wParam, lParam);
    try {
        return windowProcedure(*dialog, message, wParam, lParam);
    } catch (const std::bad_alloc&) {
        // It cannot pass through the system's code, so the event is lost.
        return 0;
    }
}

/// The class belongs to the host's module, and would outlive the library that has its procedure.
struct Registration {
    ~Registration() {
        if (isOurs) unregisterDialogClass();
    }

    /// A Machine that finds the class registered must also find it ready for use.
    std::mutex lock;
    bool isOurs = false;
} registration;

} // namespace

void registerDialogClass() {
    WNDCLASSEXA description{};
    description.cbSize = sizeof description;
    description.style = CS_OWNDC;
    description.lpfnWndProc = topDialogWindowProc;
    description.hInstance = GetModuleHandleA(nullptr);
    description.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    description.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    description.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    description.lpszClassName = kDialogClassName;
    const std::lock_guard guard(registration.lock);
    if (RegisterClassExA(&description) != 0) registration.isOurs = true;
}

void unregisterDialogClass() {
    const std::lock_guard guard(registration.lock);
    if (UnregisterClassA(kDialogClassName, GetModuleHandleA(nullptr))) registration.isOurs = false;
}

} // namespace orvo

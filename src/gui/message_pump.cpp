#include "gui/message_pump.h"

#include "gui/dialog.h"
#include "gui/window_failure.h"
#include "platform/windowing.h"

namespace orvo {
namespace {

/// Tab belongs to the dialog that its thread has on top, whichever window has the focus.
bool redirectTab(const Dialog& dialog, const MSG& message) {
    const Dialog* top = &dialog;
    while (top->above)
        top = top->above;
    if (!top->window() || message.hwnd == top->window()) return false;
    SetFocus(top->window());
    PostMessageA(top->window(), message.message, message.wParam, message.lParam);
    return true;
}

/// The system's dialog manager is wanted for the underlined letters of captions alone. It would
/// swallow the keys that programs get events for, or turn them into commands of its own.
bool handleForDialog(const Dialog& dialog, MSG& message) {
    if (message.message != WM_KEYDOWN) return IsDialogMessageA(dialog.window(), &message);
    if (message.wParam == VK_TAB) return redirectTab(dialog, message);
    // A multi-line edit field would close its dialog.
    return message.wParam == VK_ESCAPE && dialog.focusInEdit();
}

} // namespace

bool pumpMessage() {
    MSG message{};
    if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (platform::isDisplayLost()) throw WindowFailure{"The display of the dialogs is gone."};
        return false;
    }
    const Dialog* dialog = Dialog::of(GetAncestor(message.hwnd, GA_ROOT));
    if (dialog && handleForDialog(*dialog, message)) return true;
    TranslateMessage(&message);
    DispatchMessageA(&message);
    return true;
}

bool PumpTimer::hasIntervalPassed() {
    constexpr std::chrono::milliseconds kInterval{2};
    const auto now = std::chrono::steady_clock::now();
    if (now < next_) return false;
    next_ = now + kInterval;
    return true;
}

} // namespace orvo

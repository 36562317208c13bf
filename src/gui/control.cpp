#include "gui/control.h"

#include "platform/windowing.h"

namespace orvo {

bool Control::isEnabled() const {
    return IsWindowEnabled(window);
}

bool Control::hasKeyboardFocus() const {
    // A combo box passes the focus on to a window inside it.
    const HWND focus = GetFocus();
    return window && (focus == window || IsChild(window, focus));
}

void Control::takeKeyboardFocus() const {
    if (window) SetFocus(window);
}

void Control::toggleVisible() {
    isVisible = !isVisible;
    if (kind != ControlKind::ComboBox) ShowWindow(window, isVisible ? SW_SHOW : SW_HIDE);
}

std::string Control::text() const {
    std::string text(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0), '\0');
    text.resize(SendMessageA(window, WM_GETTEXT, text.size() + 1, wordOf(text.data())));
    return text;
}

void Control::setText(const char* text) const {
    SendMessageA(window, WM_SETTEXT, 0, wordOf(text));
}

std::int32_t Control::selection() const {
    return SendMessageA(window, CB_GETCURSEL, 0, 0);
}

void Control::showCheck(bool isChecked) const {
    SendMessageA(window, BM_SETCHECK, isChecked, 0);
}

} // namespace orvo

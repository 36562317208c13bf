#include "gui/message_box.h"

#include "gui/window_failure.h"
#include "platform/windowing.h"

namespace orvo {
namespace {

const char* captionOf(MessageBoxStyle style) {
    if (style == MessageBoxStyle::Information) return "Information";
    return style == MessageBoxStyle::Confirmation ? "Confirmation" : "Error";
}

UINT buttonsOf(MessageBoxStyle style, Byte mode) {
    if (style == MessageBoxStyle::Information) return MB_OK;
    if (mode == 1 && style != MessageBoxStyle::Confirmation) return MB_OK;
    return mode == 2 ? MB_YESNO : MB_YESNOCANCEL;
}

} // namespace

MessageBoxAnswer showMessageBox(const char* text, MessageBoxStyle style, Byte mode) {
    const UINT buttons = buttonsOf(style, mode);
    const HWND active = GetAncestor(GetFocus(), GA_ROOT);
    const int pressed = MessageBoxA(nullptr, text, captionOf(style), buttons | MB_TASKMODAL);
    if (pressed <= 0) throw WindowFailure{"Cannot show a message box: there is no display."};
    // A box without an owner gives the keyboard back to no one.
    if (active) SetFocus(active);

    if (buttons == MB_OK || pressed == IDYES) return MessageBoxAnswer::OkOrYes;
    return buttons == MB_YESNO || pressed == IDNO ? MessageBoxAnswer::No : MessageBoxAnswer::Cancel;
}

} // namespace orvo

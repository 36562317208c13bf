/*
 * Answers the messages that controls have in common, and draws their text. Changes to text or font
 * end in a redraw, while reading leaves the screen alone.
 */
#include "platform/posix/windowing/pane.h"

#include "platform/posix/windowing/frame.h"

namespace orvo::platform {

LRESULT Control::receive(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETTEXTLENGTH: return std::ssize(text_);
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<char*>(lParam);
        // wParam counts the terminator and must be at least 1. With 4, "Hello" is cut to "Hel" and
        // the result is 3.
        const std::size_t length = text_.copy(buffer, wParam - 1);
        buffer[length] = '\0';
        return static_cast<LRESULT>(length);
    }
    case WM_SETTEXT:
        text_ = reinterpret_cast<const char*>(lParam);
        showText();
        break;
    case WM_SETFONT: GetObjectA(reinterpret_cast<HGDIOBJ>(wParam), sizeof font_, &font_); break;
    default: return 0;
    }
    frame_.widget().redraw();
    return TRUE;
}

void Control::notify(WORD notification) {
    frame_.command(id, notification);
}

void Control::drawText(Rectangle area, Fl_Align alignment) const {
    // Red is the lowest byte: 0x00FF8000 has red 0, green 128 and blue 255.
    const Fl_Color colour =
        fl_rgb_color(textColour & 0xFF, textColour >> 8 & 0xFF, textColour >> 16 & 0xFF);
    drawCaption(text_, font_, isEnabled ? colour : fl_inactive(colour), area, alignment);
}

} // namespace orvo::platform

#include "platform/posix/windowing/text.h"

#include <FL/Fl_Widget.H>
#include <FL/fl_draw.H>
#include <FL/fl_utf8.h>

namespace orvo::platform {
namespace {

/// FLTK reads a byte that is no UTF-8 by the same code page.
unsigned codePointOf(char character) {
    return fl_utf8decode(&character, &character + 1, nullptr);
}

char characterOf(unsigned codePoint) {
    constexpr unsigned kFirstOutsideAscii = 0x80;
    if (codePoint < kFirstOutsideAscii) return static_cast<char>(codePoint);
    for (unsigned byte = kFirstOutsideAscii; byte <= 0xFF; ++byte) {
        if (codePointOf(static_cast<char>(byte)) == codePoint) return static_cast<char>(byte);
    }
    return '?';
}

/// Selects a font, and has & mean what it does in a caption.
class CaptionStyle {
public:
    explicit CaptionStyle(const LOGFONTA& font) {
        fl_font(faceOf(font), font.lfHeight);
        fl_draw_shortcut = true;
    }
    ~CaptionStyle() { fl_draw_shortcut = false; }
};

void drawUnderlined(const char* line, int length, int x, int y) {
    fl_draw(line, length, x, y);
    fl_xyline(x, y + 1, x + static_cast<int>(fl_width(line, length)));
}

} // namespace

std::string toUtf8(std::string_view text) {
    std::string result;
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (text.substr(index, 2) == "\r\n") continue;
        char encoded[4];
        result.append(encoded, fl_utf8encode(codePointOf(text[index]), encoded));
    }
    return result;
}

std::string fromUtf8(std::string_view text) {
    std::string result;
    for (int length = 0; !text.empty(); text.remove_prefix(length)) {
        if (text.front() == '\n') result += '\r';
        result += characterOf(fl_utf8decode(text.data(), text.data() + text.size(), &length));
    }
    return result;
}

Fl_Font faceOf(const LOGFONTA& font) {
    return FL_HELVETICA | (font.lfWeight >= FW_BOLD ? FL_BOLD : 0) |
           (font.lfItalic ? FL_ITALIC : 0);
}

void drawCaption(const std::string& caption, const LOGFONTA& font, Fl_Color colour, Rectangle area,
                 Fl_Align alignment) {
    const CaptionStyle style(font);
    using DrawLine = void (*)(const char*, int, int, int);
    fl_color(colour);
    fl_push_clip(area.x, area.y, area.width, area.height);
    fl_draw(toUtf8(caption).c_str(), area.x, area.y, area.width, area.height, alignment,
            font.lfUnderline ? drawUnderlined : DrawLine{fl_draw}, nullptr, false);
    fl_pop_clip();
}

Rectangle measureCaption(const std::string& caption, const LOGFONTA& font, int widest) {
    const CaptionStyle style(font);
    Rectangle size{.width = widest};
    fl_measure(toUtf8(caption).c_str(), size.width, size.height, false);
    return size;
}

std::string asCaption(std::string_view text) {
    std::string caption;
    for (const char character : text)
        caption.append(character == '&' ? 2 : 1, character);
    return caption;
}

bool isChosenBy(const std::string& caption, const Keystroke& keystroke) {
    const unsigned letter = Fl_Widget::label_shortcut(toUtf8(caption).c_str());
    return letter != 0 && fl_tolower(letter) == keystroke.key;
}

void drawCheckMark(int x, int y) {
    for (int top = y; top < y + 3; ++top)
        fl_line(x, top + 2, x + 2, top + 4, x + 6, top);
}

} // namespace orvo::platform

// Texts as programs have them and as FLTK wants them, and how they are drawn.
#pragma once

#include "platform/posix/windowing/calls.h"

#include <FL/Enumerations.H>

#include <string_view>

namespace orvo::platform {

struct Rectangle {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool holds(int pointX, int pointY) const {
        return pointX >= x && pointX - x < width && pointY >= y && pointY - y < height;
    }
};

/// What a control has until it is given another.
constexpr LOGFONTA kSystemFont{12, FW_BOLD, FALSE, FALSE};
constexpr LOGFONTA kDialogFont{11, FW_NORMAL, FALSE, FALSE};

/// A program's texts are in the Western code page of Windows, and their lines end in CR LF.
std::string toUtf8(std::string_view text);
/// What the code page lacks becomes a question mark.
std::string fromUtf8(std::string_view text);

Fl_Font faceOf(const LOGFONTA& font);

// In a caption, & underlines the letter behind it, which a key can then choose.

void drawCaption(const std::string& caption, const LOGFONTA& font, Fl_Color colour, Rectangle area,
                 Fl_Align alignment);
/// Its width and height. Lines are broken at `widest`, unless that is 0.
Rectangle measureCaption(const std::string& caption, const LOGFONTA& font, int widest = 0);
/// The caption that shows `text` as it is.
std::string asCaption(std::string_view text);
bool isChosenBy(const std::string& caption, const Keystroke& keystroke);

/// Seven pixels square, in the colour that was last used.
void drawCheckMark(int x, int y);

} // namespace orvo::platform

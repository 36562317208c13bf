#pragma once

#include "platform/posix/windowing/pane.h"

#include <FL/Fl_Menu_Window.H>

#include <vector>

namespace orvo::platform {

constexpr int kNoRow = -1;

/// A list that floats over a frame: an open menu, or the items of a combo box. FLTK's own would
/// hold every other thread up while it is open. Its owner passes it the mouse and the keys.
class PopupList final : private Fl_Menu_Window {
public:
    struct Row {
        /// Behind a tab comes the name of a shortcut.
        std::string caption;
        bool isSeparator = false;
        bool isChecked = false;
        bool isGrayed = false;
        bool hasSubmenu = false;
    };

    struct Look {
        LOGFONTA font;
        int rowHeight;
        int margin;
        Fl_Color background;
    };

    /// `place` is on the screen. The list grows as wide as its rows, where `place` has no width,
    /// and scrolls when they do not fit its height.
    PopupList(Frame& frame, std::vector<Row> rows, const Look& look, Rectangle place);

    bool holds(const Pointer& pointer) const;
    int rowAt(const Pointer& pointer) const;
    /// Where a row lies on the screen.
    Rectangle areaOf(int row) const;

    int highlighted() const { return highlighted_; }
    void highlight(int row);
    /// To the next row up or down that is no separator, going round at the ends.
    void moveHighlight(int direction);
    void scroll(int rows);

private:
    void draw() override;
    void drawRow(int row, Rectangle area) const;
    int heightOf(int row) const;
    int rowCount() const { return static_cast<int>(rows_.size()); }
    bool showsAllOf(int row) const;

    std::vector<Row> rows_;
    Look look_;
    int highlighted_ = kNoRow;
    int firstShown_ = 0;
};

} // namespace orvo::platform

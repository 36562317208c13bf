#include "platform/posix/windowing/popup_list.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>

namespace orvo::platform {
namespace {

constexpr int kBorder = 1;
constexpr int kSeparatorHeight = 9;
constexpr int kMarkSize = 8;

} // namespace

PopupList::PopupList(Frame& frame, std::vector<Row> rows, const Look& look, Rectangle place)
    : Fl_Menu_Window(0, 0), rows_(std::move(rows)), look_(look) {
    end();
    int widest = 0;
    int height = 0;
    for (int row = 0; row < rowCount(); ++row) {
        if (place.width == 0)
            widest = std::max(widest, measureCaption(rows_[row].caption, look.font).width);
        height += heightOf(row);
    }
    if (place.width == 0) place.width = widest + 2 * (look.margin + kMarkSize);

    Rectangle screen;
    Fl::screen_xywh(screen.x, screen.y, screen.width, screen.height, place.x, place.y);
    const int room = std::min(place.height, screen.height - 2 * kBorder);
    if (height > room) height = room - room % look.rowHeight;
    height = std::max(height, look.rowHeight) + 2 * kBorder;
    resize(std::min(place.x, screen.x + screen.width - place.width),
           std::min(place.y, screen.y + screen.height - height), place.width, height);

    user_data(&frame);
    set_override();
    set_menu_window();
    clear_overlay();
    show();
}

bool PopupList::holds(const Pointer& pointer) const {
    return Rectangle{x(), y(), w(), h()}.holds(pointer.x, pointer.y);
}

int PopupList::rowAt(const Pointer& pointer) const {
    for (int row = firstShown_; row < rowCount() && showsAllOf(row); ++row) {
        if (!rows_[row].isSeparator && areaOf(row).holds(pointer.x, pointer.y)) return row;
    }
    return kNoRow;
}

Rectangle PopupList::areaOf(int row) const {
    int top = y() + kBorder;
    for (int above = firstShown_; above < row; ++above)
        top += heightOf(above);
    return {x() + kBorder, top, w() - 2 * kBorder, heightOf(row)};
}

void PopupList::highlight(int row) {
    if (row == highlighted_) return;
    highlighted_ = row;
    if (row != kNoRow) {
        firstShown_ = std::clamp(firstShown_, row - h() / kSeparatorHeight, row);
        while (firstShown_ < row && !showsAllOf(row))
            ++firstShown_;
    }
    redraw();
}

void PopupList::moveHighlight(int direction) {
    int row = highlighted_ == kNoRow && direction < 0 ? 0 : highlighted_;
    for (int tried = 0; tried < rowCount(); ++tried) {
        row = (row + direction + rowCount()) % rowCount();
        if (!rows_[row].isSeparator) return highlight(row);
    }
}

void PopupList::scroll(int rows) {
    if (rows_.empty() || (rows > 0 && showsAllOf(rowCount() - 1))) return;
    firstShown_ = std::max(firstShown_ + rows, 0);
    redraw();
}

void PopupList::draw() {
    fl_draw_box(FL_BORDER_BOX, 0, 0, w(), h(), look_.background);
    for (int row = firstShown_; row < rowCount() && showsAllOf(row); ++row) {
        const Rectangle area = areaOf(row);
        drawRow(row, {area.x - x(), area.y - y(), area.width, area.height});
    }
}

void PopupList::drawRow(int row, Rectangle area) const {
    const Row& shown = rows_[row];
    const int middle = area.y + area.height / 2;
    if (shown.isSeparator) {
        fl_color(FL_DARK2);
        return fl_xyline(area.x, middle, area.x + area.width - 1);
    }
    if (row == highlighted_) fl_rectf(area.x, area.y, area.width, area.height, FL_SELECTION_COLOR);
    Fl_Color colour = row == highlighted_ ? FL_WHITE : FL_FOREGROUND_COLOR;
    if (shown.isGrayed) colour = fl_inactive(FL_FOREGROUND_COLOR);

    const Rectangle text{area.x + look_.margin, area.y, area.width - 2 * look_.margin, area.height};
    const std::size_t tab = shown.caption.find('\t');
    drawCaption(shown.caption.substr(0, tab), look_.font, colour, text, FL_ALIGN_LEFT);
    if (tab != std::string::npos)
        drawCaption(shown.caption.substr(tab + 1), look_.font, colour, text, FL_ALIGN_RIGHT);
    const int markTop = middle - kMarkSize / 2;
    if (shown.isChecked) drawCheckMark(area.x + kMarkSize / 2, markTop);
    if (shown.hasSubmenu)
        fl_draw_symbol("@>", text.x + text.width, markTop, kMarkSize, kMarkSize, colour);
}

int PopupList::heightOf(int row) const {
    return rows_[row].isSeparator ? kSeparatorHeight : look_.rowHeight;
}

bool PopupList::showsAllOf(int row) const {
    const Rectangle area = areaOf(row);
    return area.y + area.height <= y() + h();
}

} // namespace orvo::platform

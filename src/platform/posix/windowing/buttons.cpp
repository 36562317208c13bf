/*
 * Draws captioned controls with FLTK and lets them answer Windows messages. The mouse through
 * FLTK's callback, the space key through pressKey() and a caption's letter through
 * IsDialogMessageA() end in click(). That sets the check state by sending the button BM_SETCHECK,
 * then reports BN_CLICKED. The low four style bits pick how a control looks and acts, while
 * isChecked_ is the lasting mark and FLTK's value() tells whether the button is held down.
 */
#include "platform/posix/windowing/buttons.h"

#include "platform/posix/windowing/frame.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>

namespace orvo::platform {

Button::Button(const Creation& creation)
    : Control(creation),
      Fl_Button(creation.area.x, creation.area.y, creation.area.width, creation.area.height) {
    clear_visible_focus();
    callback([](Fl_Widget*, void* self) { static_cast<Button*>(self)->click(); }, this);
}

LRESULT Button::receive(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != BM_SETCHECK) return Control::receive(message, wParam, lParam);
    isChecked_ = wParam != 0;
    redraw();
    return 0;
}

/// Space clicks the button that holds the focus, which a press let go outside it leaves there.
void Button::pressKey(const Keystroke& keystroke) {
    if (keystroke.key == ' ') click();
}

// A hidden or disabled button does not answer to its letter.
bool Button::answersTo(const Keystroke& keystroke) const {
    return takesevents() && isChosenBy(text_, keystroke);
}

// Unchecking the group clears this radio button too, so the flip that follows checks it even if it
// was checked before: true, false, true. The report comes last, when the new state already stands.
void Button::click() {
    if (is(BS_AUTORADIOBUTTON)) uncheckGroup();
    receive(BM_SETCHECK, !isChecked_, 0);
    notify(BN_CLICKED);
}

void Button::draw() {
    // A button keeps the keyboard only after a press that was let go outside it.
    const bool hasFocus = Frame::focus() == this;
    if (is(BS_PUSHBUTTON)) {
        constexpr int kFocusInset = 4;
        draw_box(value() ? FL_DOWN_BOX : FL_UP_BOX, color());
        drawText({x() + 2, y() + 2, w() - 4, h() - 4}, FL_ALIGN_CENTER);
        if (hasFocus)
            drawFocusFrame({x() + kFocusInset, y() + kFocusInset, w() - 2 * kFocusInset,
                            h() - 2 * kFocusInset});
        return;
    }
    constexpr int kBoxSize = 13;
    constexpr int kTextIndent = 18;
    constexpr int kDotSize = 5;
    const int top = y() + (h() - kBoxSize) / 2;
    draw_box(FL_FLAT_BOX, color());
    draw_box(is(BS_AUTOCHECKBOX) ? FL_DOWN_BOX : FL_ROUND_DOWN_BOX, x(), top, kBoxSize, kBoxSize,
             value() ? color() : FL_BACKGROUND2_COLOR);
    fl_color(isEnabled ? FL_FOREGROUND_COLOR : fl_inactive(FL_FOREGROUND_COLOR));
    if (isChecked_ && is(BS_AUTOCHECKBOX)) drawCheckMark(x() + 3, top + 3);
    if (isChecked_ && is(BS_AUTORADIOBUTTON)) {
        // Two overlapping bars, 5 by 3 and 3 by 5, make a 5 by 5 dot without corners, with 4
        // pixels left on each side in the 13 pixel box.
        fl_rectf(x() + 4, top + 5, kDotSize, kDotSize - 2);
        fl_rectf(x() + 5, top + 4, kDotSize - 2, kDotSize);
    }
    const Rectangle caption{x() + kTextIndent, y(), w() - kTextIndent, h()};
    drawText(caption, FL_ALIGN_LEFT);
    if (!hasFocus) return;
    const Rectangle size = measureCaption(text_, font_);
    drawFocusFrame({caption.x - 1, caption.y + (caption.height - size.height) / 2 - 1,
                    std::min(size.width, caption.width) + 2, size.height + 2});
}

int Button::handle(int event) {
    // FLTK passes the pointer's movements on only later, so the button would not know that the
    // pointer has left it, and would take this for a click.
    if (event == FL_RELEASE && !Fl::event_inside(this)) {
        value(0);
        return 1;
    }
    return Fl_Button::handle(event);
}

void Button::drawFocusFrame(Rectangle area) {
    fl_color(FL_FOREGROUND_COLOR);
    fl_line_style(FL_DOT);
    fl_rect(area.x, area.y, area.width, area.height);
    // The line style outlasts this call, so later drawing would be dotted without this.
    fl_line_style(FL_SOLID);
}

/// A group runs from one control with WS_GROUP up to the next.
void Button::uncheckGroup() {
    const auto& all = frame().controls;
    const auto startsGroup = [](const auto& control) { return (control->style & WS_GROUP) != 0; };
    // The button must be in the list, as the search for the end starts one past it. With radio
    // buttons A, B, C and D, where A and D have WS_GROUP, a click on C finds D as the end, walks
    // back to A and unchecks A, B and C.
    auto first = std::ranges::find(all, this, &std::unique_ptr<Control>::get);
    const auto end = std::find_if(first + 1, all.end(), startsGroup);
    while (first != all.begin() && !startsGroup(*first))
        --first;
    for (; first != end; ++first) {
        if (((*first)->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
            (*first)->receive(BM_SETCHECK, FALSE, 0);
    }
}

Label::Label(const Creation& creation)
    : Control(creation),
      Fl_Box(creation.area.x, creation.area.y, creation.area.width, creation.area.height) {}

void Label::draw() {
    if ((style & BS_TYPEMASK) != BS_GROUPBOX)
        return drawText({x(), y(), w(), h()}, FL_ALIGN_TOP_LEFT | FL_ALIGN_WRAP);

    constexpr int kIndent = 8;
    constexpr int kCaptionHeight = 16;
    const int width = std::min(measureCaption(text_, font_).width, w() - 2 * kIndent);
    // The line starts 8 pixels down, so that it runs through the middle of the 16 pixel caption.
    // The fill below then clears a gap in it for the text.
    draw_box(FL_ENGRAVED_FRAME, x(), y() + kCaptionHeight / 2, w(), h() - kCaptionHeight / 2,
             color());
    if (width <= 0) return;
    fl_rectf(x() + kIndent - 2, y(), width + 4, kCaptionHeight, color());
    drawText({x() + kIndent, y(), width, kCaptionHeight}, FL_ALIGN_LEFT);
}

} // namespace orvo::platform

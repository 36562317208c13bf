// The controls that show a caption.
#pragma once

#include "platform/posix/windowing/pane.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>

namespace orvo::platform {

/// A push button, a check box or a radio button.
class Button final : public Control, private Fl_Button {
public:
    explicit Button(const Creation& creation);

    Fl_Widget& widget() override { return *this; }
    LRESULT receive(UINT message, WPARAM wParam, LPARAM lParam) override;
    void pressKey(const Keystroke& keystroke) override;
    void changeFocus(bool /*hasFocus*/) override { redraw(); }
    bool takesTextColour() const override { return !is(BS_PUSHBUTTON); }

    bool answersTo(const Keystroke& keystroke) const;
    void click();

private:
    void draw() override;
    int handle(int event) override;
    static void drawFocusFrame(Rectangle area);
    bool is(DWORD kind) const { return (style & BS_TYPEMASK) == kind; }
    void uncheckGroup();

    bool isChecked_ = false;
};

/// A static text or a group box. Clicks pass through it.
class Label final : public Control, private Fl_Box {
public:
    explicit Label(const Creation& creation);

    Fl_Widget& widget() override { return *this; }
    bool takesFocusByClick() const override { return false; }

private:
    void draw() override;
};

} // namespace orvo::platform

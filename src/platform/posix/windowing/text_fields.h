// The controls that can be typed into.
#pragma once

#include "platform/posix/windowing/popup_list.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Text_Editor.H>

#include <memory>

namespace orvo::platform {

class TextField : public Control {
public:
    using Control::Control;

    void pressKey(const Keystroke& keystroke) override;
    void changeFocus(bool hasFocus) override { notify(hasFocus ? EN_SETFOCUS : EN_KILLFOCUS); }

protected:
    /// Gives a text widget the look of this control, and has its changes come to `takeTyping`.
    template <class Widget>
    void adopt(Widget& field);
    virtual void takeTyping() = 0;
};

class Edit final : public TextField {
public:
    explicit Edit(const Creation& creation);

    Fl_Widget& widget() override { return input_; }
    Fl_Widget* typingWidget() override { return &input_; }

private:
    void showText() override;
    void takeTyping() override;

    Fl_Input input_;
};

class MultiLineEdit final : public TextField {
public:
    explicit MultiLineEdit(const Creation& creation);

    Fl_Widget& widget() override { return *view_; }
    Fl_Widget* typingWidget() override { return view_.get(); }
    /// Tells the window procedure of a scroll, as the field does on Windows. The view asks for this
    /// after each event.
    void followScroll();

private:
    struct ScrollPosition {
        int topLine = 1;
        /// In pixels.
        int offset = 0;
    };

    void showText() override;
    void takeTyping() override;

    Fl_Text_Buffer buffer_;
    /// An editor, unless the field is read-only.
    std::unique_ptr<Fl_Text_Display> view_;
    ScrollPosition reported_;
};

class ComboBox final : public TextField, public PointerTracker {
public:
    explicit ComboBox(const Creation& creation);

    Fl_Widget& widget() override { return group_; }
    Fl_Widget* typingWidget() override { return &input_; }
    LRESULT receive(UINT message, WPARAM wParam, LPARAM lParam) override;
    void pressKey(const Keystroke& keystroke) override;
    bool pressSystemKey(const Keystroke& keystroke) override;
    void changeFocus(bool hasFocus) override;

    void track(const Pointer& pointer) override;
    void stopTracking() override;

private:
    void showText() override;
    void takeTyping() override;
    void changeItems(UINT message, int index, const char* text);
    void select(int index);
    void dropDown();
    /// Opens the list, or closes it without choosing.
    void flipList();
    void showList();

    /// What the height that a program gives leaves for the open list.
    int listHeight_;
    Fl_Group group_;
    Fl_Input input_;
    Fl_Button arrow_;
    std::vector<std::string> items_;
    int selection_ = kNoRow;
    std::unique_ptr<PopupList> list_;
};

} // namespace orvo::platform

#pragma once

#include "platform/posix/windowing/text.h"

#include <FL/Fl_Widget.H>

/// What a window handle points to is a Pane.
struct HWND__ {}; // NOLINT(bugprone-reserved-identifier)

namespace orvo::platform {

class Frame;

/// What the mouse did, and where on the screen.
struct Pointer {
    enum class Action { Press, Release, Move, ScrollUp, ScrollDown };

    Action action;
    int x;
    int y;
};

/// A top-level window or a control.
class Pane : public HWND__ {
public:
    Pane() = default;
    Pane(const Pane&) = delete;
    Pane& operator=(const Pane&) = delete;
    virtual ~Pane() = default;

    static Pane& of(HWND handle) { return *static_cast<Pane*>(handle); }

    virtual Frame& frame() = 0;
    virtual Fl_Widget& widget() = 0;
    virtual LRESULT receive(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    /// A key that is not the window procedure's business.
    virtual void pressKey(const Keystroke&) {}
    /// A key with Alt, or F10. False when it is the frame's to handle.
    virtual bool pressSystemKey(const Keystroke&) { return false; }
    virtual void changeFocus(bool /*hasFocus*/) {}
    /// What FLTK is to take for focused, so that it draws the text cursor there.
    virtual Fl_Widget* typingWidget() { return nullptr; }

    bool isEnabled = true;
};

/// Gets the mouse to itself while it shows a list over the window.
class PointerTracker {
public:
    virtual void track(const Pointer& pointer) = 0;
    virtual void stopTracking() = 0;

protected:
    ~PointerTracker() = default;
};

/// A window inside a Frame.
class Control : public Pane {
public:
    struct Creation {
        Frame& frame;
        WORD id;
        DWORD style;
        /// In the frame's window, below its menu bar.
        Rectangle area;
        std::string text;
    };

    explicit Control(const Creation& creation)
        : id(creation.id), style(creation.style), text_(creation.text), frame_(creation.frame) {}

    Frame& frame() override { return frame_; }
    LRESULT receive(UINT message, WPARAM wParam, LPARAM lParam) override;
    virtual bool takesFocusByClick() const { return true; }
    /// As on Windows, a push button draws its caption in its own colour, whatever it is told.
    virtual bool takesTextColour() const { return true; }

    const WORD id;
    const DWORD style;
    COLORREF textColour = 0;

protected:
    /// Follows a program's change of `text_`.
    virtual void showText() {}
    void notify(WORD notification);
    void drawText(Rectangle area, Fl_Align alignment) const;

    std::string text_;
    LOGFONTA font_ = kSystemFont;

private:
    Frame& frame_;
};

} // namespace orvo::platform

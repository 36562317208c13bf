#pragma once

#include "platform/posix/windowing/menu_bar.h"

#include <FL/Fl_Double_Window.H>

#include <functional>
#include <thread>

union _XEvent; // NOLINT(bugprone-reserved-identifier)

namespace orvo::platform {

/// A top-level window. As on Windows, one window of the process has the keyboard focus, and making
/// a frame, clicking into it or giving it the focus brings it to the front.
class Frame final : public Pane {
public:
    using Procedure = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

    /// `area` is what lies inside the border and the title bar.
    Frame(Procedure procedure, const std::string& caption, Rectangle area, HMENU menu);
    ~Frame() override;

    /// The one that was last in front comes last.
    static const std::vector<Frame*>& all();
    /// Null while the keyboard is with another process.
    static Pane* focus();
    static void setFocus(Pane* pane);

    Frame& frame() override { return *this; }
    Fl_Window& widget() override { return window_; }
    LRESULT receive(UINT message, WPARAM wParam, LPARAM lParam) override;

    /// Makes a control. Its place in `creation` counts from below the menu bar.
    template <class Kind>
    Kind& add(Control::Creation creation) {
        if (menuBar) creation.area.y += MenuBar::kHeight;
        auto control = std::make_unique<Kind>(creation);
        Kind& added = *control;
        controls.push_back(std::move(control));
        window_.add(added.widget());
        window_.redraw();
        return added;
    }

    /// Tells the window procedure what a control did.
    void command(WORD id, WORD notification);
    /// Lets an event have its effect, or returns the message that it has become.
    MSG handleInput(const _XEvent& event);
    bool pressSystemKey(const Keystroke& keystroke) override;

    const std::thread::id owner = std::this_thread::get_id();

private:
    MSG keyMessage(const _XEvent& event);
    void releaseKey(const _XEvent& event);
    Pane* keyTarget();
    /// The bar, or else the window's own menu. Null while neither is open.
    MenuBar* openMenu() const;
    MenuBar& systemMenu();
    void handlePointer(const _XEvent& event);
    void followServerFocus();
    void comeToFront();
    void askForColours();

    Procedure procedure_;
    Fl_Double_Window window_;
    bool isMapped_ = false;
    bool isAltAlone_ = false;

public:
    // These come last, to be destroyed before the window that they are in.

    HANDLE property = nullptr;
    PointerTracker* tracker = nullptr;
    std::unique_ptr<MenuBar> menuBar;
    std::vector<std::unique_ptr<Control>> controls;

private:
    std::unique_ptr<MenuBar> systemMenu_;
};

} // namespace orvo::platform

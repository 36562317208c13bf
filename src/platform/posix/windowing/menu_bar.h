#pragma once

#include "platform/posix/windowing/popup_list.h"

#include <memory>

/// What a menu handle points to: a bar or a popup.
struct HMENU__ { // NOLINT(bugprone-reserved-identifier)
    struct Entry {
        orvo::platform::PopupList::Row row;
        orvo::WORD id = 0;
        std::unique_ptr<HMENU__> submenu{};
    };

    std::vector<Entry> entries;
};

namespace orvo::platform {

/// Shows a menu at the top of a frame, and lets the user choose from it.
class MenuBar final : public PointerTracker, private Fl_Widget {
public:
    static constexpr int kHeight = 19;

    MenuBar(Frame& frame, const HMENU__& menu);
    /// The menu of the window itself, which the keyboard opens where a bar would be. Its one
    /// title is not shown, and its items are system commands.
    static std::unique_ptr<MenuBar> systemMenu(Frame& frame);
    ~MenuBar() override;

    /// Also while it is only active: a title is highlighted, and its popup is not open.
    bool isOpen() const { return openTitle_ != kNoRow; }
    /// By F10, or Alt alone: highlights the first title, and leaves the keys to choose.
    void activate();
    /// By the underlined letter of a title, which opens it, or by F10. The window's own menu opens
    /// by any key, which is Space.
    void openByKey(const Keystroke& keystroke);
    /// While it is open.
    void pressKey(const Keystroke& keystroke);

    void track(const Pointer& pointer) override;
    void stopTracking() override;

private:
    struct Level {
        const HMENU__* menu;
        std::unique_ptr<PopupList> list;
    };

    void draw() override;
    int handle(int event) override;

    /// In the frame's window.
    Rectangle areaOfTitle(int title) const;
    int titleAt(int screenX, int screenY) const;
    /// Leaves its popup closed.
    void highlightTitle(int title);
    void openTitle(int title);
    void openLevel(const HMENU__& menu, int screenX, int screenY);
    /// Opens the submenu of the innermost highlighted row. False when it has none to open.
    bool openSubmenu();
    /// Makes that row's command, or goes into its submenu.
    void choose();

    MenuBar(Frame& frame, const HMENU__& menu, int height, UINT commandMessage);

    Frame& frame_;
    const HMENU__& menu_;
    const UINT commandMessage_;
    int openTitle_ = kNoRow;
    std::vector<Level> levels_;
};

} // namespace orvo::platform

/*
 * Shows a menu as a row of titles with a stack of popups, and posts the command that the user
 * chooses. The bar is closed while `openTitle_` is kNoRow, active when a title is highlighted and
 * `levels_` is empty, and open when `levels_` holds popups, the innermost last. Keys arrive
 * through openByKey and pressKey. The mouse comes through handle for the first press, and through
 * track once the bar is the frame's tracker. Both end in choose, which closes everything before it
 * posts.
 */
#include "platform/posix/windowing/menu_bar.h"

#include "platform/posix/windowing/frame.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <limits>

namespace orvo::platform {
namespace {

constexpr int kTitleMargin = 6;
constexpr PopupList::Look kLook{kDialogFont, 17, 18, FL_BACKGROUND2_COLOR};

// The first match wins when two captions share a letter. Grayed entries are found too, so whoever
// acts on the result has to check for them.
int entryChosenBy(const HMENU__& menu, const Keystroke& keystroke) {
    const auto entry = std::ranges::find_if(menu.entries, [&](const HMENU__::Entry& candidate) {
        return isChosenBy(candidate.row.caption, keystroke);
    });
    return entry != menu.entries.end() ? entry - menu.entries.begin() : kNoRow;
}

} // namespace

MenuBar::MenuBar(Frame& frame, const HMENU__& menu) : MenuBar(frame, menu, kHeight, WM_COMMAND) {}

// The menu is kept by reference, so it must outlive the bar.
MenuBar::MenuBar(Frame& frame, const HMENU__& menu, int height, UINT commandMessage)
    : Fl_Widget(0, 0, frame.widget().w(), height), frame_(frame), menu_(menu),
      commandMessage_(commandMessage) {
    clear_visible_focus();
    // The window is no longer FLTK's current group by now, so the bar has to be added by hand.
    frame.widget().add(this);
}

std::unique_ptr<MenuBar> MenuBar::systemMenu(Frame& frame) {
    // What Windows offers a dialog's window, which can neither be resized nor maximised. Moving it
    // is the window manager's business here.
    static const HMENU__& bar = *[] {
        const HMENU popup = CreatePopupMenu();
        const struct {
            const char* caption;
            WPARAM command;
            bool isGrayed;
        } items[] = {{"&Restore", SC_RESTORE, true},     {"&Move", SC_MOVE, true},
                     {"&Size", SC_SIZE, true},           {"Mi&nimize", SC_MINIMIZE, false},
                     {"Ma&ximize", SC_MAXIMIZE, true},   {nullptr, 0, false},
                     {"&Close\tAlt+F4", SC_CLOSE, false}};
        for (const auto& item : items) {
            AppendMenuA(popup, item.caption ? MF_STRING : MF_SEPARATOR, item.command, item.caption);
            if (item.isGrayed) popup->entries.back().row.isGrayed = true;
        }
        const HMENU menu = CreateMenu();
        AppendMenuA(menu, MF_POPUP, reinterpret_cast<std::uintptr_t>(popup), "");
        return menu;
    }();
    // With a height of 0 nothing shows, and the popup opens at the window's top edge.
    return std::unique_ptr<MenuBar>(new MenuBar(frame, bar, 0, WM_SYSCOMMAND));
}

MenuBar::~MenuBar() {
    // The frame must not be left with a tracker that is gone.
    if (isOpen()) stopTracking();
}

void MenuBar::activate() {
    // An empty bar must not become active: pressKey divides by the number of titles, and openTitle
    // indexes the entries.
    if (menu_.entries.empty()) return;
    highlightTitle(0);
}

void MenuBar::openByKey(const Keystroke& keystroke) {
    if (keystroke.key == FL_F + 10) return activate();
    // Only the window's own menu has a title without a letter: Alt with Space opens it.
    const int title = commandMessage_ == WM_SYSCOMMAND ? 0 : entryChosenBy(menu_, keystroke);
    if (title == kNoRow) return;
    openTitle(title);
    // A grayed title, or one without a submenu, opens no level.
    if (!levels_.empty()) levels_.back().list->moveHighlight(1);
}

void MenuBar::pressKey(const Keystroke& keystroke) {
    const int key = keystroke.key;
    const int titleCount = static_cast<int>(menu_.entries.size());
    const bool isReturn = key == FL_Enter || key == FL_KP_Enter;
    if (key == FL_Alt_L || key == FL_Alt_R || key == FL_F + 10 ||
        (key == FL_Escape && levels_.empty()))
        return stopTracking();
    // Closes the popup, and leaves its title highlighted.
    if (key == FL_Escape && levels_.size() == 1) return highlightTitle(openTitle_);
    if ((key == FL_Left || key == FL_Escape) && levels_.size() > 1) return levels_.pop_back();
    if (key == FL_Left || key == FL_Right) {
        // Adding one less than the count steps back without going negative. With three titles,
        // Left from 0 gives (0 + 2) % 3 = 2, and Right from 2 gives 3 % 3 = 0.
        const int next = (openTitle_ + (key == FL_Left ? titleCount - 1 : 1)) % titleCount;
        if (levels_.empty()) return highlightTitle(next);
        // Right goes into a submenu if the highlighted row has one, and otherwise on to the next
        // title. Left gets here only from the first popup, since deeper ones were closed above.
        if (key == FL_Left || !openSubmenu()) openTitle(next);
        if (!levels_.empty()) levels_.back().list->moveHighlight(1);
        return;
    }
    if (levels_.empty()) {
        if (key == FL_Up || key == FL_Down || isReturn) {
            openTitle(openTitle_);
        } else if (const int title = entryChosenBy(menu_, keystroke); title != kNoRow) {
            openTitle(title);
        }
        if (!levels_.empty()) levels_.back().list->moveHighlight(1);
        return;
    }

    PopupList& list = *levels_.back().list;
    if (key == FL_Up || key == FL_Down) return list.moveHighlight(key == FL_Up ? -1 : 1);
    if (isReturn) return choose();
    if (const int row = entryChosenBy(*levels_.back().menu, keystroke); row != kNoRow) {
        // choose acts on the highlighted row, so the highlight has to move first. It may also
        // destroy the list, which must not be used afterwards.
        list.highlight(row);
        choose();
    }
}

void MenuBar::track(const Pointer& pointer) {
    using enum Pointer::Action;
    // Searches from the innermost popup outwards, as a submenu may lie over its parent.
    const auto level = std::find_if(levels_.rbegin(), levels_.rend(),
                                    [&](const Level& open) { return open.list->holds(pointer); });
    if (level == levels_.rend()) {
        const int title = titleAt(pointer.x, pointer.y);
        // On a bar that the keyboard made active, only a press opens a title.
        if (title != kNoRow && levels_.empty() && pointer.action != Press)
            return highlightTitle(title);
        // A press on the title whose popup is open falls through to the next line, which closes
        // the menu.
        if (title != kNoRow && (title != openTitle_ || levels_.empty())) return openTitle(title);
        if (pointer.action == Press) stopTracking();
        return;
    }

    PopupList& list = *level->list;
    if (pointer.action == ScrollUp || pointer.action == ScrollDown)
        list.scroll(pointer.action == ScrollUp ? -1 : 1);
    const int row = list.rowAt(pointer);
    const bool hasOpenSubmenu = level != levels_.rbegin();
    // The pointer is on the row whose submenu is open. Going on would close that submenu and open
    // it anew.
    if (hasOpenSubmenu && row == list.highlighted()) return;
    // The base of a reverse iterator is the element after it, so only deeper popups close. With
    // three open and the pointer in the first, the second and third go.
    levels_.erase(level.base(), levels_.end());
    list.highlight(row);
    if (!openSubmenu() && pointer.action == Release) choose();
}

void MenuBar::stopTracking() {
    levels_.clear();
    openTitle_ = kNoRow;
    frame_.tracker = nullptr;
    redraw();
}

void MenuBar::draw() {
    fl_rectf(x(), y(), w(), h(), FL_BACKGROUND2_COLOR);
    for (int title = 0; title < std::ssize(menu_.entries); ++title) {
        const PopupList::Row& row = menu_.entries[title].row;
        const Rectangle area = areaOfTitle(title);
        if (title == openTitle_) fl_rectf(area.x, area.y, area.width, area.height, FL_DARK1);
        drawCaption(row.caption, kLook.font,
                    row.isGrayed ? fl_inactive(FL_FOREGROUND_COLOR) : FL_FOREGROUND_COLOR, area,
                    FL_ALIGN_CENTER);
    }
}

int MenuBar::handle(int event) {
    if (event != FL_PUSH) return false;
    const int title = titleAt(Fl::event_x_root(), Fl::event_y_root());
    // This makes the bar the tracker. Frame::handlePointer then clears FLTK's pushed widget, and
    // later mouse events go to track.
    if (title != kNoRow) openTitle(title);
    return true;
}

Rectangle MenuBar::areaOfTitle(int title) const {
    Rectangle area{.height = h()};
    // Each title starts where the one before it ends. Captions 30 and 40 wide take 42 and 52 with
    // their margins, so the second title has x = 42.
    for (int index = 0; index <= title; ++index) {
        area.x += area.width;
        area.width =
            measureCaption(menu_.entries[index].row.caption, kLook.font).width + 2 * kTitleMargin;
    }
    return area;
}

int MenuBar::titleAt(int screenX, int screenY) const {
    for (int title = 0; title < std::ssize(menu_.entries); ++title) {
        if (areaOfTitle(title).holds(screenX - window()->x(), screenY - window()->y()))
            return title;
    }
    return kNoRow;
}

void MenuBar::highlightTitle(int title) {
    // The old tracker goes first, because stopTracking clears the frame's pointer and would undo
    // the claim below.
    if (frame_.tracker && frame_.tracker != this) frame_.tracker->stopTracking();
    frame_.tracker = this;
    levels_.clear();
    openTitle_ = title;
    redraw();
}

void MenuBar::openTitle(int title) {
    highlightTitle(title);
    const HMENU__::Entry& entry = menu_.entries[title];
    if (entry.submenu && !entry.row.isGrayed)
        openLevel(*entry.submenu, window()->x() + areaOfTitle(title).x, window()->y() + h());
}

void MenuBar::openLevel(const HMENU__& menu, int screenX, int screenY) {
    std::vector<PopupList::Row> rows;
    // Rows are copied in the order of the entries, so a row's number is also the index of its
    // entry.
    for (const HMENU__::Entry& entry : menu.entries)
        rows.push_back(entry.row);
    const Rectangle place{screenX, screenY, 0, std::numeric_limits<int>::max()};
    levels_.push_back({&menu, std::make_unique<PopupList>(frame_, std::move(rows), kLook, place)});
}

bool MenuBar::openSubmenu() {
    if (levels_.empty() || levels_.back().list->highlighted() == kNoRow) return false;
    const int row = levels_.back().list->highlighted();
    const HMENU__::Entry& entry = levels_.back().menu->entries[row];
    if (!entry.submenu || entry.row.isGrayed) return false;
    const Rectangle area = levels_.back().list->areaOf(row);
    openLevel(*entry.submenu, area.x + area.width, area.y - 1);
    return true;
}

// Needs at least one open level.
void MenuBar::choose() {
    if (openSubmenu()) return levels_.back().list->moveHighlight(1);
    const int row = levels_.back().list->highlighted();
    if (row == kNoRow) return;
    const HMENU__::Entry& entry = levels_.back().menu->entries[row];
    if (entry.row.isGrayed) return;
    // `entry` belongs to the menu and not to the popup, so it outlives the levels cleared here.
    stopTracking();
    PostMessageA(&frame_, commandMessage_, entry.id, 0);
}

} // namespace orvo::platform

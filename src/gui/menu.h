#pragma once

#include "gui/command_ids.h"
#include "platform/window_handles.h"

#include <span>
#include <string>
#include <vector>

namespace orvo {

/// Leads to an entry: a popup of the bar, then an entry of each level. Separators are not counted.
using MenuPath = std::span<const std::uint16_t>;

enum class MenuStateCode : std::int8_t {
    WriteChecked = 1,
    ReadChecked = 2,
    ToggleGrayed = 10,
    ReadEnabled = 12,
};

struct MenuItem {
    /// Empty for a separator.
    std::string text;
    /// Null unless this is a popup or a submenu.
    HMENU popup = nullptr;
    /// A popup has the position at which it was added to the bar.
    CommandId id = 0;
    bool isGrayed = false;
    bool isChecked = false;
    std::vector<MenuItem> items{};
};

/// A menu bar with all below it. It owns the system's menus, also while a window shows them.
class Menu {
public:
    Menu() = default;
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;
    ~Menu();

    void addPopup(const std::string& text);
    bool hasPopup() const { return !bar_.items.empty(); }
    // These three work on the last popup, and so need one.
    void addItem(const std::string& text);
    void addSeparator();
    /// Takes the popup of that name out of the bar. False when that leaves none to hold it.
    bool moveSubmenu(const std::string& text);
    void build();

    /// Null without a popup.
    HMENU barHandle() const { return hasPopup() ? bar_.popup : nullptr; }
    bool hasCommand(CommandId id) const;
    /// 0 when the path leads nowhere.
    CommandId commandIdOf(MenuPath path);
    void itemState(MenuPath path, MenuStateCode code, Byte& value);
    void changeItemState(MenuPath path, MenuStateCode code);

private:
    struct Location {
        MenuItem* item = nullptr;
        HMENU container = nullptr;
        /// As the system counts: with the separators.
        Word position = 0;
    };

    Location locate(MenuPath path);

    MenuItem bar_;
};

} // namespace orvo

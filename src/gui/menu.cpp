#include "gui/menu.h"

#include "platform/windowing.h"

#include <algorithm>

namespace orvo {
namespace {

void appendPopup(HMENU container, const MenuItem& popup) {
    AppendMenuA(container, MF_POPUP, wordOf(popup.popup), popup.text.c_str());
}

bool holdsId(const MenuItem& container, CommandId id) {
    return std::ranges::any_of(
        container.items, [id](const MenuItem& item) { return item.id == id || holdsId(item, id); });
}

} // namespace

Menu::~Menu() {
    // A menu takes those that were appended to it along.
    if (bar_.popup) {
        DestroyMenu(bar_.popup);
    } else {
        for (const MenuItem& popup : bar_.items)
            DestroyMenu(popup.popup);
    }
}

void Menu::addPopup(const std::string& text) {
    const auto position = static_cast<CommandId>(bar_.items.size());
    MenuItem& added = bar_.items.emplace_back(MenuItem{.text = text, .id = position});
    added.popup = CreatePopupMenu();
}

void Menu::addItem(const std::string& text) {
    MenuItem& last = bar_.items.back();
    last.items.push_back({.text = text, .id = nextMenuCommandId()});
    AppendMenuA(last.popup, MF_STRING, last.items.back().id, text.c_str());
}

void Menu::addSeparator() {
    MenuItem& last = bar_.items.back();
    last.items.emplace_back();
    AppendMenuA(last.popup, MF_SEPARATOR, 0, nullptr);
}

bool Menu::moveSubmenu(const std::string& text) {
    const auto named = std::ranges::find(bar_.items, text, &MenuItem::text);
    if (named == bar_.items.end()) return true;
    if (bar_.items.size() == 1) return false;
    MenuItem submenu = std::move(*named);
    bar_.items.erase(named);
    MenuItem& last = bar_.items.back();
    appendPopup(last.popup, last.items.emplace_back(std::move(submenu)));
    return true;
}

void Menu::build() {
    bar_.popup = CreateMenu();
    for (const MenuItem& popup : bar_.items)
        appendPopup(bar_.popup, popup);
}

bool Menu::hasCommand(CommandId id) const {
    return holdsId(bar_, id);
}

CommandId Menu::commandIdOf(MenuPath path) {
    const MenuItem* item = locate(path).item;
    return item ? item->id : 0;
}

void Menu::itemState(MenuPath path, MenuStateCode code, Byte& value) {
    const auto [item, container, position] = locate(path);
    if (!item) return;
    if (code == MenuStateCode::ReadEnabled) value = !item->isGrayed;
    // The popups of the bar have no check mark.
    if (path.size() == 1) return;
    if (code == MenuStateCode::ReadChecked) value = item->isChecked;
    if (code != MenuStateCode::WriteChecked) return;
    item->isChecked = value != 0;
    CheckMenuItem(container, position, MF_BYPOSITION | (value != 0 ? MF_CHECKED : MF_UNCHECKED));
}

void Menu::changeItemState(MenuPath path, MenuStateCode code) {
    const auto [item, container, position] = locate(path);
    if (!item || code != MenuStateCode::ToggleGrayed) return;
    item->isGrayed = !item->isGrayed;
    EnableMenuItem(container, position, MF_BYPOSITION | (item->isGrayed ? MF_GRAYED : MF_ENABLED));
}

Menu::Location Menu::locate(MenuPath path) {
    Location found{&bar_};
    for (Word index : path) {
        MenuItem& container = *found.item;
        const auto isWanted = [&](const MenuItem& item) {
            const bool isSeparator = &container != &bar_ && item.text.empty();
            return !isSeparator && index-- == 0;
        };
        const auto item = std::ranges::find_if(container.items, isWanted);
        if (item == container.items.end()) return {};
        found = {&*item, container.popup, static_cast<Word>(item - container.items.begin())};
    }
    return found;
}

} // namespace orvo

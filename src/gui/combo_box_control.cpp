#include "gui/combo_box_control.h"

#include "platform/windowing.h"

#include <algorithm>

namespace orvo {

void ComboBoxControl::addItem(HWND window, const String& text) {
    if (indexOf(text) >= 0) return;
    SendMessageA(window, CB_ADDSTRING, 0, wordOf(items_.emplace_back(text).cText()));
}

void ComboBoxControl::removeItem(HWND window, const String& text) {
    const std::int32_t index = indexOf(text);
    if (index < 0) return;
    erase(std::next(items_.begin(), index));
    SendMessageA(window, CB_DELETESTRING, index, 0);
}

void ComboBoxControl::clear(HWND window) {
    while (!items_.empty())
        erase(items_.begin());
    SendMessageA(window, CB_RESETCONTENT, 0, 0);
}

bool ComboBoxControl::select(HWND window, std::int32_t index) const {
    if (index >= std::ssize(items_)) return false;
    SendMessageA(window, CB_SETCURSEL, std::max(index, -1), 0);
    return true;
}

String** ComboBoxControl::itemAt(Word index) {
    if (index >= items_.size()) return nullptr;
    currentItem_ = &*std::next(items_.begin(), index);
    return &currentItem_;
}

void ComboBoxControl::refreshItem(HWND window, Word index) const {
    const LRESULT selection = SendMessageA(window, CB_GETCURSEL, 0, 0);
    SendMessageA(window, CB_DELETESTRING, index, 0);
    SendMessageA(window, CB_INSERTSTRING, index, wordOf(std::next(items_.begin(), index)->cText()));
    SendMessageA(window, CB_SETCURSEL, selection, 0);
}

std::int32_t ComboBoxControl::indexOf(const String& text) const {
    const auto item = std::find(items_.begin(), items_.end(), text);
    return item != items_.end() ? std::distance(items_.begin(), item) : -1;
}

void ComboBoxControl::erase(Items::iterator item) {
    if (&*item == currentItem_) {
        removed_.clear();
        removed_.splice(removed_.end(), items_, item);
    } else {
        items_.erase(item);
    }
}

} // namespace orvo

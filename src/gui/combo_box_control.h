#pragma once

#include "core/string.h"
#include "platform/window_handles.h"

#include <list>

namespace orvo {

/// The items of a combo box. Its window, while there is one, lists the same in the same order.
class ComboBoxControl {
public:
    ComboBoxControl() = default;
    ComboBoxControl(const ComboBoxControl&) = delete;
    ComboBoxControl& operator=(const ComboBoxControl&) = delete;

    /// No text is listed twice.
    void addItem(HWND window, const String& text);
    void removeItem(HWND window, const String& text);
    void clear(HWND window);
    /// A negative index selects nothing. False when the index lies behind the last item.
    bool select(HWND window, std::int32_t index) const;

    /// A string variable that holds the item, until the next call makes it hold another. Null when
    /// there is no such item.
    String** itemAt(Word index);
    /// Shows what a program has written into the item through that variable.
    void refreshItem(HWND window, Word index) const;

    Word itemCount() const { return items_.size(); }
    /// -1 when no item has the text.
    std::int32_t indexOf(const String& text) const;

private:
    using Items = std::list<String>;

    void erase(Items::iterator item);

    Items items_;
    String* currentItem_ = nullptr;
    /// Where the current item lives on when it is removed: the program may still refer to it.
    Items removed_;
};

} // namespace orvo

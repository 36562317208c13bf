#pragma once

#include "gui/control.h"

#include <span>
#include <vector>

namespace orvo {

/// Buttons never keep the keyboard focus. What a program and its user take for it is a mark, shown
/// by a bold and underlined caption, that Tab moves along the buttons that have a tab position.
class FocusMark {
public:
    struct TabStop {
        const Control* button;
        Byte position;
    };

    /// Positions count from 1. A stop that repeats one, or lies beyond their number, is left out.
    void setOrder(std::span<const TabStop> stops);

    /// Marks the first button that is enabled and visible.
    void markFirst();
    /// Marks the next such button and returns it. Without one, returns the button that lost the
    /// mark.
    const Control* nextFocus();
    /// A button without a tab position only takes the mark away.
    void moveTo(const Control& button);
    /// Null when no button carries the mark.
    const Control* marked() const { return marked_; }

private:
    using Buttons = std::vector<const Control*>;

    void mark(const Control* button);
    const Control* firstUsableFrom(Word start) const;

    Buttons order_;
    const Control* marked_ = nullptr;
    OwnedFont markFont_;
};

} // namespace orvo

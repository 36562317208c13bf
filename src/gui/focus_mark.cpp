#include "gui/focus_mark.h"

#include <algorithm>

namespace orvo {

void FocusMark::setOrder(std::span<const TabStop> stops) {
    for (Word position = 1; position <= stops.size(); ++position) {
        const auto stop = std::ranges::find(stops, position, &TabStop::position);
        if (stop != stops.end()) order_.push_back(stop->button);
    }
}

void FocusMark::markFirst() {
    mark(firstUsableFrom(0));
}

const Control* FocusMark::nextFocus() {
    const Control* previous = marked_;
    mark(firstUsableFrom(previous ? std::ranges::find(order_, previous) - order_.begin() + 1 : 0));
    return marked_ ? marked_ : previous;
}

void FocusMark::moveTo(const Control& button) {
    mark(std::ranges::find(order_, &button) != order_.end() ? &button : nullptr);
}

void FocusMark::mark(const Control* button) {
    if (marked_) setFont(marked_->window, marked_->font.get());
    marked_ = button;
    if (!button) return;
    markFont_ = deriveFont(button->font.get(), {.isBold = true, .isUnderlined = true});
    setFont(button->window, markFont_.get());
}

const Control* FocusMark::firstUsableFrom(Word start) const {
    for (Word step = 0; step < order_.size(); ++step) {
        const Control* button = order_[(start + step) % order_.size()];
        if (button->isVisible && button->isEnabled()) return button;
    }
    return nullptr;
}

} // namespace orvo

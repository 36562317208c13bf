#include "gui/button_group.h"

namespace orvo {

ButtonGroup::ButtonGroup(const Control& first, bool isChecked, bool isExclusive)
    : members_(&first, 1), isExclusive_(isExclusive) {
    setState(0, isChecked);
}

void ButtonGroup::addButton(bool isChecked) {
    members_ = {members_.data(), members_.size() + 1};
    setState(members_.size() - 1, isChecked);
}

bool ButtonGroup::isChecked(const Control& member) const {
    return numberOf(member) < checks_.size() && checks_[numberOf(member)];
}

void ButtonGroup::setChecked(const Control& member, bool isChecked) {
    if (isExclusive_) {
        if (!isChecked) return;
        for (const Control& other : members_)
            other.showCheck(false);
    }
    member.showCheck(isChecked);
    setState(numberOf(member), isChecked);
}

void ButtonGroup::showChecks() const {
    for (const Control& member : members_) {
        if (isChecked(member)) member.showCheck(true);
    }
}

void ButtonGroup::applyClick(const Control& member) {
    setState(numberOf(member), isExclusive_ || !isChecked(member));
}

void ButtonGroup::pressByReturn(const Control& member) {
    setChecked(member, isExclusive_ || !isChecked(member));
}

void ButtonGroup::setState(Word number, bool isChecked) {
    if (number >= checks_.size() || (isExclusive_ && !isChecked)) return;
    if (isExclusive_) checks_.reset();
    checks_[number] = isChecked;
}

} // namespace orvo

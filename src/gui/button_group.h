#pragma once

#include "gui/control.h"

#include <bitset>
#include <span>

namespace orvo {

/// Radio buttons or check boxes that follow each other in a dialog. Programs read their states
/// from here, and only the first eight have one.
class ButtonGroup {
public:
    ButtonGroup(const Control& first, bool isChecked, bool isExclusive);

    /// Takes in the control behind the last member.
    void addButton(bool isChecked);

    CommandId firstId() const { return members_.front().id; }
    bool holds(const Control& control) const { return numberOf(control) < members_.size(); }
    bool isChecked(const Control& member) const;

    /// In an exclusive group, a button loses its check only to another.
    void setChecked(const Control& member, bool isChecked);
    void showChecks() const;
    /// Follows the window, which a click changes by itself.
    void applyClick(const Control& member);
    void pressByReturn(const Control& member);

private:
    Word numberOf(const Control& control) const { return control.id - firstId(); }
    void setState(Word number, bool isChecked);

    std::span<const Control> members_;
    bool isExclusive_;
    std::bitset<8> checks_;
};

} // namespace orvo

// What a program does with the controls of a dialog.

#include "gui/dialog.h"

#include "platform/windowing.h"

#include <algorithm>

namespace orvo {
namespace {

bool hasCaptionForValue(ControlKind kind) {
    return kind == ControlKind::PushButton || kind == ControlKind::StaticText;
}

/// A variable of any other type is left as it is.
void storeInteger(Address variable, TypeCode type, std::int32_t value) {
    visitNumber(type, [&]<class Number>(Number) {
        if constexpr (std::integral<Number>) store(variable, static_cast<Number>(value));
    });
}

} // namespace

Control* Dialog::control(Word index) {
    return index - 1 < controls_.size() ? &controls_[index - 1] : nullptr;
}

const Control* Dialog::controlWithWindow(HWND window) const {
    const auto found = std::ranges::find(controls_, window, &Control::window);
    return window && found != controls_.end() ? &*found : nullptr;
}

bool Dialog::focusInEdit() const {
    const Control* focused = controlWithWindow(GetFocus());
    return focused && isEdit(focused->kind);
}

bool Dialog::writeControlValue(Control& control, const Byte* value, TypeCode type) {
    if (isCheckable(control.kind)) {
        if (ButtonGroup* group = groupOf(control)) group->setChecked(control, *value != 0);
    } else if (type == TypeCode::String) {
        const char* text = load<String*>(value)->cText();
        if (hasCaptionForValue(control.kind)) control.setText(text);
        if (isEdit(control.kind) && *text != '\0') control.setText((control.text() + text).c_str());
    } else if (control.comboBox && numberSize(type) != 0) {
        return control.comboBox->select(control.window, loadNumber<std::int16_t>(value, type));
    }
    return true;
}

void Dialog::readControlValue(const Control& control, Address value, TypeCode type) {
    using enum ControlKind;
    if (isCheckable(control.kind)) {
        const ButtonGroup* group = groupOf(control);
        *value = group && group->isChecked(control);
    } else if (control.kind == WindowlessValue || control.kind == OtherWindowlessValue) {
        storeInteger(value, type, 0);
    } else if (window_ && control.kind == ComboBox) {
        storeInteger(value, type, control.selection());
    } else if (window_ && type == TypeCode::String &&
               (hasCaptionForValue(control.kind) || isEdit(control.kind))) {
        *load<String*>(value) = control.text().c_str();
    }
}

void Dialog::toggleControlEnabled(const Control& control) const {
    // A disabled control would leave the focus nowhere, and the keyboard dead.
    if (control.hasKeyboardFocus()) SetFocus(window_);
    EnableWindow(control.window, !control.isEnabled());
}

void Dialog::focusControl(const Control& control) {
    if (isButton(control.kind)) {
        focusMark_.moveTo(control);
    } else {
        control.takeKeyboardFocus();
    }
}

bool Dialog::controlHasFocus(const Control& control) const {
    return isButton(control.kind) ? focusMark_.marked() == &control : control.hasKeyboardFocus();
}

ButtonGroup* Dialog::groupOf(const Control& control) {
    const auto holdsIt = [&](const ButtonGroup& group) { return group.holds(control); };
    const auto group = std::ranges::find_if(buttonGroups_, holdsIt);
    return group != buttonGroups_.end() ? &*group : nullptr;
}

} // namespace orvo

#pragma once

#include "core/word.h"

#include <array>
#include <string>

namespace orvo {

/// Any other kind has no window, but still takes up a control index.
enum class ControlKind : std::int16_t {
    Dialog = 0,
    PushButton = 1,
    GroupBox = 2,
    FirstRadioButton = 11,
    FirstCheckBox = 12,
    CheckBox = 13,
    RadioButton = 14,
    StaticText = 45,
    Edit = 50,
    MultiLineEdit = 51,
    WindowlessEdit = 52,
    ComboBox = 54,
    WindowlessValue = 60,
    OtherWindowlessValue = 62,
};

constexpr bool isCheckable(ControlKind kind) {
    return kind >= ControlKind::FirstRadioButton && kind <= ControlKind::RadioButton;
}

constexpr bool isButton(ControlKind kind) {
    return kind == ControlKind::PushButton || isCheckable(kind);
}

constexpr bool isEdit(ControlKind kind) {
    return kind >= ControlKind::Edit && kind <= ControlKind::WindowlessEdit;
}

/// The properties that mean something, by the order in which a program gives them.
enum class Property : Word {
    X = 1,
    Y = 2,
    Width = 3,
    Height = 4,
    StyleFlags = 5,
    PushButtonTabPosition = 6,
    Checked = 7,
    Editable = 7,
    CheckableTabPosition = 8,
    DigitsOnly = 14,
};

struct StyleFlags {
    static constexpr Word kBold = 1;
    static constexpr Word kItalic = 2;
    static constexpr Word kBlue = 4;
    static constexpr Word kGreen = 8;
    static constexpr Word kRed = 16;
};

/// What a program says about a dialog's window or one of its controls before they are built.
class ControlDefinition {
public:
    explicit ControlDefinition(ControlKind controlKind) : kind(controlKind) {}

    void addProperty(std::uint16_t value) {
        if (++counter_ <= properties_.size()) properties_[counter_ - 1] = value;
    }

    /// Only the ninth to the twelfth may be wide. They lie over the last eight narrow ones.
    void addWideProperty(Word value) {
        constexpr Word kFirst = 9;
        constexpr Word kLast = 12;
        if (++counter_ >= kFirst && counter_ <= kLast)
            store(&properties_[kFirst - 1 + 2 * (counter_ - kFirst)], value);
    }

    std::uint16_t operator[](Property property) const {
        return properties_[static_cast<Word>(property) - 1];
    }

    ControlKind kind;
    std::string text;

private:
    std::array<std::uint16_t, 16> properties_{};
    Word counter_ = 0;
};

} // namespace orvo

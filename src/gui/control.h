#pragma once

#include "gui/combo_box_control.h"
#include "gui/command_ids.h"
#include "gui/control_definition.h"
#include "gui/font.h"

namespace orvo {

/// One control of a dialog. Without a window, whatever needs one does nothing.
struct Control {
    bool isEnabled() const;
    bool hasKeyboardFocus() const;
    void takeKeyboardFocus() const;
    void toggleVisible();

    std::string text() const;
    void setText(const char* text) const;
    /// -1 when a combo box has no item selected.
    std::int32_t selection() const;
    void showCheck(bool isChecked) const;

    ControlKind kind{};
    CommandId id = 0;
    /// Null for a kind that has none, and once the dialog is closed.
    HWND window = nullptr;
    bool isVisible = true;
    Word styleFlags = 0;
    OwnedFont font;
    /// Null for any other kind.
    std::unique_ptr<ComboBoxControl> comboBox;
};

} // namespace orvo

// From a dialog's definitions to its windows.

#include "gui/dialog.h"

#include "gui/window_class.h"
#include "gui/window_failure.h"
#include "platform/windowing.h"

#include <optional>

namespace orvo {
namespace {

struct WindowShape {
    const char* className;
    DWORD style = 0;
    DWORD extendedStyle = 0;
};

constexpr WindowShape kDialogShape{kDialogClassName,
                                   WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                   WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT};

std::optional<WindowShape> shapeOf(const ControlDefinition& definition) {
    const auto edit = [&](DWORD style) {
        if (definition[Property::Editable] == 0) style |= ES_READONLY;
        return WindowShape{"Edit", style | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    };
    using enum ControlKind;
    switch (definition.kind) {
    case PushButton: return {{"Button", BS_PUSHBUTTON | BS_CENTER, WS_EX_CLIENTEDGE}};
    case GroupBox: return {{"Button", BS_GROUPBOX}};
    case FirstRadioButton: return {{"Button", WS_GROUP | BS_AUTORADIOBUTTON}};
    case FirstCheckBox: return {{"Button", WS_GROUP | BS_AUTOCHECKBOX}};
    case CheckBox: return {{"Button", BS_AUTOCHECKBOX}};
    case RadioButton: return {{"Button", BS_AUTORADIOBUTTON}};
    case StaticText: return {{"Static"}};
    case Edit: return edit(definition[Property::DigitsOnly] != 0 ? ES_NUMBER : 0);
    case MultiLineEdit: return edit(WS_VSCROLL | ES_WANTRETURN | ES_AUTOVSCROLL | ES_MULTILINE);
    case ComboBox: return {{"Combobox", CBS_DROPDOWN | CBS_AUTOHSCROLL}};
    default: return std::nullopt;
    }
}

HWND createWindow(const WindowShape& shape, const ControlDefinition& definition, const char* name,
                  HWND parent, HMENU menuOrId) {
    return CreateWindowExA(shape.extendedStyle, shape.className, name,
                           shape.style | (parent ? WS_CHILD | WS_VISIBLE : 0),
                           definition[Property::X], definition[Property::Y],
                           definition[Property::Width], definition[Property::Height], parent,
                           menuOrId, GetModuleHandleA(nullptr), nullptr);
}

void applyStyleFlags(Control& control, Word flags) {
    control.styleFlags = flags;
    const FontTraits traits{.isBold = (flags & StyleFlags::kBold) != 0,
                            .isItalic = (flags & StyleFlags::kItalic) != 0};
    if (!traits.isBold && !traits.isItalic) return;
    control.font = deriveFont(nullptr, traits);
    setFont(control.window, control.font.get());
}

/// 0 for a control that Tab passes by.
Word tabPositionOf(const ControlDefinition& definition) {
    if (isCheckable(definition.kind)) return definition[Property::CheckableTabPosition];
    return isButton(definition.kind) ? definition[Property::PushButtonTabPosition] : 0;
}

} // namespace

void Dialog::attachMenu(std::unique_ptr<Menu> menu) {
    menus_.emplace_back(std::move(menu))->build();
}

void Dialog::buildDialog(std::span<const ControlDefinition> definitions) {
    const Word controlCount = definitions.size() - 1;
    if (controlCount > ControlIdAllocator::kMostControls)
        throw WindowFailure{"Cannot create a dialog window: it has too many controls."};
    controls_.resize(controlCount);
    idBlock_ = ControlIdAllocator::newBlock(controlCount);

    window_ = createWindow(kDialogShape, definitions[0], definitions[0].text.c_str(), nullptr,
                           menu() ? menu()->barHandle() : nullptr);
    if (!window_ || !SetPropA(window_, kDialogClassName, this)) {
        throw WindowFailure{"Cannot create a dialog window: there is no display, "
                            "or the window class is not registered."};
    }
    postEvent(EventCode::Create, 0);

    std::vector<FocusMark::TabStop> tabStops;
    for (Word index = 1; index <= controlCount; ++index) {
        Control& built = *control(index);
        built.id = static_cast<CommandId>(idBlock_ + index);
        buildControl(built, definitions[index]);
        if (const Word position = tabPositionOf(definitions[index]))
            tabStops.push_back({&built, static_cast<Byte>(position)});
    }
    focusMark_.setOrder(tabStops);
}

void Dialog::buildControl(Control& control, const ControlDefinition& definition) {
    using enum ControlKind;
    const ControlKind kind = control.kind = definition.kind;
    const auto shape = shapeOf(definition);
    if (!shape) return;
    const bool hasCaption = !isEdit(kind) && kind != ComboBox;
    control.window =
        createWindow(*shape, definition, hasCaption ? definition.text.c_str() : nullptr, window_,
                     pointerFrom<HMENU__>(control.id));

    if (isButton(kind) || kind == StaticText)
        applyStyleFlags(control, definition[Property::StyleFlags]);
    const bool isChecked = definition[Property::Checked] != 0;
    if (kind == FirstRadioButton || kind == FirstCheckBox) {
        buttonGroups_.emplace_back(control, isChecked, kind == FirstRadioButton);
    } else if (isCheckable(kind) && !buttonGroups_.empty()) {
        buttonGroups_.back().addButton(isChecked);
    } else if (kind == ComboBox) {
        control.comboBox = std::make_unique<ComboBoxControl>();
    }
}

} // namespace orvo

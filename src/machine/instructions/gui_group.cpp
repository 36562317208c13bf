// The GUI group: dialogs, their controls and menus, and message boxes. Also the way into and out of
// a dialog's event handler.

#include "machine/instructions/instruction.h"

#include "gui/message_box.h"
#include "gui/window_class.h"
#include "machine/operators/text_rules.h"

namespace orvo {
namespace {

/// The third word of a dialog variable is the offset of its construction code.
constexpr Word kConstructionWord = 2;
constexpr Word kDialogVariableSize = 3 * kWordSize;

ControlDefinition& newest(std::vector<ControlDefinition>& definitions) {
    if (definitions.empty()) failCorrupt();
    return definitions.back();
}

Dialog& topDialog(ThreadRecord& thread) {
    return required(thread.dialogs.top());
}

Menu& menuUnderConstruction(ThreadRecord& thread) {
    return required(thread.dialogs.menu.get());
}

Menu& menuWithPopup(ThreadRecord& thread) {
    Menu& menu = menuUnderConstruction(thread);
    if (!menu.hasPopup()) failCorrupt();
    return menu;
}

std::vector<std::uint16_t> readMenuPath(OperandDecoder& code) {
    const auto count = code.read<std::int16_t>();
    if (count < 1) failCorrupt();
    std::vector<std::uint16_t> path(count);
    for (std::uint16_t& index : path)
        index = code.read<std::uint16_t>();
    return path;
}

bool isQuestion(ControlOperation operation) {
    using enum ControlOperation;
    return operation == IsVisible || operation == HasFocus || operation == IsEnabled;
}

/// How many bytes of its variable a control operation touches.
Word valueSize(ControlOperation operation, TypeCode type) {
    using enum ControlOperation;
    if (operation == PostEvent || operation == PostToParent || operation == CountItems ||
        operation == SetText || type == TypeCode::String)
        return kWordSize;
    return std::max<Word>(numberSize(type), 1);
}

bool usesControl(ControlOperation operation) {
    using enum ControlOperation;
    return (operation >= WriteValue && operation <= IsEnabled) || operation == CountItems;
}

/// False when the operation asks for an item that a combo box does not have.
bool operate(Dialog& dialog, Control& control, ControlOperation operation, Address value,
             TypeCode type) {
    using enum ControlOperation;
    ComboBoxControl* comboBox = control.comboBox.get();
    const bool isString = type == TypeCode::String;
    if (isString && (operation == WriteValue || operation == ReadValue)) stringIn(value);

    switch (operation) {
    case WriteValue: return dialog.writeControlValue(control, value, type);
    case ReadValue: dialog.readControlValue(control, value, type); break;
    case AddItem:
        if (comboBox && isString) comboBox->addItem(control.window, stringIn(value));
        break;
    case RemoveItem:
        if (comboBox && isString) comboBox->removeItem(control.window, stringIn(value));
        break;
    case SetText:
        if (numberSize(type) == 0 &&
            (isCheckable(control.kind) || isEdit(control.kind) || comboBox))
            control.setText(stringIn(value).cText());
        break;
    case ToggleVisible: control.toggleVisible(); break;
    case IsVisible: *value = control.isVisible; break;
    case HasFocus: *value = dialog.controlHasFocus(control); break;
    case ClearControl:
        if (static_cast<Clearing>(type) == Clearing::Text) control.setText("");
        if (static_cast<Clearing>(type) == Clearing::Items && comboBox)
            comboBox->clear(control.window);
        break;
    case ToggleEnabled: dialog.toggleControlEnabled(control); break;
    case GiveFocus: dialog.focusControl(control); break;
    case IsEnabled: *value = control.isEnabled(); break;
    case CountItems:
        if (comboBox) store(value, comboBox->itemCount());
        break;
    default: break;
    }
    return true;
}

/// The variable that holds an item of a combo box. Null when there is no such item.
String** comboItemAt(const Control* control, std::int32_t index) {
    if (!control || !control->comboBox) return nullptr;
    index = std::max(index, 0);
    String** item = control->comboBox->itemAt(index);
    if (item) control->comboBox->refreshItem(control->window, index);
    return item;
}

} // namespace

INSTRUCTION(GuiOp::StoreWord) {
    const Operand variable = code.readVariable();
    context.assign(variable, context.ulongRegister = code.read<Word>());
    context.usedSize += kWordSize;
}

INSTRUCTION(GuiOp::OpenDialog) {
    const auto [handler, variable] = code.readTwoVariables();
    const Word landing = code.readTarget();
    const auto entry = context.loadDestination<Word>(handler);
    const Address dialog = context.sourceAddress(variable, kDialogVariableSize);
    threadManager_.current().dialogs.openDialog(
        {wordOf(dialog), entry, landing, context.image.cursor()});
    threadManager_.lockSwitching();
    context.image.jumpTo(load<Word>(wordAt(dialog, kConstructionWord)));
}

INSTRUCTION(GuiOp::Define) {
    controlDefinitions_.emplace_back(code.read<ControlKind>());
}

INSTRUCTION(GuiOp::DefineText) {
    newest(controlDefinitions_).text = code.readText();
}

INSTRUCTION(GuiOp::DefineProperty) {
    newest(controlDefinitions_).addProperty(code.read<std::uint16_t>());
}

INSTRUCTION(GuiOp::DefineWideProperty) {
    newest(controlDefinitions_).addWideProperty(context.ulongRegister = code.read<Word>());
}

INSTRUCTION(GuiOp::BuildDialog) {
    Dialog& dialog = topDialog(threadManager_.current());
    if (controlDefinitions_.empty() || dialog.isBuilt()) failCorrupt();
    dialog.buildDialog(std::exchange(controlDefinitions_, {}));
    context.image.setCursor(dialog.links.returnPosition);
    threadManager_.unlockSwitching();
    threadManager_.waitForDialogEvent();
}

INSTRUCTION(GuiOp::CloseDialog) {
    const Address dialog = context.destinationAddress(code.readVariable(), 0);
    if (const DialogStack* dialogs = threadManager_.dialogsWithTop(wordOf(dialog)))
        dialogs->top()->close();
}

INSTRUCTION(GuiOp::ControlId) {
    const Operand variable = code.readVariable();
    const auto index = code.read<std::int16_t>();
    const Address id = context.destinationAddress(variable, sizeof(CommandId));
    const Control* control = topDialog(threadManager_.current()).control(index);
    if (!control) return context.raise(ExceptionCode::GuiIndexOutOfRange);
    store(id, control->id);
}

INSTRUCTION(GuiOp::UseControl) {
    const auto [variable, dialog] = code.readTwoVariables();
    const auto operation = code.read<ControlOperation>();
    const auto type = code.read<TypeCode>();
    const auto index = code.read<std::uint16_t>();
    const Address value = context.destinationAddress(variable, valueSize(operation, type));
    DialogStack* dialogs = threadManager_.dialogsWithTop(wordOf(context.sourceAddress(dialog, 0)));
    const auto eventCode = [&] {
        return static_cast<EventCode>(
            compareHandler_.enumValueOf(required(load<EnumValue*>(value))));
    };

    if (!dialogs) {
        if (isQuestion(operation)) *value = 0;
    } else if (operation == ControlOperation::PostEvent) {
        dialogs->top()->postEvent(eventCode());
    } else if (operation == ControlOperation::PostToParent) {
        dialogs->postEventToParentDialog(eventCode());
    } else if (usesControl(operation)) {
        Control* control = dialogs->top()->control(index);
        if (!control || !operate(*dialogs->top(), *control, operation, value, type))
            context.raise(ExceptionCode::GuiIndexOutOfRange);
    }
}

INSTRUCTION(GuiOp::ComboItem) {
    const Operand dialog = code.readVariable();
    const auto [key, result] = code.readTwoVariables();
    const auto type = code.read<TypeCode>();
    const auto access = code.read<ItemAccess>();
    const auto index = code.read<std::uint16_t>();
    const DialogStack* dialogs =
        threadManager_.dialogsWithTop(wordOf(context.destinationAddress(dialog, 0)));
    const Address keyVariable = context.destinationAddress(
        key, access == ItemAccess::IndexOf ? kWordSize : numberSize(type));
    const Control* control = dialogs ? dialogs->top()->control(index) : nullptr;

    if (access == ItemAccess::ItemAt) {
        // The slot itself: in a loop it still refers to the item of the last round.
        const Address slot = context.isCallerFrameMode
                                 ? context.callerAddress(result, kWordSize)
                                 : context.sourceBlockAddress(result, kWordSize);
        String** item = comboItemAt(control, loadNumber<std::int32_t>(keyVariable, type));
        if (!item) context.raise(ExceptionCode::GuiIndexOutOfRange);
        if (context.isExceptionActive()) return;
        store(slot, item);
        return context.references.addToHead(result.offset);
    }
    const Address position = context.sourceAddress(result, kWordSize);
    if (access != ItemAccess::IndexOf || !dialogs) return;
    if (!control) return context.raise(ExceptionCode::GuiIndexOutOfRange);
    if (control->comboBox) store(position, control->comboBox->indexOf(stringIn(keyVariable)));
}

INSTRUCTION(GuiOp::ShowMessageBox) {
    const auto [text, result] = code.readTwoVariables();
    const auto style = code.read<MessageBoxStyle>();
    const auto mode = code.read<Byte>();
    const String& message = context.destinationObject<String>(text);
    const Address answer = context.sourceAddress(result, sizeof(MessageBoxAnswer));
    store(answer, showMessageBox(message.cText(), style, mode));
}

INSTRUCTION(GuiOp::RegisterDialogClass) {
    registerDialogClass();
}

INSTRUCTION(GuiOp::UnregisterDialogClass) {
    unregisterDialogClass();
}

INSTRUCTION(GuiOp::NewMenu) {
    threadManager_.current().dialogs.menu = std::make_unique<Menu>();
}

INSTRUCTION(GuiOp::AddMenuPopup) {
    menuUnderConstruction(threadManager_.current()).addPopup(code.readText());
}

INSTRUCTION(GuiOp::AddMenuItem) {
    menuWithPopup(threadManager_.current()).addItem(code.readText());
}

INSTRUCTION(GuiOp::AddMenuSeparator) {
    menuWithPopup(threadManager_.current()).addSeparator();
}

INSTRUCTION(GuiOp::AddSubmenu) {
    if (!menuWithPopup(threadManager_.current()).moveSubmenu(code.readText())) failCorrupt();
}

INSTRUCTION(GuiOp::AttachMenu) {
    ThreadRecord& thread = threadManager_.current();
    if (!thread.dialogs.menu) failCorrupt();
    topDialog(thread).attachMenu(std::move(thread.dialogs.menu));
}

INSTRUCTION(GuiOp::MenuCommandId) {
    const Operand variable = code.readVariable();
    const auto path = readMenuPath(code);
    const Address id = context.destinationAddress(variable, sizeof(CommandId));
    if (Menu* menu = topDialog(threadManager_.current()).menu()) store(id, menu->commandIdOf(path));
}

INSTRUCTION(GuiOp::MenuItemState) {
    const auto [variable, dialog] = code.readTwoVariables();
    const auto stateCode = code.read<MenuStateCode>();
    const auto path = readMenuPath(code);
    const Address value = context.destinationAddress(variable, 1);
    const DialogStack* dialogs =
        threadManager_.dialogsWithTop(wordOf(context.sourceAddress(dialog, 0)));
    if (Menu* menu = dialogs ? dialogs->top()->menu() : nullptr)
        menu->itemState(path, stateCode, *value);
}

INSTRUCTION(GuiOp::ChangeMenuItemState) {
    const Operand variable = code.readVariable();
    const auto stateCode = code.read<MenuStateCode>();
    const auto path = readMenuPath(code);
    const Address dialog = context.destinationAddress(variable, 0);
    if (const DialogStack* dialogs = threadManager_.dialogsWithTop(wordOf(dialog)))
        dialogs->top()->changeMenuItemState(path, stateCode);
}

INSTRUCTION(GuiOp::SetContextWord) {
    code.read<std::uint16_t>();
}

INSTRUCTION(GuiOp::SkipText) {
    code.readText();
}

INSTRUCTION(GuiOp::SkipNumber) {
    code.read<std::uint16_t>();
}

INSTRUCTION(Opcode::Gui) {
    DISPATCH(GuiOp, ORVO_GUI_OPS, code.read<Byte>())
}

void Machine::dispatchPendingEvent() {
    constexpr Word kControlOffset = 8;
    constexpr Word kCodeOffset = 10;
    ThreadRecord& thread = threadManager_.current();
    ExecutionContext& context = *thread.context;
    const DialogLinks links = thread.dialogs.top()->links;

    // The handler's frame: room for a result, and references to the event and to the dialog.
    std::array<Byte, 3 * kWordSize> frame{};
    store(wordAt(frame.data(), 1), thread.eventArgumentBlock.data());
    store(wordAt(frame.data(), 2), links.id);
    try {
        context.enterFrameWithBlock(frame);
    } catch (const FrameOverflow&) {
        thread.dialogs.clear();
        throw;
    }
    context.references.addPending(kWordSize);
    context.references.addPending(2 * kWordSize);

    const DialogEvent event = thread.dialogs.top()->takeEvent();
    thread.eventArgumentBlock = {};
    store(&thread.eventArgumentBlock[kControlOffset], event.control);
    store(
        &thread.eventArgumentBlock[kCodeOffset],
        context.owned.own(std::make_unique<WordPair>(WordPair{static_cast<Word>(event.code), 0})));

    context.returnPositions.push(context.image.cursor());
    threadManager_.lockSwitching();
    context.enterCallScope(ScopeKind::Event, links.handlerFrame, thread.switchLocks);
    context.image.jumpTo(links.handlerEntry);
    debugger_.afterCall();
}

INSTRUCTION(Opcode::EndEvent) {
    context.image.setCursor(context.returnPositions.pop());
    context.leaveFrame();
    threadManager_.unlockSwitching();
    threadManager_.closeDialogs();
    checkStep();
}

} // namespace orvo

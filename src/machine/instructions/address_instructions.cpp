// Reference slots, and the address registers that lead to an element or a field.

#include "machine/instructions/instruction.h"

namespace orvo {
namespace {

void addToTop(ExecutionContext& context, Word distance) {
    Place& top = context.registers.top();
    top.address = displaced(top.address, distance);
}

/// Word `index` of the record that the top register points to.
template <class T>
T loadAtTop(ExecutionContext& context, Word index = 0) {
    const Address record = context.checked(context.registers.top(), (index + 1) * kWordSize);
    return load<T>(wordAt(record, index));
}

void applyPendingScale(ExecutionContext& context) {
    if (context.pendingScale != 0 && !context.registers.isEmpty())
        addToTop(context, context.pendingDistance());
}

ArrayDescriptor* enterArrayData(ExecutionContext& context) {
    ArrayDescriptor& array = required(loadAtTop<ArrayDescriptor*>(context));
    context.registers.top() = {array.data.get()};
    return &array;
}

template <class Selector>
void selectFromJumpTable(ExecutionContext& context, Selector select) {
    applyPendingScale(context);
    context.pendingScale = 0;
    const Word variable = select(required(loadAtTop<JumpTable*>(context)));
    context.registers.top() = {context.blockSlot(variable, 0), Place::Area::Block};
}

void bindReference(OperandDecoder& code, ExecutionContext& context, bool scales) {
    const auto [slot, target] = code.readTwoVariables();
    if (scales) applyPendingScale(context);
    context.assign(slot, context.sourceAddress(target, 1));
    context.addReference(slot);
}

struct RecordOperands {
    explicit RecordOperands(OperandDecoder& code)
        : record(code.readVariable()), pointer(code.readVariable()), offset(code.read<Word>()),
          clearsIndex(code.read<Byte>() != 0), index(code.readVariable()) {}

    Word size() const {
        return (clearsIndex || index.offset != 0 ? 3 : offset != 0 ? 2 : 1) * kWordSize;
    }

    Operand record;
    Operand pointer;
    Word offset;
    bool clearsIndex;
    Operand index;
};

/// Fills the words {pointer, offset, index}, and leaves alone those that the operands do not give.
void storeReferenceRecord(ExecutionContext& context, const RecordOperands& operands, Word distance,
                          Word extraOffset) {
    const auto pointer = context.loadSource<Word>(operands.pointer);
    const Address record = displaced(
        context.destinationAddress(operands.record, distance + operands.size()), distance);
    store(record, pointer);
    if (operands.index.offset != 0)
        store(wordAt(record, 2), context.loadDestination<Word>(operands.index));
    if (operands.clearsIndex) store(wordAt(record, 2), Word{0});
    if (operands.size() > kWordSize)
        store(wordAt(record, 1), operands.offset != 0 ? operands.offset + extraOffset : 0);
}

} // namespace

INSTRUCTION(Opcode::MarkReference) {
    context.references.addToHead(code.readVariable().offset);
}

INSTRUCTION(Opcode::DeclareReference) {
    bindReference(code, context, false);
    context.declare(kWordSize);
}

INSTRUCTION(Opcode::BindReference) {
    bindReference(code, context, true);
    context.usedSize += kWordSize;
}

INSTRUCTION(Opcode::TransferPendingPointer) {
    constexpr Byte kPointAt = 0;
    constexpr Byte kClear = 2;
    const Operand variable = code.readVariable();
    const auto mode = code.read<Byte>();
    if (mode == kPointAt) {
        context.pendingPointer = context.destinationAddress(variable, 0);
    } else if (mode == kClear) {
        context.pendingPointer = nullptr;
    } else {
        context.assign(variable, context.pendingPointer);
        context.references.addToHead(variable.offset);
    }
}

INSTRUCTION(Opcode::PassPendingPointer) {
    const Operand slot = code.readVariable();
    context.assign(slot, context.pendingPointer);
    context.references.addPending(slot.offset);
}

INSTRUCTION(Opcode::BindRecord) {
    const RecordOperands operands(code);
    context.scopes.addItem(operands.record.offset != 0 ? operands.record.offset
                                                       : context.ulongRegister);
    storeReferenceRecord(context, operands, context.pendingDistance(), 0);
    context.pendingScale = 0;
}

INSTRUCTION(Opcode::ReferenceRecord) {
    storeReferenceRecord(context, RecordOperands(code), 0, context.offsets.topOffset());
}

INSTRUCTION(Opcode::AddressOf) {
    context.pushAddressRegister(code.readVariable());
}

INSTRUCTION(Opcode::AddressCallerFrame) {
    context.registers.push(kCallerFrameKey, {context.topFrame().callerBase, Place::Area::Frames});
}

INSTRUCTION(Opcode::AddressField) {
    addToTop(context, code.read<std::uint16_t>());
}

INSTRUCTION(Opcode::AddressLinked) {
    const Word distance = code.read<Word>();
    const Word link = loadAtTop<Word>(context, 1);
    context.registers.top() = {displaced(context.registers.top().address, link + distance)};
}

INSTRUCTION(Opcode::AddressFollow) {
    context.registers.top() = {loadAtTop<Address>(context)};
}

INSTRUCTION(Opcode::AddressByCounter) {
    addToTop(context, code.read<std::uint16_t>() * context.loopCounters.top());
}

INSTRUCTION(Opcode::AddressByIndex) {
    const Operand index = code.readVariable();
    const auto type = code.read<TypeCode>();
    const auto size = code.read<std::uint16_t>();
    addToTop(context, sourceAsInt(context, index, type) * size);
}

INSTRUCTION(Opcode::SetPendingScale) {
    context.pendingScale = code.read<std::uint16_t>();
}

INSTRUCTION(Opcode::EnterArray) {
    context.registers.firstArray = enterArrayData(context);
}

INSTRUCTION(Opcode::EnterSecondArray) {
    context.registers.secondArray = enterArrayData(context);
}

INSTRUCTION(Opcode::AddressElement) {
    const Operand index = code.readVariable();
    const auto type = code.read<TypeCode>();
    const auto dimension = code.read<std::uint16_t>();
    const ArrayDescriptor& array = required(context.registers.firstArray);
    addToTop(context, array.elementOffset(sourceAsInt(context, index, type), dimension));
}

INSTRUCTION(Opcode::AddressCollectionElement) {
    const auto index = code.read<std::uint16_t>();
    const Address element = required(loadAtTop<ObjectArray*>(context, 1)).elementAt(index);
    context.registers.top() = {element};
    if (!element) context.raise(ExceptionCode::CollectionIndexOutOfRange);
}

INSTRUCTION(Opcode::SelectByIndex) {
    const auto index = code.read<std::int16_t>();
    selectFromJumpTable(context, [index](JumpTable& table) { return table.variableAt(index); });
}

INSTRUCTION(Opcode::SelectByKey) {
    const auto key = code.read<Word>();
    selectFromJumpTable(context, [key](JumpTable& table) { return table.variableForKey(key); });
}

INSTRUCTION(Opcode::PushOffsetBlock) {
    context.offsets.pushOffsetBlock(code.read<std::uint16_t>());
}

INSTRUCTION(Opcode::PopOffsetBlock) {
    context.offsets.popOffsetBlock();
}

INSTRUCTION(Opcode::AddToOffsetBlock) {
    context.offsets.addToBoth(code.read<std::uint16_t>());
}

INSTRUCTION(Opcode::AddToOffset) {
    context.offsets.addToOffset(code.read<std::uint16_t>());
}

INSTRUCTION(Opcode::SubtractFromOffset) {
    context.offsets.addToOffset(-code.read<std::uint16_t>());
}

INSTRUCTION(Opcode::PushZeroOffset) {
    context.offsets.pushZeroOffset();
}

INSTRUCTION(Opcode::PopOffset) {
    context.offsets.popOffset();
}

} // namespace orvo

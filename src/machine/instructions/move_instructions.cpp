// Values put into variables without a typed operator: constants, copies and byte order.

#include "machine/instructions/instruction.h"

namespace orvo {
namespace {

/// The bytes of a record behind its first word, which names its type.
Address destinationBody(ExecutionContext& context, Operand record, Word size) {
    return wordAt(context.destinationAddress(record, kWordSize + size), 1);
}

Address sourceBody(ExecutionContext& context, Operand record, Word size) {
    return wordAt(context.sourceAddress(record, kWordSize + size), 1);
}

void copyText(Address buffer, const String& text) {
    std::memmove(buffer, text.cText(), std::strlen(text.cText()) + 1);
}

void storePointerBytes(Address variable, Word size, const Byte* pointer) {
    std::memcpy(variable, static_cast<const void*>(&pointer), std::min(size, kWordSize));
}

} // namespace

INSTRUCTION(Opcode::LoadConstant) {
    const Operand variable = code.readVariable();
    const auto type = code.read<TypeCode>();
    // Copied as bytes: on its way through a floating-point register a NaN could change.
    const auto constant = context.image.readBytes(numberSize(type));
    std::ranges::copy(constant, context.destinationAddress(variable, constant.size()));
    if (type == TypeCode::ULong) context.ulongRegister = load<Word>(constant.data());
    context.declare(declaredSize(type));
}

INSTRUCTION(Opcode::LoadByte) {
    const Operand variable = code.readVariable();
    context.assign(variable, code.read<Byte>());
    context.declare(declaredSize(TypeCode::Char));
}

INSTRUCTION(Opcode::LoadWord) {
    const Operand variable = code.readVariable();
    context.assign(variable, context.ulongRegister = code.read<Word>());
    context.usedSize += kWordSize;
}

INSTRUCTION(Opcode::LoadPairWord) {
    const Operand variable = code.readVariable();
    context.assign(variable, context.ulongRegister = code.read<Word>());
    context.declare(sizeof(WordPair));
}

INSTRUCTION(Opcode::LoadString) {
    const Operand variable = code.readVariable();
    context.declareOwned(variable, std::make_unique<String>(code.readText().c_str()));
}

INSTRUCTION(Opcode::LoadEnum) {
    const Operand variable = code.readVariable();
    context.declareOwned(variable, std::make_unique<EnumValue>(code.read<EnumValue>()));
}

INSTRUCTION(Opcode::TakeAddress) {
    const auto [pointer, target] = code.readTwoVariables();
    context.assign(pointer, context.sourceAddress(target, 1));
}

INSTRUCTION(Opcode::Clear) {
    const Operand variable = code.readVariable();
    const auto type = code.read<TypeCode>();
    const Word size = type == TypeCode::Pointer ? kWordSize : plainSize(type);
    std::fill_n(context.destinationAddress(variable, size), size, 0);
}

INSTRUCTION(Opcode::TestPointer) {
    const auto [result, pointer] = code.readTwoVariables();
    context.assign<Byte>(result, context.loadSource<Word>(pointer) != 0);
}

INSTRUCTION(Opcode::StepPointer) {
    const auto [pointer, count] = code.readTwoVariables();
    const bool backwards = code.read<Byte>() != 0;
    const Word size = code.read<std::int16_t>();
    const Word distance = context.loadSource<Word>(count) * size;
    const Address variable = context.destinationAddress(pointer, kWordSize);
    store(variable, load<Word>(variable) + (backwards ? -distance : distance));
}

INSTRUCTION(Opcode::Copy) {
    const auto [to, from] = code.readTwoVariables();
    const Word size = readSize(code);
    const auto kind = code.read<CopyKind>();
    const Address destination =
        context.destinationAddress(to, kind == CopyKind::IntoCharBuffer ? kWordSize : size);
    switch (kind) {
    case CopyKind::SourceAddress:
    case CopyKind::SourceAddressToo:
        return storePointerBytes(destination, size, context.sourceAddress(from, 1));
    case CopyKind::NewCharBuffer: {
        const String& text = context.sourceObject<String>(from);
        const Address buffer = allocateBlock(text.length() + 1);
        if (buffer) copyText(buffer, text);
        return storePointerBytes(destination, size, buffer);
    }
    case CopyKind::IntoCharBuffer: {
        // The buffer is a character array like any other.
        const Address buffer = &required(load<Address>(destination));
        const String& text = context.sourceObject<String>(from);
        return storeCharacters(buffer, text.cText(), context.characterRoom(buffer));
    }
    case CopyKind::ReturnedBlock:
        context.references.addBelowHead(to.offset);
        std::memmove(destination, context.sourceBlockAddress(from, size), size);
        return;
    default: std::memmove(destination, context.sourceAddress(from, size), size);
    }
}

INSTRUCTION(Opcode::Replicate) {
    const Operand array = code.readVariable();
    const Word copies = std::max(code.read<std::int32_t>(), 0);
    const auto size = code.read<Word>();
    const std::uint64_t total = std::uint64_t{copies + 1} * size;
    if (total > std::numeric_limits<std::int32_t>::max()) failCorrupt();
    const Address first = context.destinationAddress(array, static_cast<Word>(total));
    for (Word offset = size; offset < total; offset += size)
        std::memcpy(first + offset, first, size);
}

INSTRUCTION(Opcode::CopyBody) {
    const auto [to, from] = code.readTwoVariables();
    const Word size = readSize(code);
    const Address destination = destinationBody(context, to, size);
    std::memmove(destination, sourceBody(context, from, size), size);
}

INSTRUCTION(Opcode::CompareBodies) {
    const auto [first, second, result] = code.readThreeVariables();
    const Word size = readSize(code);
    const bool wantsEqual = code.read<Byte>() == 0;
    const Address left = destinationBody(context, first, size);
    const bool isEqual = std::memcmp(left, sourceBody(context, second, size), size) == 0;
    context.assign<Byte>(result, isEqual == wantsEqual);
}

INSTRUCTION(Opcode::SwapBytes) {
    const Operand variable = code.readVariable();
    const Word size = numberSize(code.read<TypeCode>());
    const Address value = context.destinationAddress(variable, size);
    std::reverse(value, value + size);
}

INSTRUCTION(Opcode::SwapSecondWord) {
    const Address word = destinationBody(context, code.readVariable(), kWordSize);
    std::reverse(word, word + kWordSize);
}

} // namespace orvo

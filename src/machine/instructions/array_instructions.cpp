// Arrays, collections and jump tables.

#include "machine/instructions/objects.h"

namespace orvo {
namespace {

/// Calls `visit` with the address of each element, of which it may touch `size` bytes.
template <class Visitor>
void forEachElement(const ArrayDescriptor& array, Word size, Visitor visit) {
    if (array.elementCount != 0 && size > array.elementSize) failCorrupt();
    for (Word index = 0; index < array.elementCount; ++index)
        visit(array.element(index));
}

/// How many bytes of each element CopyArray writes.
Word copiedSize(TypeCode type, Byte extraWords) {
    switch (type) {
    case TypeCode::Structure: return (extraWords == 2 ? 3 : extraWords != 0 ? 2 : 1) * kWordSize;
    case TypeCode::String:
    case TypeCode::Enumeration: return kWordSize;
    case TypeCode::OneByte: return 1;
    default: return numberSize(type);
    }
}

} // namespace

INSTRUCTION(Opcode::NewArray) {
    const Operand variable = code.readVariable();
    const bool isOwned = code.read<Byte>() == 0;
    const auto elementSize = code.read<Word>();
    auto array = ArrayDescriptor::create(elementSize, readDimensions(code, context));
    const Address pointer = context.destinationAddress(variable, kWordSize);
    store(pointer, isOwned ? context.owned.own(std::move(array)) : array.release());
    context.usedSize += kWordSize;
}

INSTRUCTION(Opcode::FillArrayWithNew) {
    const Operand array = code.readVariable();
    const bool isEnumeration = code.read<TypeCode>() == TypeCode::Enumeration;
    const auto enumType = code.read<Word>();
    const bool isOwned = code.read<Byte>() != 0;
    forEachElement(
        context.destinationObject<ArrayDescriptor>(array), kWordSize, [&](Address element) {
            if (!isOwned) return store(element, newValue(isEnumeration, enumType));
            if (!isEnumeration)
                return store(element, context.owned.own(std::make_unique<String>()));
            store(element, context.owned.own(std::make_unique<EnumValue>(EnumValue{0, enumType})));
        });
}

INSTRUCTION(Opcode::FillArray) {
    const auto [array, first] = code.readTwoVariables();
    const auto second = code.read<Word>();
    code.read<Byte>();
    const auto& descriptor = context.destinationObject<ArrayDescriptor>(array);
    const WordPair words{context.loadSource<Word>(first), second};
    const Word size = second != 0 ? sizeof words : kWordSize;
    forEachElement(descriptor, size, [&](Address element) { std::memcpy(element, &words, size); });
}

INSTRUCTION(Opcode::CopyArray) {
    const auto [original, variable] = code.readTwoVariables();
    const auto type = code.read<TypeCode>();
    const Word size = copiedSize(type, code.read<Byte>());
    context.destinationAddress(original, 0); // takes its address register
    const Address pointer = context.sourceAddress(variable, kWordSize);

    const ArrayDescriptor& array = required(context.registers.secondArray);
    auto copy = array.emptyCopy();
    if (!copy) return store(pointer, copy.get());
    forEachElement(array, size, [&](Address element) {
        const Address target = copy->data.get() + (element - array.data.get());
        if (type == TypeCode::String) {
            store(target, new String(stringIn(element)));
        } else if (type == TypeCode::Enumeration) {
            store(target, new EnumValue(required(load<EnumValue*>(element))));
        } else {
            std::memcpy(target, element, size);
        }
    });
    store(pointer, copy.release());
}

INSTRUCTION(Opcode::CompareArrays) {
    const auto [first, second, result] = code.readThreeVariables();
    context.destinationAddress(first, 0); // each takes its address register
    context.sourceAddress(second, 0);
    const AddressRegisters& registers = context.registers;
    context.assign<Byte>(result, required(registers.firstArray) == required(registers.secondArray));
}

INSTRUCTION(Opcode::StartArrayLoop) {
    context.destinationAddress(code.readVariable(), 0); // takes its address register
    context.loopCounters.push(required(context.registers.firstArray).elementCount - 1);
}

INSTRUCTION(Opcode::ArrayDimension) {
    const auto [array, index] = code.readTwoVariables();
    const auto type = code.read<TypeCode>();
    const Operand result = code.readVariable();
    context.destinationAddress(array, 0); // takes its address register
    const Word dimension = sourceAsInt(context, index, type);
    const Word size = required(context.registers.firstArray).dimension(dimension);
    store(context.sourceAddress(result, kWordSize), size);
}

INSTRUCTION(Opcode::FreeElements) {
    const Operand variable = code.readVariable();
    const auto type = code.read<TypeCode>();
    const Address cell = &context.destinationObject<Byte>(variable);
    required(load<ArrayDescriptor*>(cell)).releaseElements(type);
}

INSTRUCTION(Opcode::NewCollection) {
    const Operand variable = code.readVariable();
    const auto slots = code.read<std::uint16_t>();
    const auto indexType = code.read<Word>();
    const Address collection = context.destinationAddress(variable, kCollectionSize);
    store(wordAt(collection, 1), new ObjectArray(slots));
    store(wordAt(collection, 2), new EnumValue{0, indexType});
}

INSTRUCTION(Opcode::SetCollectionElement) {
    const auto [collection, element] = code.readTwoVariables();
    const auto index = code.read<std::uint16_t>();
    ObjectArray& slots = required(collectionSlots(context, collection));
    slots.setElement(index, context.loadSource<Address>(element));
}

INSTRUCTION(Opcode::CollectionIndex) {
    const auto [collection, index] = code.readTwoVariables();
    const auto value =
        load<Word>(wordAt(context.destinationAddress(collection, kCollectionSize), 2));
    store(context.sourceAddress(index, kWordSize), value);
}

INSTRUCTION(Opcode::NewJumpTable) {
    const Operand variable = code.readVariable();
    const auto count = code.read<std::int16_t>();
    if (count < 0) failCorrupt();
    auto& tables = context.memory().jumpTables;
    context.jumpTableUnderConstruction =
        tables.emplace_back(std::make_unique<JumpTable>(count)).get();
    context.assign(variable, context.jumpTableUnderConstruction);
    context.usedSize += kWordSize;
}

INSTRUCTION(Opcode::AddJumpEntry) {
    const Operand variable = code.readVariable();
    code.readTarget(); // nothing jumps there
    required(context.jumpTableUnderConstruction).setEntry({variable.offset, code.read<Word>()});
}

} // namespace orvo

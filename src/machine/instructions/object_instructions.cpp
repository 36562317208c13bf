// The heap objects that a program creates and deletes itself. An object for which there is no room
// leaves a null pointer.

#include "machine/instructions/objects.h"

namespace orvo {
namespace {

/// How New fills each object that it creates.
struct Initializer {
    bool has(Byte flag) const { return (flags & flag) != 0; }

    /// How many bytes of the object it writes.
    Word size() const {
        if (has(NewFlags::kValueCell)) return kWordSize;
        if (hasTypeWord && has(NewFlags::kClearThirdWord)) return 3 * kWordSize;
        return ((hasTypeWord ? 1 : 0) + (word != 0 ? 1 : 0)) * kWordSize;
    }

    /// The object is zeroed, which also takes care of the third word.
    void apply(Address object) const {
        if (has(NewFlags::kValueCell))
            return store(object, newValue(has(NewFlags::kEnumeration), word));
        if (hasTypeWord) store(object, typeWord);
        if (word != 0) store(wordAt(object, hasTypeWord ? 1 : 0), word);
    }

    /// Each element is filled as a single object would be: a type word of 0 still moves the
    /// instruction's word to the second word.
    void applyToElements(Address data, Word dataSize, Word count, Word elementSize) const {
        if (count != 0 && std::uint64_t{count - 1} * elementSize + size() > dataSize) failCorrupt();
        for (Word index = 0; index < count; ++index)
            apply(data + index * elementSize);
    }

    /// Whether an array's elements are filled at all.
    bool fillsElements() const { return hasTypeWord || has(NewFlags::kValueCell); }

    Byte flags;
    Word word;
    bool hasTypeWord;
    Word typeWord = 0;
};

OwnedBlock newObject(Word size, const Initializer& initializer) {
    const bool isCell = initializer.has(NewFlags::kValueCell);
    OwnedBlock object(allocateBlock(isCell ? kWordSize : std::max(size, initializer.size())));
    if (object) initializer.apply(object.get());
    return object;
}

/// The number of elements is the top loop counter, which this uses up.
OwnedBlock newFlatArray(Word size, Word elementSize, const Initializer& initializer,
                        ExecutionContext& context) {
    const Word count = std::max(static_cast<std::int32_t>(context.loopCounters.pop()), 0);
    OwnedBlock data(allocateBlock(size));
    if (data && initializer.fillsElements())
        initializer.applyToElements(data.get(), size, count, elementSize);
    return data;
}

/// A cell that points to the array's descriptor.
OwnedBlock newArrayCell(std::vector<Word> dimensions, Word elementSize,
                        const Initializer& initializer) {
    auto array = ArrayDescriptor::create(elementSize, std::move(dimensions));
    OwnedBlock cell(array ? allocateBlock(kWordSize) : nullptr);
    if (!cell) return cell;
    if (initializer.fillsElements()) {
        const Word count = array->elementCount;
        initializer.applyToElements(array->data.get(), count * elementSize, count, elementSize);
    }
    store(cell.get(), array.release());
    return cell;
}

/// What the leak records know an object by: an array by its descriptor, and not by its cell.
const void* leakKey(const OwnedBlock& object, bool isArrayCell) {
    return isArrayCell ? load<const void*>(object.get()) : object.get();
}

void deleteValue(TypeCode type, const Byte* variable) {
    if (type == TypeCode::Array) delete load<ArrayDescriptor*>(variable);
    if (type == TypeCode::String) delete load<String*>(variable);
    if (type == TypeCode::Enumeration) delete load<EnumValue*>(variable);
}

} // namespace

INSTRUCTION(Opcode::NewValue) {
    const Operand variable = code.readVariable();
    const bool isEnumeration = code.read<TypeCode>() == TypeCode::Enumeration;
    const auto enumType = code.read<Word>();
    const Address pointer = context.destinationAddress(variable, kWordSize);
    store(pointer, newValue(isEnumeration, enumType));
}

INSTRUCTION(Opcode::FreeValue) {
    const Operand variable = code.readVariable();
    const auto type = code.read<TypeCode>();
    if (context.pendingScale != 0 && (type == TypeCode::String || type == TypeCode::Enumeration)) {
        if (Place* first = context.registers.first())
            first->address = displaced(first->address, context.pendingDistance());
        context.pendingScale = 0;
    }
    deleteValue(type, context.destinationAddress(variable, kWordSize));
}

INSTRUCTION(Opcode::New) {
    const auto [variable, typeVariable] = code.readTwoVariables();
    const auto word = code.read<Word>();
    Initializer initializer{code.read<Byte>(), word, typeVariable.offset != 0};
    const bool isArray = initializer.has(NewFlags::kArray);
    const bool hasDimensions = isArray && initializer.has(NewFlags::kDimensions);
    const Word elementSize = isArray ? code.read<std::uint16_t>() : 0;
    const Word size = hasDimensions ? 0 : code.read<Word>();
    auto dimensions = hasDimensions ? readDimensions(code, context) : std::vector<Word>();

    const Address pointer = context.destinationAddress(variable, kWordSize);
    if (initializer.hasTypeWord) initializer.typeWord = context.loadSource<Word>(typeVariable);
    OwnedBlock object = hasDimensions
                            ? newArrayCell(std::move(dimensions), elementSize, initializer)
                        : isArray ? newFlatArray(size, elementSize, initializer, context)
                                  : newObject(size, initializer);
    if (object) debugger_.recordAllocation(leakKey(object, hasDimensions));
    store(pointer, object.release());
}

INSTRUCTION(Opcode::Delete) {
    const Operand variable = code.readVariable();
    const auto type = code.read<TypeCode>();
    if (type != TypeCode::Collection) {
        const OwnedBlock object(context.loadDestination<Address>(variable));
        if (!object) return;
        debugger_.recordRelease(leakKey(object, type == TypeCode::Array));
        return deleteValue(type, object.get());
    }
    const std::unique_ptr<ObjectArray> slots(collectionSlots(context, variable));
    for (Word index = slots ? slots->count() : 0; index-- != 0;) {
        const OwnedBlock element(slots->elementAt(index));
        if (!element) return context.raise(ExceptionCode::CollectionIndexOutOfRange);
        debugger_.recordRelease(element.get());
    }
}

} // namespace orvo

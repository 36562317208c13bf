// What the object and the array instructions share.
#pragma once

#include "machine/instructions/instruction.h"

namespace orvo {

/// A collection is three words: its type, its ObjectArray and its index.
constexpr Word kCollectionSize = 3 * kWordSize;

inline ObjectArray* collectionSlots(ExecutionContext& context, Operand collection) {
    return load<ObjectArray*>(wordAt(context.destinationAddress(collection, 2 * kWordSize), 1));
}

/// A new empty string or enumeration value, which the program owns.
inline void* newValue(bool isEnumeration, Word enumType) {
    if (isEnumeration) return new EnumValue{0, enumType};
    return new String;
}

/// Reads a count and that many (variable, type) pairs, the last operands of their instruction.
inline std::vector<Word> readDimensions(OperandDecoder& code, ExecutionContext& context) {
    std::vector<std::pair<Operand, TypeCode>> operands;
    for (auto left = code.read<std::int16_t>(); left > 0; --left)
        operands.push_back({code.readVariable(), code.read<TypeCode>()});

    std::vector<Word> dimensions;
    dimensions.reserve(operands.size());
    for (const auto& [variable, type] : operands)
        dimensions.push_back(destinationAsInt(context, variable, type));
    return dimensions;
}

} // namespace orvo

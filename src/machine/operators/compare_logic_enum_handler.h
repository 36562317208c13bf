#pragma once

#include "core/block.h"
#include "core/row_table.h"
#include "core/type_codes.h"

#include <compare>

namespace orvo {

/// Keeps the enumeration types of a run, and so can compare any two values.
class CompareLogicEnumHandler {
public:
    /// A type's constants are those of its base (0: none), then `numbers`.
    void defineEnumType(Word type, Word base, std::span<const std::int32_t> numbers) {
        enumTypes_.addRow(type, base, numbers);
    }

    /// The number that a value stands for.
    std::int32_t enumValueOf(const EnumValue& value) const {
        return enumTypes_.at(value.second, static_cast<std::int32_t>(value.first));
    }

    /// Mode 1: whether `code` is at least the constant; 2: at most; any other: equal.
    bool matchExceptionCode(std::int32_t code, Byte mode, const EnumValue& constant) const;

    /// Enumeration values by their numbers, texts by their characters, two text pointers by their
    /// addresses, and the rest as doubles, where what is no number counts as 0.
    std::partial_ordering compare(const Byte* first, const Byte* second, Conversion types) const;

private:
    RowTable enumTypes_;
};

} // namespace orvo

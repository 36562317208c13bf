// A program's values as the texts that a database takes and gives.
#pragma once

#include "core/type_codes.h"

#include <string>

namespace orvo {

/// Parameters and columns are strings or numbers.
inline bool isDatabaseType(TypeCode type) {
    return type == TypeCode::String || numberSize(type) != 0;
}

/// A number's text, or a string as a double-quoted literal. Empty for any other type.
std::string parameterText(const Byte* variable, TypeCode type);

/// An integer keeps the low bits of the number that `text` begins with. Other types than strings
/// and numbers are left as they are.
void storeColumn(const std::string& text, Address variable, TypeCode type);

/// Removes the digits that `text` begins with and returns their value: 0 when there are none, and
/// the largest there is when it does not fit.
std::uint64_t takeDigits(std::string_view& text);

/// The low bits of an optional sign and the digits behind it.
Word leadingInteger(std::string_view text);

} // namespace orvo

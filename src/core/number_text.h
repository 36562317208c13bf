// Numbers as text and text as numbers, the same on every platform.
#pragma once

#include "core/type_codes.h"

#include <iosfwd>
#include <string>

namespace orvo {

/// The language's 7-digit text: "5.", "0.5", "1234567", "5.e-002", "1.234568e+007".
std::string floatingText(double value);

/// The number at `variable` in decimal, or in the 7-digit text. Empty when `type` is no number.
std::string numberText(const Byte* variable, TypeCode type);

/// Stores the number that `text` begins with, 0 when there is none, in the width of `type`.
void parseNumber(const char* text, Address variable, TypeCode type);

/// Writes a number as the console and files show it: a char as its character, a floating-point
/// number with 6 digits. Nothing when `type` is no number.
void writeNumber(std::ostream& stream, const Byte* variable, TypeCode type);

} // namespace orvo

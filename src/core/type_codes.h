// The two numberings of the value types, and the C++ type that stands for each number type.
#pragma once

#include "core/word.h"

#include <concepts>
#include <type_traits>

namespace orvo {

/// Names the type of one value that is moved, created or changed in place.
enum class TypeCode : Byte {
    Structure = 5,
    Array = 6,
    String = 7,
    FourBytes = 8,
    OneByte = 9,
    Char = 10,
    Short = 11,
    Int = 12,
    Long = 13,
    Float = 14,
    Double = 15,
    UChar = 16,
    UShort = 17,
    UInt = 18,
    ULong = 19,
    Enumeration = 23,
    Collection = 25,
    Pointer = 27,
    WhiteSpace = 32, ///< files only: a read skips it
    RawByte = 64,    ///< files only: a write puts it unformatted
};

/// A type code whose bit 7 gives the direction of a transfer.
struct Transfer {
    Byte code;

    TypeCode type() const { return static_cast<TypeCode>(code & 0x7F); }
    bool isOutput() const { return (code & 0x80) != 0; }
};

/// Names the type of one operand of a typed operator.
enum class ConversionCode : Byte {
    Char = 0,
    UChar = 1,
    Short = 2,
    UShort = 3,
    Int = 4,
    UInt = 5,
    EnumConstant = 6, ///< compares like Enumeration, but cannot be assigned
    Long = 8,
    ULong = 9,
    Float = 10,
    Enumeration = 11,
    Double = 12,
    CharArray = 13,
    String = 14,
    TextPointer = 15,
};

/// The types of both operands of a typed operator, in one byte.
struct Conversion {
    Byte code;

    ConversionCode first() const { return static_cast<ConversionCode>(code >> 4); }
    ConversionCode second() const { return static_cast<ConversionCode>(code & 15); }
};

/// Calls `visit` with a zero of the number type that `code` names; false when it names none.
template <class Visitor>
bool visitNumber(ConversionCode code, Visitor&& visit) {
    using enum ConversionCode;
    switch (code) {
    case Char: return visit(std::int8_t{}), true;
    case UChar: return visit(std::uint8_t{}), true;
    case Short: return visit(std::int16_t{}), true;
    case UShort: return visit(std::uint16_t{}), true;
    case Int:
    case Long: return visit(std::int32_t{}), true;
    case UInt:
    case ULong: return visit(std::uint32_t{}), true;
    case Float: return visit(float{}), true;
    case Double: return visit(double{}), true;
    default: return false;
    }
}

/// The same number type in the other numbering. Anything else becomes a code that is no number.
constexpr ConversionCode conversionCodeOf(TypeCode type) {
    switch (type) {
    case TypeCode::Char: return ConversionCode::Char;
    case TypeCode::UChar: return ConversionCode::UChar;
    case TypeCode::Short: return ConversionCode::Short;
    case TypeCode::UShort: return ConversionCode::UShort;
    case TypeCode::Int: return ConversionCode::Int;
    case TypeCode::UInt: return ConversionCode::UInt;
    case TypeCode::Long: return ConversionCode::Long;
    case TypeCode::ULong: return ConversionCode::ULong;
    case TypeCode::Float: return ConversionCode::Float;
    case TypeCode::Double: return ConversionCode::Double;
    case TypeCode::Enumeration: return ConversionCode::Enumeration;
    default: return ConversionCode::String;
    }
}

template <class Visitor>
bool visitNumber(TypeCode type, Visitor&& visit) {
    return visitNumber(conversionCodeOf(type), visit);
}

/// The width of a number type in either numbering; 0 for any other type.
template <class Code>
Word numberSize(Code code) {
    Word size = 0;
    visitNumber(code, [&](auto zero) { size = sizeof zero; });
    return size;
}

/// How much of its frame a declared number takes: a char takes two bytes.
inline Word declaredSize(TypeCode type) {
    const Word size = numberSize(type);
    return size == 1 ? 2 : size;
}

/// The width of the types that are copied as they are: the numbers, FourBytes and OneByte.
inline Word plainSize(TypeCode type) {
    if (type == TypeCode::FourBytes) return 4;
    return type == TypeCode::OneByte ? 1 : numberSize(type);
}

/// The language's one conversion between number types. A fraction is cut off through a signed
/// 64-bit integer, of which an integer keeps the low bits; what does not fit 64 bits gives 0.
template <class To, class From>
To convertNumber(From value) {
    if constexpr (std::integral<To> && std::floating_point<From>) {
        // The processor converts to 32 bits much faster than to 64.
        if (value > -2e9 && value < 2e9) return static_cast<To>(static_cast<std::int32_t>(value));
        constexpr double kLimit = 9223372036854775808.0;
        const bool fits = value >= -kLimit && value < kLimit;
        return fits ? static_cast<To>(static_cast<std::int64_t>(value)) : To{};
    } else {
        return static_cast<To>(value);
    }
}

/// The number of type `code` at `variable`, converted; 0 when `code` names no number type.
template <class To, class Code>
To loadNumber(const Byte* variable, Code code) {
    To value{};
    visitNumber(code, [&]<class From>(From) { value = convertNumber<To>(load<From>(variable)); });
    return value;
}

} // namespace orvo

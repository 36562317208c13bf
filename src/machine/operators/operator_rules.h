// What each typed operator computes, for two values of one type. A rule takes the types that its
// operator accepts, and gives no value when it divides by zero.
#pragma once

#include "core/type_codes.h"

#include <functional>
#include <optional>

namespace orvo {

/// Integers are computed without a sign and in 32 bits, where they wrap instead of overflowing.
template <class T>
using Wrapping = std::conditional_t<std::integral<T>, Word, T>;

template <class Operation>
constexpr auto wrappingRule = []<class T>(T left, T right) {
    return static_cast<T>(
        Operation{}(static_cast<Wrapping<T>>(left), static_cast<Wrapping<T>>(right)));
};

template <class Operation>
constexpr auto bitwiseRule =
    []<std::integral T>(T left, T right) { return static_cast<T>(Operation{}(left, right)); };

struct ArithmeticAssignHandler {
    static constexpr auto addAssign = wrappingRule<std::plus<>>;
    static constexpr auto subtractAssign = wrappingRule<std::minus<>>;
    static constexpr auto multiplyAssign = wrappingRule<std::multiplies<>>;

    static constexpr auto divideAssign = []<class T>(T left, T right) -> std::optional<T> {
        if (right == 0) return std::nullopt;
        // The processor traps on the least integer divided by -1.
        if constexpr (std::signed_integral<T>) {
            if (right == -1) return static_cast<T>(-static_cast<Word>(left));
        }
        return static_cast<T>(left / right);
    };
};

struct CastModPowHandler {
    static constexpr auto convertAssign = []<class T>(T, T right) { return right; };

    static constexpr auto remainderAssign = []<std::integral T>(T left,
                                                                T right) -> std::optional<T> {
        if (right == 0) return std::nullopt;
        if constexpr (std::signed_integral<T>) {
            if (right == -1) return T{};
        }
        return static_cast<T>(left % right);
    };
};

struct BitwiseAssignHandler {
    static constexpr auto orAssign = bitwiseRule<std::bit_or<>>;
    static constexpr auto andAssign = bitwiseRule<std::bit_and<>>;
    static constexpr auto xorAssign = bitwiseRule<std::bit_xor<>>;
};

struct ShiftAssignHandler {
    static constexpr auto shiftLeftAssign = []<std::integral T>(T value, T count) {
        return static_cast<T>(static_cast<Word>(value) << (count & 31));
    };
    static constexpr auto shiftRightAssign = []<std::integral T>(T value, T count) {
        return static_cast<T>(value >> (count & 31));
    };
};

struct IncDecNotHandler {
    static constexpr auto complement = []<std::integral T>(T, T value) {
        return static_cast<T>(~value);
    };
};

/// The logical operators work on the bits of two bytes, and give 0 or 1.
struct LogicRules {
    static constexpr auto logicalNot = [](Byte, Byte right) -> Byte { return right == 0; };
    static constexpr auto logicalXor = [](Byte left, Byte right) -> Byte { return left != right; };
    static constexpr auto logicalOr = [](Byte left, Byte right) -> Byte {
        return (left | right) != 0;
    };
    static constexpr auto logicalAnd = [](Byte left, Byte right) -> Byte {
        return (left & right) != 0;
    };
};

/// Whether `rule` takes the type that `code` names.
template <class Rule, class Code>
bool accepts(Rule, Code code) {
    bool isAccepted = false;
    visitNumber(code, [&]<class T>(T) { isAccepted = std::invocable<Rule, T, T>; });
    return isAccepted;
}

/// `destination := rule(destination, right)`. False, with nothing stored, for a division by zero.
template <class T, class Rule>
bool applyRule(Rule rule, Address destination, T right) {
    const std::optional<T> result = rule(load<T>(destination), right);
    if (result) store(destination, *result);
    return result.has_value();
}

/// The same for types known at run time: the source is first converted to the destination's type.
/// A pair of types that the rule does not take changes nothing.
template <class Rule>
bool applyRule(Rule rule, Address destination, ConversionCode destinationType, const Byte* source,
               ConversionCode sourceType) {
    bool isDefined = true;
    if (!accepts(rule, sourceType)) return isDefined;
    visitNumber(destinationType, [&]<class T>(T) {
        if constexpr (std::invocable<Rule, T, T>)
            isDefined = applyRule(rule, destination, loadNumber<T>(source, sourceType));
    });
    return isDefined;
}

/// How many bytes of a variable an operator touches; of a character array, at least.
inline Word operandSize(ConversionCode code) {
    if (code == ConversionCode::CharArray) return 1;
    const Word size = numberSize(code);
    return size != 0 ? size : kWordSize;
}

} // namespace orvo

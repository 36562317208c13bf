// The typed operators and comparisons over all pairs of types, against a model of their rules that
// shares no code with the machine.

#include "support/harness.h"

#include <cmath>
#include <optional>

namespace orvo::listing {
namespace {

// The model reads isSigned for integers only. For floating types, bits tells a Float, which needs
// rounding, from a Double.
struct NumberType {
    TypeCode code;
    int bits;
    bool isSigned;
    bool isFloating;
};

// Long and ULong have 32 bits here, whatever the host's long has.
constexpr NumberType kNumberTypes[] = {{Char, 8, true, false},   {UChar, 8, false, false},
                                       {Short, 16, true, false}, {UShort, 16, false, false},
                                       {Int, 32, true, false},   {UInt, 32, false, false},
                                       {Long, 32, true, false},  {ULong, 32, false, false},
                                       {Float, 32, true, true},  {Double, 64, true, true}};

// The pairs aim at edges. 100 * 7 leaves 8 bits, -7 and 2 show how quotients and remainders round,
// and -2147483648 / -1 leaves 32 bits. A shift by 33 exceeds the width, 1e20 exceeds 64 bits, and
// 16777217 is not exact as a Float. As divisors, 0.5 becomes 0 in every integer type and 65536 in
// those of 8 and 16 bits.
constexpr std::pair<double, double> kValues[] = {{100, 7},
                                                 {-7, 2},
                                                 {250.75, -3.5},
                                                 {-2147483648.0, -1},
                                                 {4294967295.0, 33},
                                                 {1e20, 3e9},
                                                 {7, 0.5},
                                                 {16777217, 65536},
                                                 {3, 3}};

// Keeps the low bits and reads the upper half of a signed range as negative. For -7 as a Char, 249
// remains and gives -(256 - 249) = -7; as a UChar it stays 249. The shift needs a width below 64,
// which the integer types have.
double wrapped(std::uint64_t bits, const NumberType& type) {
    const std::uint64_t range = std::uint64_t{1} << type.bits;
    bits %= range;
    return type.isSigned && bits >= range / 2 ? -double(range - bits) : double(bits);
}

/// The value that a variable of `type` holds after `value` was stored into it.
double stored(double value, const NumberType& type) {
    if (type.isFloating) return type.bits == 32 ? static_cast<float>(value) : value;
    // The fraction is cut off towards zero before the wrapping, so 250.75 becomes 250 and then -6
    // as a Char. Values from 2^63 on, such as 1e20, become 0; the test also keeps them out of a
    // cast that would be undefined.
    return std::abs(value) < 0x1p63 ? wrapped(static_cast<std::int64_t>(value), type) : 0;
}

/// No value: a division by zero.
std::optional<double> model(Opcode operation, double left, const NumberType& type, double source,
                            const NumberType& sourceType) {
    // The source is converted to the type of the left side before anything is calculated. An Int
    // divided by 0.5 is thus divided by 0 and raises the exception.
    const double right = stored(source, type);
    if (operation == Assign) return right;
    // The exponent is the source as it was, not converted to the left type. The base 2.0 is the
    // one that the test sets in f(50).
    if (operation == Power) return stored(std::pow(2.0, source), type);
    // Relies on the order of the opcodes: the ones that need integers come after Divide. Assign
    // and Power have returned already.
    const bool needsIntegers = operation > Divide;
    // Has to come before the test for zero: an Int 7 with Remainder and a Double 0.5 stays 7 and
    // raises nothing, although the converted divisor is 0.
    if (needsIntegers && (type.isFloating || sourceType.isFloating)) return left;
    if (right == 0 && (operation == Divide || operation == Remainder)) return std::nullopt;
    if (type.isFloating) {
        // Indexed by the distance from Add, so the four opcodes must follow one another in this
        // order. The quotient is calculated for the other three as well, where a zero divisor does
        // no harm because the result is not used.
        const double results[] = {left + right, left - right, left * right, left / right};
        return stored(results[int(operation) - int(Add)], type);
    }
    // Both operands fit in 32 bits, or 33 with the sign, so sums, differences and quotients cannot
    // leave 64 bits. Products of two UInt values can leave the signed range, so Multiply works
    // unsigned.
    const auto a = static_cast<std::int64_t>(left);
    const auto b = static_cast<std::int64_t>(right);
    switch (operation) {
    case Add: return wrapped(a + b, type);
    case Subtract: return wrapped(a - b, type);
    case Multiply: return wrapped(std::uint64_t(a) * std::uint64_t(b), type);
    case Divide: return wrapped(a / b, type);
    case Remainder: return wrapped(a % b, type);
    case BitOr: return wrapped(a | b, type);
    case BitAnd: return wrapped(a & b, type);
    case BitXor: return wrapped(a ^ b, type);
    // Only the low five bits of the count matter, for narrow types too: a shift by 33 is a shift
    // by 1, and 4294967295 becomes 4294967294 as a UInt.
    case ShiftLeft: return wrapped(std::uint64_t(a) << (b & 31), type);
    // ShiftRight. The sign is kept: -7 shifted by 2 gives -2.
    default: return wrapped(a >> (b & 31), type);
    }
}

/// Runs `check` for every pair of types and values, with f(0) and f(9) set. It prints what is
/// wrong.
template <class Check>
void forAllPairs(Check check) {
    // The loops run while the listing is built, so one program holds the checks of all 10 * 10 * 9
    // = 900 combinations. Any output at all fails the test.
    expectRun(printed(""), [&](Program& p) {
        for (const NumberType& first : kNumberTypes) {
            for (const NumberType& second : kNumberTypes) {
                for (const auto& [left, right] : kValues) {
                    p.set(f(0), stored(left, first), first.code);
                    p.set(f(9), stored(right, second), second.code);
                    check(p, stored(left, first), first, stored(right, second), second);
                }
            }
        }
    });
}

/// Compares bytes, so that it does not depend on the operators under test.
void expectValue(Program& p, Variable variable, double value, TypeCode type,
                 const std::string& what) {
    const std::string fine = p.newLabel();
    // CompareBodies is given addresses four bytes before the values: f(20) for f(24) and f(32) for
    // f(36). The slots used here stay clear of f(0), f(9) and f(50), which the tests keep in use
    // between checks.
    p.set(f(24), value, type);
    p(Copy, f(36), variable, numberSize(type), CopyKind::Bytes);
    p(CompareBodies, f(20), f(32), f(48), numberSize(type), 0);
    p(JumpIfTrue, f(48), fine);
    p.print(what + " is not " + std::to_string(value) + "\n");
    p.label(fine);
}

std::string describe(Opcode operation, double left, NumberType first, double right,
                     NumberType second) {
    return testing::PrintToString(
        std::tuple(int(operation), left, int(first.code), right, int(second.code)));
}

TEST(Operators, AssignmentsOverAllPairsOfTypes) {
    for (const Opcode operation : {Assign, Add, Subtract, Multiply, Divide, Remainder, Power, BitOr,
                                   BitAnd, BitXor, ShiftLeft, ShiftRight}) {
        forAllPairs(
            [&](Program& p, double left, NumberType first, double right, NumberType second) {
                const auto expected = model(operation, left, first, right, second);
                const std::string what = describe(operation, left, first, right, second);
                // Serves twice: as the base for Power and as the mark that no exception came. The
                // handler sets it to 0, so it is set again for each combination.
                p.set(f(50), 2, UChar);
                p(SetPowerBase, f(50), types(UChar, Double));
                p.tryCatch([&] { p(operation, f(0), f(9), types(first.code, second.code)); },
                           [&] { p.set(f(50), 0, UChar); });
                // After an exception the left side must still hold its old value.
                expectValue(p, f(0), expected.value_or(left), first.code, what);
                // Asks whether the model has a value, not whether that value is zero, so a result
                // of 0 still expects the mark 2.
                expectValue(p, f(50), expected ? 2 : 0, UChar, "the exception mark of " + what);
            });
    }
}

TEST(Operators, ComparisonsOverAllPairsOfTypes) {
    forAllPairs([](Program& p, double left, NumberType first, double right, NumberType second) {
        // The model compares as doubles, which hold all these values exactly. An Int -7 must
        // therefore be less than a UInt 2, where a conversion to unsigned would make it
        // 4294967289.
        const std::pair<Opcode, bool> cases[] = {
            {Less, left < right},         {Greater, left > right},
            {LessOrEqual, left <= right}, {GreaterOrEqual, left >= right},
            {Equal, left == right},       {NotEqual, left != right}};
        for (const auto& [operation, holds] : cases) {
            p(operation, f(0), f(9), f(50), types(first.code, second.code));
            expectValue(p, f(50), holds, UChar, describe(operation, left, first, right, second));
        }
    });
}

TEST(Operators, StepsAndComplementOverAllTypes) {
    forAllPairs([](Program& p, double value, NumberType type, double, NumberType other) {
        // One operand is enough here, so only the pairs of equal types are used.
        if (type.code != other.code) return;
        const auto expected = [&](double result) {
            return type.isFloating ? value : stored(result, type);
        };
        p(Increment, f(0), type.code);
        expectValue(p, f(0), expected(value + 1), type.code, "an increment");
        // Undoes the increment. Its result is checked through the complement: a UChar 100 gives
        // -101, which wraps to 155.
        p(Decrement, f(0), type.code);
        p(Complement, f(0), f(0), type.code);
        expectValue(p, f(0), expected(-value - 1), type.code, "a complement");
    });
}

TEST(Operators, PairsThatAreNotAcceptedChangeNothing) {
    expectRun(printed("7 ab "), [](Program& p) {
        p.set(f(0), 7);
        p(LoadString, f(4), "ab");
        // Both directions are tried, a number on the left and a text on the left. Neither may
        // change, and Divide and Remainder must not raise an exception either.
        for (const Opcode operation :
             {Assign, Add, Subtract, Divide, Remainder, Power, BitOr, ShiftLeft}) {
            for (const int code : {6, 7, 11, 13, 14, 15})
                p(operation, f(0), f(4), 0x40 | code);
            p(operation, f(4), f(0), types(String, Int));
        }
        p.show(f(0));
        p.show(f(4), String);
    });
}

TEST(Operators, NotANumberOnlyDiffers) {
    expectRun(printed("0 0 0 0 0 1 0 "), [](Program& p) {
        p.set(f(0), std::nan(""), Double);
        // A comparison is expected to write a single byte, so the int is cleared first and can
        // then be shown as a whole.
        p.set(f(8), 0);
        for (const Opcode comparison :
             {Less, Greater, LessOrEqual, GreaterOrEqual, Equal, NotEqual}) {
            p(comparison, f(0), f(0), f(8), both(Double));
            p.show(f(8));
        }
        // Not a number is not zero, so this raises nothing. Assigned to an int, the result becomes
        // 0.
        p(Divide, f(0), f(0), both(Double));
        p(Assign, f(8), f(0), types(Int, Double));
        p.show(f(8));
    });
}

TEST(Operators, LogicWorksOnTheBitsOfAByte) {
    expectRun(printed("0 1 1 0 1 1 1 0 0 0 1 1 "), [](Program& p) {
        // 1 and 2 have no bit in common, so LogicalAnd gives 0 although both are non-zero. Results
        // such as 1 | 2 = 3 are shown as 1.
        for (const auto& [left, right] : {std::pair(1, 2), std::pair(2, 0), std::pair(3, 3)}) {
            for (const Opcode operation : {LogicalNot, LogicalXor, LogicalOr, LogicalAnd}) {
                p.set(f(0), left);
                p(operation, f(0), p.constant(right));
                p.show(f(0));
            }
        }
    });
}

TEST(Operators, TextsAreAssignedAppendedAndCompared) {
    using enum ConversionCode;
    expectRun(printed("abababab 1 1 0 1 0  "), [](Program& p) {
        const auto show = [&](Opcode comparison, Variable left, Variable right, int pair) {
            p.set(f(60), 0);
            p(comparison, left, right, f(60), pair);
            p.show(f(60));
        };
        const Variable text = f(4);
        const Variable characters = f(8);
        const Variable pointer = f(40);
        p(LoadString, text, "ab");
        // Source and target are the same variable here, and again in the last assignment. The text
        // grows from ab to abab, the characters take that, and appending them gives abababab.
        p(Add, text, text, both(String));
        p(Assign, characters, text, types(CharArray, String));
        p(Add, text, characters, types(String, CharArray));
        p(Assign, text, text, both(String));
        p.show(text, TypeCode::String);
        show(Less, characters, text, types(CharArray, String));
        // The byte 0xE9 must count as greater than a, so characters are compared as unsigned.
        show(Greater, p.constant("\xE9"), characters, types(String, CharArray));
        show(Less, text, p.constant(""), both(String));

        p(TakeAddress, pointer, characters);
        p(Assign, text, pointer, types(String, TextPointer));
        show(Equal, text, p.constant("abab"), both(String));
        // Five bytes are the four characters and their terminator. The two pointers then lead to
        // equal texts at different addresses and must compare as unequal.
        p(Copy, f(20), characters, 5, CopyKind::Bytes);
        p(TakeAddress, f(44), f(20));
        show(Equal, pointer, f(44), both(TextPointer));
        p(Clear, pointer, Pointer);
        // A cleared pointer gives an empty text, which is the second of the two spaces at the end
        // of the expected output.
        p(Assign, text, pointer, types(String, TextPointer));
        p.show(text, TypeCode::String);
    });
}

TEST(Operators, ATextFillsNoMoreThanTheFrameOfItsCharacters) {
    using enum ConversionCode;
    // Four characters at the end of the caller's frame, filled through a reference by a callee
    // whose first variable, an int or a string, lies right behind them. From the third round on,
    // the fast path makes the calls.
    for (const TypeCode type : {TypeCode::Int, TypeCode::String}) {
        std::string rounds;
        for (int round = 0; round < 6; ++round)
            rounds += type == TypeCode::Int ? "7 012 " : "kept 012 ";
        expectRun(printed(rounds), [&](Program& p) {
            const Variable text = p.constant("0123456789abcdef");
            const Variable characters = f(100);
            const Variable shown = f(40);
            p.function("fill", [&] {
                if (type == TypeCode::Int) {
                    p(LoadConstant, f(0), TypeCode::Int, 7);
                } else {
                    p(LoadString, f(0), "kept");
                }
                // Sixteen characters are offered, but three and a terminator fit. Any more would
                // run into f(0), which was set before and is shown afterwards.
                p(Assign, f(4), text, types(CharArray, String));
                p.show(f(0), type);
            });
            p(LoadString, shown, "");
            p.countUp(f(0), 0, p.constant(6), [&] {
                // Ends the frame at 104, right behind the four characters at f(100), so that the
                // callee's frame follows them directly.
                p(SetUsedSize, 104);
                p.call("fill", 4, [&] { p(DeclareReference, f(4), characters); });
                p(Assign, shown, characters, types(String, CharArray));
                p.show(shown, TypeCode::String);
            });
        });
    }
}

TEST(Operators, ATextFillsNoMoreThanTheCharactersThatGrowDeclared) {
    using enum ConversionCode;
    // Characters that opcode 16 declared, and right behind them in the same frame an int or a
    // string: eight characters and an int in even rounds, twelve characters in odd ones. They are
    // filled in their own frame, by a callee through a reference, and through a pointer by opcode
    // 66, each behind a branch, round after round, so that the fast path comes to run the
    // declarations and the calls of both kinds of round.
    for (const TypeCode type : {TypeCode::Int, TypeCode::String}) {
        const std::string kept = type == TypeCode::Int ? "7 " : "kept ";
        std::string rounds;
        for (int round = 0; round < 10; ++round) {
            // One less than the declared size, for the terminator.
            const std::size_t length = round % 2 == 0 ? 7 : 11;
            for (const std::string text :
                 {"0123456789abcdef", "abcdefghijklmnop", "ABCDEFGHIJKLMNOP"})
                rounds += kept + text.substr(0, length) + " ";
        }
        const Program program = programWith([&](Program& p) {
            const Variable round = f(36);
            const Variable parity = p.global();
            const Variable shown = f(32);
            const Variable characters = f(40);
            const Variable neighbour = f(52);
            const Variable pointer = f(56);
            const auto showBoth = [&] {
                p.when(Equal, round, p.constant(-1), [&] { p.print("never"); });
                p.show(neighbour, type);
                p(Assign, shown, characters, types(String, CharArray));
                p.show(shown, TypeCode::String);
            };
            p.function("fill", [&] {
                p(Assign, f(4), p.constant("abcdefghijklmnop"), types(CharArray, String));
            });
            p(SetUsedSize, 40);
            p(SkipDeclare), p(LoadString, shown, "");
            p.countUp(round, 0, p.constant(10), [&] {
                // Drops what the previous round declared, so that the characters can be declared
                // anew at f(40) with the other size.
                p(SetUsedSize, 40);
                p(Assign, parity, round, both(Int));
                p(Remainder, parity, p.constant(2), both(Int));
                p.when(Equal, parity, p.constant(0), [&] {
                    p(Grow, 8);
                    // Fills bytes 48 to 51 in even rounds, so that the neighbour lies at f(52)
                    // with either size.
                    p(LoadConstant, f(48), TypeCode::Int, 5);
                });
                p.when(Equal, parity, p.constant(1), [&] { p(Grow, 12); });
                if (type == TypeCode::Int) {
                    p(LoadConstant, neighbour, TypeCode::Int, 7);
                } else {
                    p(LoadString, neighbour, "kept");
                }
                p.when(Equal, round, p.constant(-1), [&] { p.print("never"); });
                p(Assign, characters, p.constant("0123456789abcdef"), types(CharArray, String));
                showBoth();
                p.call("fill", 8, [&] { p(DeclareReference, f(4), characters); });
                showBoth();
                p(TakeAddress, pointer, characters);
                p(Grow, 4);
                // The size given is 0 and a pointer carries none, so the limit of 8 or 12 has to
                // come from the declaration.
                p(Copy, pointer, p.constant("ABCDEFGHIJKLMNOP"), 0, CopyKind::IntoCharBuffer);
                showBoth();
            });
        });
        const std::string file = program.save("characters.ovx");
        EXPECT_EQ(runFile(file), printed(rounds)) << kept;
        // The same file must give the same output without the fast path, so a difference between
        // the two ways shows up here.
        EXPECT_EQ(runFile(file, "", "without-fast-path"), printed(rounds)) << kept;
    }
}

TEST(Operators, EnumerationsStandForTheirNumbers) {
    expectRun(printed("20 40 2147483647 -2147483648 1 20 2147483647 "), [](Program& p) {
        const auto show = [&](Variable value) {
            p(EnumNumber, f(0), value);
            p.show(f(0));
        };
        p(DefineEnum, 5, 0, 1, 99);
        // Replaces the first definition of 5. Enumeration 2 then continues 5 with one more number,
        // so its indexes 0 to 3 stand for 10, 20, 30 and 40.
        p(DefineEnum, 5, 0, 3, 10, 20, 30);
        p(DefineEnum, 2, 5, 1, 40);
        p(LoadEnum, f(4), 1, 2);
        show(f(4));
        // Index 3 is beyond the end of 5 itself. Only the index is taken over, and f(4) remains an
        // enumeration 2, so it shows 40.
        p(LoadEnum, f(8), 3, 5);
        p(Assign, f(4), f(8), both(Enumeration)); // the index only
        show(f(4));
        // Index 4 is past the last number and shows as the largest int. Below, a decrement from
        // index 0 shows as the smallest.
        p(Increment, f(4), Enumeration);
        show(f(4));
        p(NewValue, f(12), Enumeration, 2);
        p(Decrement, f(12), Enumeration);
        show(f(12));
        p(Clear, f(0), Int);
        p(Less, f(12), f(4), f(0), types(ConversionCode::EnumConstant, Enumeration));
        p.show(f(0));
        p(FreeValue, f(12), Enumeration);
        p(LoadEnum, f(12), 1, 5);
        p(Assign, f(12), f(4), types(Enumeration, ConversionCode::EnumConstant)); // nothing
        show(f(12));
        // No enumeration 77 is defined, so its number is the largest int as well.
        p(LoadEnum, f(12), 0, 77);
        show(f(12));
    });
}

} // namespace
} // namespace orvo::listing

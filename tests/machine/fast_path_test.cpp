// Generated programs must print the same with and without the fast path. Their threads all stir one
// checksum, so a switch that comes one instruction early or late changes what they print.

#include "support/harness.h"

#include <random>

namespace orvo::listing {
namespace {

// Every function has this frame, and the globals have the same layout. Integers overlap at will,
// but never an address or a floating-point number, whose bits may differ between two libraries.
constexpr Word kFirstParameter = 4; // two ints, each passed by value or by reference
constexpr Word kIntegers = 12;
constexpr Word kRow = 44; // eight ints
constexpr Word kDoubles = 76;
constexpr Word kFloat = 92;
constexpr Word kIndex = 96;
constexpr Word kTruth = 100;
constexpr Word kCounters = 104;
constexpr Word kReference = 116;
constexpr Word kText = 120;
constexpr Word kFrameSize = 124;

constexpr int kFunctions = 4;
constexpr int kDeepestNesting = 3;

class Generator {
public:
    explicit Generator(unsigned seed) : random_(seed) {}

    Program generate() {
        p.startUp(
            [&] {
                p(NewArray, array_, 0, 4, 2, p.constant(4), Int, p.constant(2), Int);
                p(LoadString, globals_ + kText, "text");
            },
            {}, 4096);
        p.function("measure", [&] { p(TakeAddress, where_, f(0)); });
        p.function("short", [&] { stir({f(kFirstParameter), Int}); });
        for (function_ = 0; function_ < kFunctions; ++function_)
            p.function(name(function_), [&] { functionBody(); });
        p.function("thread", [&] {
            p.countUp(f(kCounters), 0, p.constant(12), [&] {
                p.tryCatch(
                    [&] {
                        p.call(name(kFunctions - 1), kFrameSize,
                               [&] { p(Clear, f(kFirstParameter), Double); });
                    },
                    {});
            });
        });
        p.main([&] { mainBody(); });
        return p;
    }

private:
    struct Number {
        Variable variable;
        TypeCode type;
    };

    static std::string name(int function) { return "function " + std::to_string(function); }
    int below(int limit) { return static_cast<int>(random_() % limit); }

    template <class T>
    T oneOf(std::initializer_list<T> choices) {
        return choices.begin()[below(static_cast<int>(choices.size()))];
    }

    void mainBody() {
        const Variable finished = p.constant(0);
        const int threads = oneOf({0, 0, 1, 2});
        if (below(2) == 0) p.startThread(p.global(16), [&] { p(AwaitReply, 1); });
        for (int thread = 0; thread < threads; ++thread) {
            p.startThread(p.global(16), [&] {
                p.call("thread", kFrameSize);
                p(Increment, finished, Int);
            });
        }
        p.call("thread", kFrameSize);
        p.label("wait");
        p(Increment, sum_, Int);
        p.when(Less, finished, p.constant(threads), [&] { p(Jump, "wait"); });

        p.show(sum_);
        for (Word offset = kIntegers; offset < kDoubles; offset += 4)
            p.show(globals_ + offset);
        p.show(globals_ + kDoubles, Double);
        p.show(globals_ + kFloat, Float);
        p.show(globals_ + kText, String);
    }

    void functionBody() {
        p(Clear, f(0), Int);
        p(Copy, f(kIntegers), zeros_, kFrameSize - kIntegers, CopyKind::Bytes);
        // Mostly, but not always, a divisor is not 0.
        for (const Word offset : {kIntegers, kIntegers + 4, kIntegers + 12, kIntegers + 21, kRow})
            p.set(f(offset), 0x01030507 + below(100));
        p.set(f(kDoubles), 1.5, Double);
        hasText_ = below(4) == 0;
        if (hasText_) p(LoadString, f(kText), "own");
        statements(0);
        for (const Word offset : {kFirstParameter, kIntegers, kIntegers + 12, kRow + 4, kTruth})
            stir({f(offset), Int});
        stir({f(kDoubles), Double});
    }

    void stir(Number number) {
        p(Multiply, sum_, p.constant(31), both(Int));
        p(Add, sum_, number.variable, types(Int, number.type));
    }

    Variable area() { return below(4) == 0 ? globals_ : f(0); }

    Number number() {
        const TypeCode type = oneOf(
            {Int, Int, Int, Int, Double, Double, Float, Char, UChar, Short, UShort, UInt, ULong});
        if (type == Double) return {area() + kDoubles + 8 * below(2), type};
        if (type == Float) return {area() + kFloat, type};
        switch (below(8)) {
        case 0: return {f(kFirstParameter + 4 * below(2)), type};
        case 1: return {absolute(kIntegers + below(8)), type};
        default: return {area() + kIntegers + oneOf({0, 0, 4, 6, 12, 21}), type};
        }
    }

    /// A number, which an address register may lead to.
    Number operand() {
        const int kind = below(12);
        if (kind > 2) return number();
        const Variable key = kind == 0 ? array_ : area() + kRow;
        p(AddressOf, key);
        if (kind == 0) {
            p(EnterArray);
            p(AddressElement, f(kIndex), oneOf({Int, UChar}), 0);
            if (below(2) == 0) p(AddressElement, p.constant(1), Int, 1);
        } else if (kind == 1) {
            p(AddressByIndex, f(kIndex), oneOf({Int, Short}), 4);
        } else {
            p(AddressField, 4 * below(8));
        }
        return {key, Int};
    }

    Opcode operation() {
        return oneOf({Assign, Assign, Add, Add, Subtract, Multiply, Divide, Remainder, BitOr,
                      BitAnd, BitXor, ShiftLeft, ShiftRight});
    }

    void arithmetic(Number left, Number right) {
        p(operation(), left.variable, right.variable, types(left.type, right.type));
    }

    void compare() {
        const Opcode comparison =
            oneOf({Less, Greater, LessOrEqual, GreaterOrEqual, Equal, NotEqual});
        if (below(8) == 0)
            return p(comparison, text(), p.constant("own!"), f(kTruth), both(String));
        const Number left = operand();
        const Number right =
            below(2) == 0 ? number() : Number{p.constant(left.type, below(9)), left.type};
        p(comparison, left.variable, right.variable, f(kTruth), types(left.type, right.type));
        if (below(4) == 0)
            p(oneOf({LogicalNot, LogicalXor, LogicalOr, LogicalAnd}), f(kTruth), f(kIntegers));
    }

    Variable text() { return (hasText_ ? area() : globals_) + kText; }

    void statements(int depth) {
        for (int count = 1 + below(depth == 0 ? 12 : 5); count != 0; --count)
            below(4) == 0 && depth < kDeepestNesting ? compound(depth) : simple();
    }

    void simple() {
        switch (below(16)) {
        case 0:
        case 1: {
            const Number target = number();
            if (below(2) == 0) p(SkipDeclare);
            return p(LoadConstant, target.variable, target.type, (below(2000) - 500) / 4.0);
        }
        case 2:
            // Short enough to return within the slice that it is called in.
            return p.call("short", 8,
                          [&] { p(DeclareReference, f(kFirstParameter), f(kIntegers)); });
        case 3: {
            const Number target = operand();
            return p(oneOf({Increment, Decrement, Clear}), target.variable, target.type);
        }
        case 4:
            p(Assign, f(kIndex), f(kIntegers), both(Int));
            return p(BitAnd, f(kIndex), p.constant(3), both(Int));
        case 5: return referenceTemporary();
        case 6: return textStatement();
        case 7: return measureUsedSize();
        case 8: return below(2) == 0 ? stir(number()) : expression();
        case 9:
        case 10: return call();
        case 11: return characters();
        default: {
            const Number left = operand();
            return arithmetic(left, operand());
        }
        }
    }

    /// As a compiler writes one: into a temporary, and then one operation after another on it.
    void expression() {
        const TypeCode type = oneOf({Int, Double});
        const Word temporary = type == Int ? kIntegers + 8 : kDoubles + 8;
        const auto operand = [&] {
            if (below(3) == 0) return p.constant(type, below(5));
            return area() + (type == Int ? kIntegers + 4 * below(8) : kDoubles + 8 * below(2));
        };
        if (below(2) == 0) {
            p(LoadConstant, f(temporary), type, (below(2000) - 500) / 4.0);
        } else {
            p(Assign, f(temporary), operand(), both(type));
        }
        for (int count = 1 + below(3); count != 0; --count) {
            const Opcode operation = type == Int
                                         ? oneOf({Add, Subtract, Multiply, Divide, Remainder})
                                         : oneOf({Add, Subtract, Multiply, Divide});
            p(operation, f(temporary), operand(), both(type));
        }
        stir({f(temporary), type});
    }

    void referenceTemporary() {
        // The snapshot is the context's only one, so no call may come between its two halves.
        p(SaveFrame);
        const Opcode binding = oneOf({DeclareReference, BindReference, TakeAddress});
        p(binding, f(kReference), area() + kIntegers + 4 * below(4));
        if (binding == TakeAddress) p(MarkReference, f(kReference));
        p(Add, f(kReference), f(kFirstParameter), both(Int));
        if (below(2) == 0)
            p.when(Less, f(kReference), sum_, [&] { p(Increment, f(kReference), Int); });
        p(RestoreFrame);
        p.set(f(kReference), 5);
    }

    void textStatement() {
        if (hasText_ && below(2) == 0)
            p.cleanUp(
                [&] { p(LoadString, f(kReference), "a\\tb"), p(Length, f(kRow), f(kReference)); },
                {});
        const Variable string = text();
        p(Assign, string, p.constant(oneOf({"own", "", "other"})), both(String));
        p(Add, string, p.constant("!"), both(String));
        p(FindText, string, p.constant("n!"), f(kIntegers));
        p(Length, f(kRow), string);
        p(FindChar, string, p.constant('o'), f(kIntegers + 4));
        if (below(2) == 0) p(GetChar, string, f(kIndex), f(kIntegers + 12));
    }

    /// A text assigned to the characters behind the frame's own variables keeps what fits into the
    /// piece that holds them, or else into the frame up to the next piece. The pieces outlast the
    /// statement, but not the frame.
    void characters() {
        if (below(3) != 0) {
            p(SetUsedSize, kFrameSize + 4 * below(2));
            if (below(2) == 0) p(Grow, 2 + below(7));
            if (below(2) == 0) p(Grow, 2);
        }
        const Variable array = f(kFrameSize + 2 * below(4));
        p(Assign, array, p.constant("0123456789abcdef"), types(ConversionCode::CharArray, String));
        p(Assign, text(), array, types(String, ConversionCode::CharArray));
        // Into a variable that nothing divides by.
        p(Length, where_, text());
        stir({where_, Int});
    }

    void measureUsedSize() {
        p(PrepareSend);
        p.call("measure");
        p(TakeAddress, f(kReference), f(0));
        p(Subtract, where_, f(kReference), both(Int));
        stir({where_, Int});
        p(AwaitReply, 0);
    }

    void call() {
        if (function_ == 0) return p(Grow, 2);
        const std::string callee = name(below(function_));
        const bool readsResult = below(2) == 0;
        if (readsResult) p(SetUsedSize, kFrameSize);
        const auto arguments = [&] {
            for (const Word parameter : {kFirstParameter, kFirstParameter + 4}) {
                const Variable value = area() + kIntegers + 4 * below(4);
                if (below(2) == 0) {
                    p(DeclareReference, f(parameter), value);
                } else {
                    p(Assign, f(parameter), value, both(Int));
                    arithmetic({f(parameter), Int}, operand());
                }
            }
        };
        const std::string landing = Program::landingOf(callee);
        const int way = below(6);
        const Variable reference = p.global(8);
        if (way == 0) p(FunctionReference, reference, p.offsetOf(callee), landing);
        if (way == 1) p(Assign, f(kReference), p.offsetOf(callee), both(Int));
        p(PrepareCall);
        p(Grow, kFrameSize);
        arguments();
        if (way == 0) {
            p(CallReference, reference);
        } else if (way == 1) {
            p(AddressCallerFrame);
            p(AddressField, kReference);
            p(Call, f(0), landing);
        } else if (way == 2) {
            p(LoadWord, f(kIndex), callee);
            p(Call, f(kIndex), landing);
        } else {
            p(Call, p.offsetOf(callee), landing);
        }
        if (readsResult) stir({f(kFrameSize + kIntegers), Int});
    }

    /// Mostly few, but now and then more than a slice holds, so that a loop is cut off midway.
    int rounds(int depth) { return depth == 0 && below(3) == 0 ? 20 + below(20) : below(4); }

    void compound(int depth) {
        const auto body = [&] { statements(depth + 1); };
        const std::string again = p.newLabel();
        const std::string end = p.newLabel();
        switch (below(6)) {
        case 0: p.countUp(f(kCounters + 4 * depth), 0, p.constant(1 + rounds(depth)), body); break;
        case 1: {
            const int count = rounds(depth);
            p(StartLoop, count);
            p(MarkLoopSize);
            p.label(again);
            // The counter picks an int of the row, if the row is long enough.
            if (count < 8) p(AddressOf, f(kRow)), p(AddressByCounter, 4);
            stir({f(kRow), Int});
            body();
            compare();
            p(oneOf({BreakIfFalse, BreakIfTrue}), f(kTruth), end);
            p(oneOf({CountDown, NextIteration}), again);
            break;
        }
        case 2:
            p.tryCatch(body, [&] {
                p(Increment, sum_, Int);
                if (below(2) == 0) p(Resume);
            });
            break;
        case 3: p.cleanUp(body, [&] { stir(number()); }); break;
        default:
            compare();
            p(oneOf({JumpIfFalse, JumpIfTrue}), f(kTruth), end);
            body();
        }
        p.label(end);
    }

    std::mt19937 random_;
    Program p;
    Variable globals_ = p.global(kFrameSize);
    Variable zeros_ = p.global(kFrameSize);
    Variable array_ = p.global();
    Variable sum_ = p.global();
    Variable where_ = p.global();
    int function_ = 0;
    bool hasText_ = false;
};

TEST(FastPath, ChangesNothingThatAProgramCanSee) {
    for (unsigned seed = 1; seed <= 500; ++seed) {
        const std::string file = Generator(seed).generate().save("generated.ovx");
        const Outcome expected = runFile(file, "", "without-fast-path");
        ASSERT_EQ(expected.result, ORVO_OK) << "seed " << seed << ": " << expected;
        ASSERT_EQ(runFile(file), expected) << "seed " << seed;
    }
}

TEST(FastPath, AHotLoopStillMeetsItsFaults) {
    const auto loop = [](Program& p, const Program::Code& body) {
        p.set(f(0), 0);
        p.label("again");
        p(Increment, f(0), Int);
        body();
        p(Jump, "again");
    };
    // Walking off the globals, and off the frames.
    expectRun(corrupted(), [&](Program& p) {
        const Variable row = p.global();
        loop(p, [&] {
            p(AddressOf, row), p(AddressByIndex, f(0), Int, 4), p(Assign, f(4), row, both(Int));
        });
    });
    expectRun(printed("!1 5375 "), [&](Program& p) {
        showException(p, [&] {
            loop(p,
                 [&] { p(AddressOf, f(4)), p(AddressByIndex, f(0), Int, 4), p(Clear, f(4), Int); });
        });
        p.show(f(0));
    });
    // A callee that changes, in the end to a place outside the file.
    expectRun(corrupted("b"), [&](Program& p) {
        const Variable callee = p.offsetOf("a");
        p.function("a", [&] { p(Grow, 4), p(Grow, 4); });
        p.function("b", [&] { p.print("b"), p.set(callee, 1'000'000); });
        loop(p, [&] {
            p.when(Equal, f(0), p.constant(100), [&] { p(LoadWord, callee, "b"); });
            p.call("a");
        });
    });
}

} // namespace
} // namespace orvo::listing

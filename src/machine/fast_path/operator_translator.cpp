/*
 * Turns one instruction that computes with numbers, truth values or strings into steps of the
 * block being built. The opcode picks a handler, which reads operands and types in the order the
 * code holds them, asks the builder where they lie, and adds the steps that do the work when the
 * block runs. The handlers share the caller's cursor and builder, so what they read and add
 * carries over to the next instruction. An instruction they cannot handle throws Unsupported, on
 * which the caller ends the block before it.
 */
#include "machine/fast_path/operator_translator.h"

namespace orvo::fast {
namespace {

/// A comparison that is not joined with a jump exits on neither truth value.
constexpr Word kNeverExits = 2;

class OperatorTranslator {
public:
    OperatorTranslator(CodeImage& image, OperandDecoder& code, BlockBuilder& out)
        : image_(image), code_(code), out_(out) {}

    void translate(Opcode opcode) {
        using enum Opcode;
        using Arithmetic = ArithmeticAssignHandler;
        switch (opcode) {
        case Assign: return isOnString() ? text<assignText>() : assign();
        case Add: return isOnString() ? text<appendText>() : typed<Arithmetic::addAssign>();
        case Subtract: return typed<Arithmetic::subtractAssign>();
        case Multiply: return typed<Arithmetic::multiplyAssign>();
        case Divide: return typed<Arithmetic::divideAssign>();
        case Remainder: return typed<CastModPowHandler::remainderAssign>();
        case BitOr: return typed<BitwiseAssignHandler::orAssign>();
        case BitAnd: return typed<BitwiseAssignHandler::andAssign>();
        case BitXor: return typed<BitwiseAssignHandler::xorAssign>();
        // The shifts pass true to have their destination located before their source, the reverse
        // of the other arithmetic.
        case ShiftLeft: return typed<ShiftAssignHandler::shiftLeftAssign>(true);
        case ShiftRight: return typed<ShiftAssignHandler::shiftRightAssign>(true);
        case Increment: return stepBy(1);
        case Decrement: return stepBy(-1);
        case LogicalNot: return logical<LogicRules::logicalNot>();
        case LogicalXor: return logical<LogicRules::logicalXor>();
        case LogicalOr: return logical<LogicRules::logicalOr>();
        case LogicalAnd: return logical<LogicRules::logicalAnd>();
        case Less: return comparison<std::less<>>();
        case Greater: return comparison<std::greater<>>();
        case LessOrEqual: return comparison<std::less_equal<>>();
        case GreaterOrEqual: return comparison<std::greater_equal<>>();
        case Equal: return comparison<std::equal_to<>>();
        case NotEqual: return comparison<std::not_equal_to<>>();
        case System: return systemOperation(code_.read<SystemOp>());
        case LoadString: return loadString();
        default: throw Unsupported{};
        }
    }

private:
    // Numbers

    /// Most arithmetic is done in ints and doubles.
    template <class T, class Action>
    Step& addTyped(Location first, Location second, Location third = {}, Word value = 0) {
        if constexpr (std::same_as<T, std::int32_t> || std::same_as<T, double>) {
            return out_.addFrequent<Action, Move<sizeof(T)>>(first, second, third, value);
        } else {
            return out_.add<Action>(first, second, third, value);
        }
    }

    struct TypedOperands {
        Location destination;
        Location source;
        Conversion types;
    };

    template <class Rule>
    TypedOperands readTyped(Rule rule, bool destinationFirst) {
        const auto [to, from] = code_.readTwoVariables();
        TypedOperands operands{{}, {}, code_.read<Conversion>()};
        auto& [destination, source, types] = operands;
        require(accepts(rule, types.first()) && accepts(rule, types.second()));
        if (destinationFirst) destination = out_.destination(to, numberSize(types.first()));
        source = out_.source(from, numberSize(types.second()));
        if (!destinationFirst) destination = out_.destination(to, numberSize(types.first()));
        return operands;
    }

    void assign() {
        const TypedOperands operands = readTyped(CastModPowHandler::convertAssign, false);
        visitNumber(operands.types.first(), [&]<class T>(T) {
            const Location value = out_.converted<T>(operands.source, operands.types.second());
            out_.addMove(operands.destination, value, sizeof(T));
        });
    }

    // The rule works in the destination's type: with an int destination and a double source, the
    // source becomes an int first and the sum is an int sum.
    template <const auto& Rule>
    void typed(bool destinationFirst = false) {
        const TypedOperands operands = readTyped(Rule, destinationFirst);
        visitNumber(operands.types.first(), [&]<class T>(T) {
            // The body is instantiated for the types that visitNumber can pick, and calling a rule
            // that has no form for T would not compile.
            if constexpr (std::invocable<decltype(Rule), T, T>) {
                const Location right = out_.converted<T>(operands.source, operands.types.second());
                const Step& step = addTyped<T, Operate<T, Rule>>(operands.destination, right);
                if constexpr (std::same_as<T, std::int32_t> || std::same_as<T, double>)
                    out_.chain<T, Rule>(step);
            }
        });
    }

    // A step up or down is an addition of a constant. The amount is kept at 64 bits, and the step
    // loads only the first sizeof(T) bytes of it. On this little-endian processor those are the
    // low ones, so -1 reads as -1 at any integer width.
    void stepBy(std::int64_t amount) {
        const Operand variable = code_.readVariable();
        const auto type = code_.read<TypeCode>();
        require(accepts(IncDecNotHandler::complement, type)); // an integer
        visitNumber(type, [&]<class T>(T) {
            addTyped<T, Operate<T, ArithmeticAssignHandler::addAssign>>(
                out_.destination(variable, sizeof(T)), out_.cell(amount));
        });
    }

    template <const auto& Rule>
    void logical() {
        const auto [to, from] = code_.readTwoVariables();
        const Location right = out_.source(from, 1);
        out_.addFrequent<Operate<Byte, Rule>, Move<1>>(out_.destination(to, 1), right);
    }

    // Compare writes its `first`, so the result goes there, the right operand is `second` and the
    // left one is `third`. For 2 < 5 it relates the 2 in `third` to the 5 in `second`.
    template <class Relation>
    void comparison() {
        const auto [first, second, result] = code_.readThreeVariables();
        const auto types = code_.read<Conversion>();
        const Location left = out_.destination(first, operandSize(types.first()));
        const Location right = out_.source(second, operandSize(types.second()));
        const bool mayJoinJump = out_.progress.isPlain();
        const Location truth = out_.destination(result, 1);

        Step* step = nullptr;
        // Comparing follows both string pointers, so a step before it checks them and takes its
        // exit on a null before anything is written.
        if (types.first() == ConversionCode::String && types.second() == types.first()) {
            out_.add<AreNotNull>(left, right);
            step = &out_.add<Compare<String, Relation>>(truth, right, left, kNeverExits);
        } else if (numberSize(types.first()) != 0 && numberSize(types.second()) != 0) {
            // Numbers of one type compare as their doubles would.
            visitNumber(types.first() == types.second() ? types.first() : ConversionCode::Double,
                        [&]<class T>(T) {
                            // An int 3 against a double 3.5 compares as 3.0 and 3.5, while two
                            // ints are compared as ints.
                            const Location leftValue = out_.converted<T>(left, types.first());
                            const Location rightValue = out_.converted<T>(right, types.second());
                            // The truth is 0 or 1 and so differs from 2: the step goes on, unless
                            // joinJump gives it another value.
                            step = &addTyped<T, Compare<T, Relation>>(truth, rightValue, leftValue,
                                                                      kNeverExits);
                        });
        }
        require(step != nullptr);
        if (mayJoinJump) joinJump(*step, result);
    }

    /// Makes a comparison's step take the jump on its result too, if that is what comes next.
    void joinJump(Step& step, Operand result) {
        // Kept so that the cursor can go back here when the next instruction is not a jump to be
        // joined. That one is then translated by itself.
        const Word position = image_.cursor();
        const auto opcode = code_.read<Opcode>();
        if (opcode == Opcode::JumpIfFalse || opcode == Opcode::JumpIfTrue) {
            const Operand condition = code_.readVariable();
            if (condition.offset == result.offset && !condition.isAbsolute) {
                // The jump is an instruction of its own, and has to be counted before its exit is
                // made from the progress so far.
                ++out_.progress.counted;
                out_.progress.lastInstruction = position;
                // Compare exits when the truth equals this value. After 5 < 3 the truth is 0,
                // which equals the 0 of a JumpIfFalse, so the jump is taken.
                step.value = opcode == Opcode::JumpIfTrue;
                step.exit = out_.exitTo(code_.readTarget());
                return;
            }
        }
        image_.setCursor(position);
    }

    // Strings

    void loadString() {
        require(!out_.progress.call);
        const Operand variable = code_.readVariable();
        const Location value = out_.text(code_.readText());
        out_.add<NewOwnedString>(out_.destination(variable, kWordSize), value, {}, variable.offset);
        out_.declare(kWordSize);
    }

    /// Whether the typed operator at hand works on a string. Nothing is read.
    bool isOnString() const {
        // Reading from a copy leaves the shared cursor at the operands, where the handler chosen
        // next starts. The types come after two words of operands.
        CodeImage ahead = image_;
        ahead.readBytes(2 * kWordSize);
        return ahead.read<Conversion>().first() == ConversionCode::String;
    }

    // The source may have another type than the string that is written, so its size follows from
    // that type, which the rule also gets as the step's value.
    template <auto Rule>
    void text() {
        const auto [to, from] = code_.readTwoVariables();
        const auto types = code_.read<Conversion>();

        const Location source = out_.source(from, operandSize(types.second()));
        out_.add<Text<Rule>>(out_.destination(to, kWordSize), source, {}, Word(types.second()));
    }

    // Here the third operand receives the answer. The rule returns whether it succeeded, and on
    // false the step takes its exit.
    template <auto Rule>
    void query(Word argumentSize, Word resultSize) {
        const auto [first, second, third] = code_.readThreeVariables();
        const Location string = out_.destination(first, kWordSize);
        const Location argument = out_.source(second, argumentSize);
        out_.add<Text<Rule>>(string, argument, out_.destination(third, resultSize));
    }

    // The result comes first in the code. Text hands the rule three addresses, and with no
    // argument to pass, the string fills the second place too.
    void length() {
        const auto [result, variable] = code_.readTwoVariables();
        const Location string = out_.source(variable, kWordSize);
        out_.add<Text<measureText>>(string, string, out_.destination(result, kWordSize));
    }

    void systemOperation(SystemOp operation) {
        switch (operation) {
        case SystemOp::FindText: return query<findText>(kWordSize, kWordSize);
        case SystemOp::FindChar: return query<findChar>(1, kWordSize);
        case SystemOp::Length: return length();
        case SystemOp::GetChar: return query<getChar>(kWordSize, 1);
        default: throw Unsupported{};
        }
    }

    CodeImage& image_;
    OperandDecoder& code_;
    BlockBuilder& out_;
};

} // namespace

void translateOperator(Opcode opcode, CodeImage& image, OperandDecoder& code, BlockBuilder& out) {
    OperatorTranslator(image, code, out).translate(opcode);
}

} // namespace orvo::fast

#include "machine/fast_path/translator.h"

#include "machine/fast_path/block_builder.h"
#include "machine/program/opcodes.h"

namespace orvo::fast {
namespace {

/// A comparison that is not joined with a jump exits on neither truth value.
constexpr Word kNeverExits = 2;
/// Bounds a block that never becomes plain, such as one with endless arguments.
constexpr int kMostInstructions = 200;

class Translator {
public:
    Translator(RunState& state, Block& block)
        : image_(state.context->image), code_(image_, state.context->frameAreaLimit()),
          out_(state, block), block_(block) {}

    /// Returns the number of instructions that the block counts, or 0 when it is not worth running.
    int translateBlock() {
        for (int translated = 0;; ++translated) {
            out_.beginInstruction();
            // One more instruction may count twice: a comparison with its jump.
            const bool isFull = out_.before.counted + 2 > block_.mostCounted &&
                                out_.before.isPlain() && image_.cursor() < image_.program().size();
            if (isFull || translated == kMostInstructions || !tryInstruction()) {
                out_.dropInstruction();
                Step& last = out_.addRunner(takeExit);
                if (isFull) last.exit = out_.exitTo(out_.progress.position);
                return translated > 1 ? out_.progress.counted : 0;
            }
            if (hasEnded_) return out_.progress.counted;
            out_.progress.position = image_.cursor();
        }
    }

private:
    bool tryInstruction() try {
        return translateInstruction(static_cast<Opcode>(image_.readOpcode()));
    } catch (const Unsupported&) {
        return false;
    } catch (const CorruptProgram&) {
        return false; // the general interpreter reports it, should it ever get there
    }

    bool translateInstruction(Opcode opcode) {
        using enum Opcode;
        using Arithmetic = ArithmeticAssignHandler;
        switch (opcode) {
        case Jump: return jump();
        case JumpIfFalse: return branchIf<false>(true);
        case JumpIfTrue: return branchIf<true>(true);
        case BreakIfFalse: return branchIf<false>(false);
        case BreakIfTrue: return branchIf<true>(false);
        case StartLoop: return out_.add<PushLoopCounter>({}, {}, {}, code_.read<Word>()), true;
        case MarkLoopSize: return !out_.progress.call && (out_.add<MarkUsedSize>(), true);
        case CountDown: return loopStep<false>();
        case NextIteration: return loopStep<true>();

        case PrepareCall: return out_.prepareCall(), true;
        case Call: return makeCall(false);
        case CallReference: return makeCall(true);
        case Return: return out_.progress.isPlain() && endWith(returnFromCall);
        case Grow: return out_.grow(code_.read<std::uint16_t>()), true;
        case SkipDeclare: return out_.progress.skipsNextDeclare = true;
        case SetUsedSize: return setUsedSize();
        case SaveFrame: return out_.saveSnapshot(), true;
        case RestoreFrame: return out_.restoreSnapshot(), true;

        case LoadConstant: return loadConstant();
        case LoadByte: return declareNumber(code_.readVariable(), TypeCode::Char);
        case LoadWord:
            return out_.grow(kWordSize), loadNumber(code_.readVariable(), TypeCode::ULong);
        case LoadString: return loadString();
        case Clear: return clear();
        case Copy: return copy();
        case TakeAddress: return moveAddress(), true;
        case DeclareReference:
            return out_.addReference(moveAddress()), out_.declare(kWordSize), true;
        case BindReference: return out_.addReference(moveAddress()), out_.grow(kWordSize), true;
        case MarkReference:
            return !out_.progress.call && (out_.addReference(code_.readVariable()), true);

        case AddressOf: return out_.pushRegister(code_.readVariable()), true;
        case AddressCallerFrame: return out_.pushCallerFrameRegister(), true;
        case AddressField:
            return out_.topRegister().location.offset += code_.read<std::uint16_t>(), true;
        case AddressFollow: return follow<Move<kWordSize>>();
        case EnterArray: return hasArray_ = follow<EnterArrayData>();
        case AddressByCounter: return indexByCounter();
        case AddressByIndex: return index(false);
        case AddressElement: return hasArray_ && index(true);

        case Assign: return text<assignText>() || assign();
        case Add: return text<appendText>() || typed<Arithmetic::addAssign>();
        case Subtract: return typed<Arithmetic::subtractAssign>();
        case Multiply: return typed<Arithmetic::multiplyAssign>();
        case Divide: return typed<Arithmetic::divideAssign>();
        case Remainder: return typed<CastModPowHandler::remainderAssign>();
        case BitOr: return typed<BitwiseAssignHandler::orAssign>();
        case BitAnd: return typed<BitwiseAssignHandler::andAssign>();
        case BitXor: return typed<BitwiseAssignHandler::xorAssign>();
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
        default: return false;
        }
    }

    // Control

    bool endWith(Step::Runner runner) {
        out_.addRunner(runner);
        return hasEnded_ = true;
    }

    bool jump() {
        const Word target = code_.readTarget();
        // Going on at the head of a loop saves an exit, but one round of it is enough.
        const bool goesBack = target < image_.cursor();
        if (target != block_.position && !(goesBack && std::exchange(hasGoneBack_, true)))
            return image_.jumpTo(target), true;
        out_.addRunner(takeExit).exit = out_.exitTo(target);
        return hasEnded_ = true;
    }

    /// A break drops a loop counter, once for a whole loop: that is left to the interpreter.
    template <bool JumpsOn>
    bool branchIf(bool isJump) {
        Step& step =
            out_.addFrequent<Branch<JumpsOn>, Move<1>>(out_.destination(code_.readVariable(), 1));
        const Word target = code_.readTarget();
        if (isJump) step.exit = out_.exitTo(target);
        return true;
    }

    template <bool ResetsUsedSize>
    bool loopStep() {
        if (out_.progress.call) return false;
        const UsedSize afterLoop = out_.progress.usedSize;
        if (ResetsUsedSize) out_.progress.usedSize = {};
        const Exit* repeat = out_.exitTo(code_.readTarget());
        out_.progress.usedSize = afterLoop;
        out_.add<HasLoopCounter>();
        out_.addAfter<HasLoopCounter, LoopStep<ResetsUsedSize>>().exit = repeat;
        return true;
    }

    bool makeCall(bool isReference) {
        if (!out_.progress.call) return false;
        const Location entry = out_.callee(code_.readCallee(), isReference);
        const Location landing = isReference ? Location{entry.base, entry.offset + kWordSize}
                                             : out_.cell(code_.readTarget());
        out_.addCall(entry, landing, image_.cursor());
        return hasEnded_ = true;
    }

    bool setUsedSize() {
        out_.progress.usedSize = UsedSize::exactly(code_.read<std::uint16_t>());
        return !out_.progress.call;
    }

    // Moves

    bool moveValue(Location to, Location from, Word size) {
        switch (size) {
        case 1: out_.addFrequent<Move<1>, Move<4>>(to, from); break;
        case 2: out_.add<Move<2>>(to, from); break;
        case 4: out_.addFrequent<Move<4>, Move<4>>(to, from); break;
        case 8: out_.addFrequent<Move<8>, Move<8>>(to, from); break;
        default: out_.add<MoveBytes>(to, from, {}, size);
        }
        return true;
    }

    bool loadConstant() {
        const Operand variable = code_.readVariable();
        return declareNumber(variable, code_.read<TypeCode>());
    }

    bool declareNumber(Operand variable, TypeCode type) {
        out_.declare(declaredSize(type));
        return loadNumber(variable, type);
    }

    bool loadNumber(Operand variable, TypeCode type) {
        const Word size = numberSize(type);
        const Location constant = out_.cell();
        std::ranges::copy(image_.readBytes(size), constant.address());
        moveValue(out_.destination(variable, size), constant, size);
        if (type == TypeCode::ULong) out_.add<SetULongRegister>(constant);
        return true;
    }

    bool clear() {
        const Operand variable = code_.readVariable();
        const Word size = plainSize(code_.read<TypeCode>());
        return size != 0 && moveValue(out_.destination(variable, size), out_.cell(), size);
    }

    bool copy() {
        const auto [to, from] = code_.readTwoVariables();
        const auto size = code_.read<std::int32_t>();
        if (size < 0 || code_.read<CopyKind>() != CopyKind::Bytes) return false;
        const Location destination = out_.destination(to, size);
        return moveValue(destination, out_.source(from, size), size);
    }

    /// Returns the variable that gets the address.
    Operand moveAddress() {
        const auto [slot, target] = code_.readTwoVariables();
        const Location variable = out_.source(target, 1);
        out_.addFrequent<MoveAddress, MoveAddress>(out_.destination(slot, kWordSize), variable);
        return slot;
    }

    // Address registers

    /// The top register goes to the address that `Action` finds where it points.
    template <class Action>
    bool follow() {
        const Location address = out_.cell();
        out_.addFrequent<Action, Move<kWordSize>>(address, out_.topTarget(kWordSize));
        out_.topRegister().location = BlockBuilder::pointeeOf(address);
        out_.topRegister().area = Place::Area::Unknown;
        return true;
    }

    bool index(bool isArray) {
        const Operand variable = code_.readVariable();
        const auto type = code_.read<TypeCode>();
        const auto operand = code_.read<std::uint16_t>();
        if (numberSize(type) == 0) return false;
        return advance(out_.converted<Word>(out_.source(variable, numberSize(type)), type), isArray,
                       operand);
    }

    bool indexByCounter() {
        const Location counter = out_.cell();
        out_.add<HasLoopCounter>();
        out_.addAfter<HasLoopCounter, LoadLoopCounter>(counter);
        return advance(counter, false, code_.read<std::uint16_t>());
    }

    /// `operand` is the dimension of an array, and otherwise the size of an element.
    bool advance(Location index, bool isArray, Word operand) {
        const Location address = out_.cell();
        const Location start =
            std::exchange(out_.topRegister().location, BlockBuilder::pointeeOf(address));
        if (!isArray) {
            out_.add<AddScaled>(address, start, index, operand);
        } else if (operand == 0) {
            out_.addFrequent<AddArrayElement<true>, EnterArrayData>(address, start, index);
        } else {
            out_.add<AddArrayElement<false>>(address, start, index, operand);
        }
        return true;
    }

    // Operators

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
        if (!accepts(rule, types.first()) || !accepts(rule, types.second())) throw Unsupported{};
        if (destinationFirst) destination = out_.destination(to, numberSize(types.first()));
        source = out_.source(from, numberSize(types.second()));
        if (!destinationFirst) destination = out_.destination(to, numberSize(types.first()));
        return operands;
    }

    bool assign() {
        const TypedOperands operands = readTyped(CastModPowHandler::convertAssign, false);
        return visitNumber(operands.types.first(), [&]<class T>(T) {
            const Location value = out_.converted<T>(operands.source, operands.types.second());
            moveValue(operands.destination, value, sizeof(T));
        });
    }

    template <const auto& Rule>
    bool typed(bool destinationFirst = false) {
        const TypedOperands operands = readTyped(Rule, destinationFirst);
        return visitNumber(operands.types.first(), [&]<class T>(T) {
            if constexpr (std::invocable<decltype(Rule), T, T>) {
                const Location right = out_.converted<T>(operands.source, operands.types.second());
                addTyped<T, Operate<T, Rule>>(operands.destination, right);
            }
        });
    }

    bool stepBy(std::int64_t amount) {
        const Operand variable = code_.readVariable();
        return visitNumber(code_.read<TypeCode>(), [&]<class T>(T) {
            if (std::floating_point<T>) throw Unsupported{};
            addTyped<T, Operate<T, ArithmeticAssignHandler::addAssign>>(
                out_.destination(variable, sizeof(T)), out_.cell(amount));
        });
    }

    template <const auto& Rule>
    bool logical() {
        const auto [to, from] = code_.readTwoVariables();
        const Location right = out_.source(from, 1);
        out_.addFrequent<Operate<Byte, Rule>, Move<1>>(out_.destination(to, 1), right);
        return true;
    }

    template <class Relation>
    bool comparison() {
        const auto [first, second, result] = code_.readThreeVariables();
        const auto types = code_.read<Conversion>();
        const Location left = out_.destination(first, operandSize(types.first()));
        const Location right = out_.source(second, operandSize(types.second()));
        const bool mayJoinJump = out_.progress.isPlain();
        const Location truth = out_.destination(result, 1);

        Step* step = nullptr;
        if (types.first() == ConversionCode::String && types.second() == types.first()) {
            out_.add<AreNotNull>(left, right);
            step = &out_.add<Compare<String, Relation>>(truth, right, left, kNeverExits);
        } else if (numberSize(types.first()) != 0 && numberSize(types.second()) != 0) {
            // Numbers of one type compare as their doubles would.
            visitNumber(types.first() == types.second() ? types.first() : ConversionCode::Double,
                        [&]<class T>(T) {
                            const Location leftValue = out_.converted<T>(left, types.first());
                            const Location rightValue = out_.converted<T>(right, types.second());
                            step = &addTyped<T, Compare<T, Relation>>(truth, rightValue, leftValue,
                                                                      kNeverExits);
                        });
        }
        if (!step) return false;
        if (mayJoinJump) joinJump(*step, result);
        return true;
    }

    /// Makes a comparison's step take the jump on its result too, if that is what comes next.
    void joinJump(Step& step, Operand result) {
        const Word position = image_.cursor();
        const auto opcode = code_.read<Opcode>();
        if (opcode == Opcode::JumpIfFalse || opcode == Opcode::JumpIfTrue) {
            const Operand condition = code_.readVariable();
            if (condition.offset == result.offset && !condition.isAbsolute) {
                ++out_.progress.counted;
                out_.progress.lastInstruction = position;
                step.value = opcode == Opcode::JumpIfTrue;
                step.exit = out_.exitTo(code_.readTarget());
                return;
            }
        }
        image_.setCursor(position);
    }

    // Strings

    bool loadString() {
        if (out_.progress.call) return false;
        const Operand variable = code_.readVariable();
        const Location value = out_.text(code_.readText());
        out_.add<NewOwnedString>(out_.destination(variable, kWordSize), value, {}, variable.offset);
        return out_.declare(kWordSize), true;
    }

    /// False, with nothing read, when the destination is no string.
    template <auto Rule>
    bool text() {
        const Word start = image_.cursor();
        const auto [to, from] = code_.readTwoVariables();
        const auto types = code_.read<Conversion>();
        if (types.first() != ConversionCode::String) return image_.setCursor(start), false;
        const Location source = out_.source(from, operandSize(types.second()));
        out_.add<Text<Rule>>(out_.destination(to, kWordSize), source, {}, Word(types.second()));
        return true;
    }

    template <auto Rule>
    bool query(Word argumentSize, Word resultSize) {
        const auto [first, second, third] = code_.readThreeVariables();
        const Location string = out_.destination(first, kWordSize);
        const Location argument = out_.source(second, argumentSize);
        out_.add<Text<Rule>>(string, argument, out_.destination(third, resultSize));
        return true;
    }

    bool length() {
        const auto [result, variable] = code_.readTwoVariables();
        const Location string = out_.source(variable, kWordSize);
        out_.add<Text<measureText>>(string, string, out_.destination(result, kWordSize));
        return true;
    }

    bool systemOperation(SystemOp operation) {
        switch (operation) {
        case SystemOp::FindText: return query<findText>(kWordSize, kWordSize);
        case SystemOp::FindChar: return query<findChar>(1, kWordSize);
        case SystemOp::Length: return length();
        case SystemOp::GetChar: return query<getChar>(kWordSize, 1);
        default: return false;
        }
    }

    CodeImage image_;
    OperandDecoder code_;
    BlockBuilder out_;
    const Block& block_;
    bool hasEnded_ = false;
    bool hasGoneBack_ = false;
    /// Whether this block has entered an array, so that the first current array is not null.
    bool hasArray_ = false;
};

} // namespace

std::unique_ptr<Block> translate(RunState& state) {
    auto block = std::make_unique<Block>(*state.context, state.mostCounted);
    block->cost = Translator(state, *block).translateBlock();
    return block->cost != 0 ? std::move(block) : nullptr;
}

} // namespace orvo::fast

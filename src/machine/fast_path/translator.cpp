#include "machine/fast_path/translator.h"

#include "machine/fast_path/block_builder.h"
#include "machine/program/opcodes.h"
#include "machine/threads/thread_manager.h"

namespace orvo::fast {
namespace {

/// A comparison that is not joined with a jump exits on neither truth value.
constexpr Word kNeverExits = 2;
/// Bounds a block that never becomes plain, such as one with endless arguments.
constexpr int kMostInstructions = 200;

class Translator {
public:
    Translator(RunState& state, Block& block, Word position)
        : image_(state.context->image), code_(image_, state.context->frameAreaLimit()),
          out_(state, block, position) {
        image_.setCursor(position);
    }

    /// Returns the number of instructions that the block counts, or 0 when it is not worth running.
    int translateBlock() {
        for (int translated = 0;; ++translated) {
            out_.beginInstruction();
            // A block fits a time slice, so that it also runs between other threads' slices. One
            // more instruction may count twice: a comparison with its jump.
            const bool isFull = out_.before.counted + 2 > int{ThreadManager::kSliceLength} &&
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
        case CountDown: return loopStep<false>();
        case NextIteration: return loopStep<true>();

        case PrepareCall: return out_.beginCall(), true;
        case Call: return makeCall(false);
        case CallReference: return makeCall(true);
        case Return: return out_.progress.isPlain() && endWith(returnFromCall);
        case Grow: return out_.grow(code_.read<std::uint16_t>()), true;
        case SkipDeclare: return out_.progress.skipsNextDeclare = true;
        case SetUsedSize: return setUsedSize(UsedSize::exactly(code_.read<std::uint16_t>()));
        case SaveFrame: return !out_.progress.call && (out_.add<saveFrame>({}), true);
        case RestoreFrame: return setUsedSize({}) && (out_.add<restoreFrame>({}), true);

        case LoadConstant: return loadConstant();
        case LoadByte: return loadNumber(code_.readVariable(), TypeCode::Char);
        case Clear: return clear();
        case Copy: return copy();
        case DeclareReference: return moveAddressOf(true);
        case TakeAddress: return moveAddressOf(false);

        case AddressOf: return out_.pushRegister(code_.readVariable()), true;
        case AddressCallerFrame: return out_.pushCallerFrameRegister(), true;
        case AddressField:
            return out_.topRegister().location.offset += code_.read<std::uint16_t>(), true;
        case AddressFollow: return follow<move<kWordSize>>();
        case EnterArray: return hasArray_ = follow<enterArray>();
        case AddressByIndex: return index(false);
        case AddressElement: return hasArray_ && index(true);

        case Assign: return assign();
        case Add: return typed<Arithmetic::addAssign>();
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
        default: return false;
        }
    }

    // Control

    bool endWith(Step::Runner runner, Location first = {}, Location second = {}) {
        out_.addRunner(runner, first, second, {}, image_.cursor());
        return hasEnded_ = true;
    }

    bool jump() {
        const Word target = code_.readTarget();
        if (target > image_.cursor()) return image_.jumpTo(target), true;
        out_.addRunner(takeExit).exit = out_.exitTo(target);
        return hasEnded_ = true;
    }

    /// A break drops a loop counter, once for a whole loop: that is left to the interpreter.
    template <bool JumpsOn>
    bool branchIf(bool isJump) {
        Step& step = out_.add<branch<JumpsOn>>(out_.destination(code_.readVariable(), 1));
        const Word target = code_.readTarget();
        if (isJump) step.exit = out_.exitTo(target);
        return true;
    }

    template <bool ResetsUsedSize>
    bool loopStep() {
        if (ResetsUsedSize && !setUsedSize({})) return false;
        out_.add<countDown<ResetsUsedSize>>({}).exit = out_.exitTo(code_.readTarget());
        return endWith(takeExit);
    }

    bool makeCall(bool isReference) {
        if (!out_.progress.call) return false;
        const Location entry = out_.callee(code_.readCallee(), isReference);
        if (!out_.progress.registers.empty() || out_.progress.skipsNextDeclare) return false;
        if (isReference) return endWith(call, entry, {entry.base, entry.offset + kWordSize});
        return endWith(call, entry, out_.cell(code_.readTarget()));
    }

    bool setUsedSize(UsedSize size) {
        out_.progress.usedSize = size;
        return !out_.progress.call;
    }

    // Moves

    bool moveValue(Location to, Location from, Word size) {
        switch (size) {
        case 1: out_.add<move<1>>(to, from); break;
        case 2: out_.add<move<2>>(to, from); break;
        case 4: out_.add<move<4>>(to, from); break;
        case 8: out_.add<move<8>>(to, from); break;
        default: out_.add<moveBytes>(to, from, {}, size);
        }
        return true;
    }

    bool loadConstant() {
        const Operand variable = code_.readVariable();
        const auto type = code_.read<TypeCode>();
        return type != TypeCode::ULong && loadNumber(variable, type);
    }

    bool loadNumber(Operand variable, TypeCode type) {
        const Word size = numberSize(type);
        const Location constant = out_.cell();
        std::ranges::copy(image_.readBytes(size), constant.address());
        out_.declare(declaredSize(type));
        return moveValue(out_.destination(variable, size), constant, size);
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

    bool moveAddressOf(bool makesReference) {
        const auto [slot, target] = code_.readTwoVariables();
        const Location variable = out_.source(target, 1);
        out_.add<moveAddress>(out_.destination(slot, kWordSize), variable);
        if (!makesReference) return true;
        out_.addReference(slot);
        out_.declare(kWordSize);
        return true;
    }

    // Address registers

    /// The top register goes to the address that `Act` finds where it points.
    template <Action Act>
    bool follow() {
        const Location address = out_.cell();
        out_.add<Act>(address, out_.topTarget(kWordSize));
        out_.topRegister().location = BlockBuilder::pointeeOf(address);
        out_.topRegister().area = Place::Area::Unknown;
        return true;
    }

    bool index(bool isArray) {
        const Operand variable = code_.readVariable();
        const auto type = code_.read<TypeCode>();
        const auto operand = code_.read<std::uint16_t>();
        if (numberSize(type) == 0) return false;
        const Location index = out_.converted<Word>(out_.source(variable, numberSize(type)), type);
        const Location address = out_.cell();
        const Location start =
            std::exchange(out_.topRegister().location, BlockBuilder::pointeeOf(address));
        if (!isArray) {
            out_.add<addScaled>(address, start, index, operand);
        } else if (operand == 0) {
            out_.add<addArrayElement<true>, enterArray>(address, start, index);
        } else {
            out_.add<addArrayElement<false>>(address, start, index, operand);
        }
        return true;
    }

    // Operators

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
                out_.add<operate<T, Rule>, move<sizeof(T)>>(operands.destination, right);
            }
        });
    }

    bool stepBy(std::int64_t amount) {
        const Operand variable = code_.readVariable();
        return visitNumber(code_.read<TypeCode>(), [&]<class T>(T) {
            if (std::floating_point<T>) throw Unsupported{};
            out_.add<operate<T, ArithmeticAssignHandler::addAssign>>(
                out_.destination(variable, sizeof(T)), out_.cell(amount));
        });
    }

    template <const auto& Rule>
    bool logical() {
        const auto [to, from] = code_.readTwoVariables();
        const Location right = out_.source(from, 1);
        out_.add<operate<Byte, Rule>>(out_.destination(to, 1), right);
        return true;
    }

    template <class Relation>
    bool comparison() {
        const auto [first, second, result] = code_.readThreeVariables();
        const auto types = code_.read<Conversion>();
        if (numberSize(types.first()) == 0 || numberSize(types.second()) == 0) return false;
        const Location left = out_.destination(first, numberSize(types.first()));
        const Location right = out_.source(second, numberSize(types.second()));
        const bool mayJoinJump = out_.progress.isPlain();
        const Location truth = out_.destination(result, 1);

        // Numbers of one type compare as their doubles would.
        Step* step = nullptr;
        visitNumber(types.first() == types.second() ? types.first() : ConversionCode::Double,
                    [&]<class T>(T) {
                        const Location leftValue = out_.converted<T>(left, types.first());
                        const Location rightValue = out_.converted<T>(right, types.second());
                        step = &out_.add<compare<T, Relation>, move<sizeof(T)>>(
                            truth, leftValue, rightValue, kNeverExits);
                    });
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

    CodeImage image_;
    OperandDecoder code_;
    BlockBuilder out_;
    bool hasEnded_ = false;
    /// Whether this block has entered an array, so that the first current array is not null.
    bool hasArray_ = false;
};

} // namespace

std::unique_ptr<Block> translate(RunState& state, Word position, ReferenceMask references) {
    auto block = std::make_unique<Block>();
    block->checkedVariables = references;
    const int cost = Translator(state, *block, position).translateBlock();
    if (cost == 0) *block = {};
    block->cost = cost != 0 ? cost : std::numeric_limits<int>::max();
    return block;
}

} // namespace orvo::fast

/*
 * Builds a block of steps from the program code at the current position. The translator walks a
 * copy of the code image, one instruction at a time, and has the builder add steps and keep the
 * progress that exits are made from. It follows jumps where it can, and stops at an instruction
 * that ends the block, at one it cannot translate, or when the block is full. Afterwards the exits
 * that lead back to the block's start are linked to the block itself, so that a loop can repeat
 * without a lookup.
 */
#include "machine/fast_path/translator.h"

#include "machine/fast_path/operator_translator.h"

namespace orvo::fast {
namespace {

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
            // With a limit of 10, a block goes on while 8 are counted before the instruction, and
            // is full at 9. One that is not plain at that point goes past the limit.
            out_.beginInstruction();
            // One more instruction may count twice: a comparison with its jump.
            const bool isFull = out_.before.counted + 2 > block_.mostCounted &&
                                out_.before.isPlain() && image_.cursor() < image_.program().size();
            if (isFull || translated == kMostInstructions || !tryInstruction()) {
                out_.dropInstruction();
                Step& last = out_.addRunner(takeExit);
                // A full block leads on to the next position, where another block may take over.
                // Otherwise the step keeps the exit it was added with, and the instruction that
                // failed is left to the general interpreter.
                if (isFull) last.exit = out_.exitTo(out_.progress.position);
                // A block cut short after a single instruction gives 0 and is thrown away. One
                // that ended by itself is kept at any length.
                return translated > 1 ? out_.progress.counted : 0;
            }
            if (hasEnded_) return out_.progress.counted;
            out_.progress.position = image_.cursor();
        }
    }

private:
    bool tryInstruction() try {
        translateInstruction(static_cast<Opcode>(image_.readOpcode()));
        return true;
    } catch (const Unsupported&) {
        return false;
    } catch (const CorruptProgram&) {
        return false; // the general interpreter reports it, should it ever get there
    }

    void translateInstruction(Opcode opcode) {
        using enum Opcode;
        switch (opcode) {
        case Jump: return jump();
        case JumpIfFalse: return branchIf<false>(true);
        case JumpIfTrue: return branchIf<true>(true);
        case BreakIfFalse: return branchIf<false>(false);
        case BreakIfTrue: return branchIf<true>(false);
        case StartLoop: out_.add<PushLoopCounter>({}, {}, {}, code_.read<Word>()); return;
        case MarkLoopSize: return markLoopSize();
        case CountDown: return loopStep<false>();
        case NextIteration: return loopStep<true>();

        case PrepareCall: return out_.prepareCall();
        case Call: return makeCall(false);
        case CallReference: return makeCall(true);
        case Return: return makeReturn();
        case Grow: return out_.growPiece(code_.read<std::uint16_t>());
        case SkipDeclare: out_.progress.skipsNextDeclare = true; return;
        case SetUsedSize: return out_.setUsedSize(code_.read<std::uint16_t>());
        case SaveFrame: return out_.saveSnapshot();
        case RestoreFrame: return out_.restoreSnapshot();

        case LoadConstant: return loadConstant();
        case LoadByte: return declareNumber(code_.readVariable(), TypeCode::Char);
        case LoadWord:
            out_.grow(kWordSize);
            return loadNumber(code_.readVariable(), TypeCode::ULong);
        case Clear: return clear();
        case Copy: return copy();
        case TakeAddress: moveAddress(); return;
        case DeclareReference: out_.addReference(moveAddress()); return out_.declare(kWordSize);
        case BindReference: out_.addReference(moveAddress()); return out_.grow(kWordSize);
        case MarkReference:
            require(!out_.progress.call);
            return out_.addReference(code_.readVariable());

        case AddressOf: return out_.pushRegister(code_.readVariable());
        case AddressCallerFrame: return out_.pushCallerFrameRegister();
        case AddressField:
            out_.topRegister().location.offset += code_.read<std::uint16_t>();
            return;
        case AddressFollow: return follow<Move<kWordSize>>();
        case EnterArray: hasArray_ = true; return follow<EnterArrayData>();
        case AddressByCounter: return indexByCounter();
        case AddressByIndex: return index(false);
        // The element step follows the current array's pointer without a check. EnterArrayData,
        // earlier in the same block, has taken its exit if that was null.
        case AddressElement: require(hasArray_); return index(true);

        default: return translateOperator(opcode, image_, code_, out_);
        }
    }

    // Control

    void makeReturn() {
        require(out_.progress.isPlain());
        Step& step = out_.addRunner(returnFromCall);
        // A return to a linked caller takes this off the budget: 6 instructions before it make 7
        // with the return. Without such a caller the exit is taken, and the return itself is not
        // counted.
        step.value = step.exit->progress.counted + 1;
        hasEnded_ = true;
    }

    void markLoopSize() {
        require(!out_.progress.call);
        out_.add<MarkUsedSize>();
    }

    void jump() {
        const Word target = code_.readTarget();
        // Going on at the head of a loop saves an exit, but one round of it is enough.
        const bool goesBack = target < image_.cursor();
        // Following a jump adds no step. In a block that began at 10, a jump at 90 back to 40 is
        // followed the first time, and the second time it ends the block with an exit to 40. A
        // jump to 10 itself ends the block at once, so that linkRepeats can make it a loop.
        if (target != block_.position && !(goesBack && std::exchange(hasGoneBack_, true)))
            return image_.jumpTo(target);
        out_.addRunner(takeExit).exit = out_.exitTo(target);
        hasEnded_ = true;
    }

    /// A break drops a loop counter, once for a whole loop: that is left to the interpreter.
    template <bool JumpsOn>
    void branchIf(bool isJump) {
        Step& step =
            out_.addFrequent<Branch<JumpsOn>, Move<1>>(out_.destination(code_.readVariable(), 1));
        // Read for a break as well, to move the cursor past it. A break that happens keeps the
        // step's own exit, at which the interpreter carries out the whole instruction.
        const Word target = code_.readTarget();
        if (isJump) step.exit = out_.exitTo(target);
    }

    template <bool ResetsUsedSize>
    void loopStep() {
        require(!out_.progress.call);
        const UsedSize afterLoop = out_.progress.usedSize;
        // The loop's mark gives the used size only at run time, so the exit is made without one.
        // The code after the loop goes on with the size from before.
        if (ResetsUsedSize) out_.progress.usedSize = {};
        const Exit* repeat = out_.exitTo(code_.readTarget());
        out_.progress.usedSize = afterLoop;
        // The step's value is the exit that repeats, and its own exit serves an empty counter
        // stack. A counter of 2 repeats at 1 and at 0; the third time it falls below zero, is
        // dropped, and the next step runs. The value is a plain address, so the exit must not
        // move.
        out_.addRunner(countDown<ResetsUsedSize>, {}, {}, {}, wordOf(repeat));
    }

    void makeCall(bool isReference) {
        require(out_.progress.call.has_value());
        // By reference, the entry and the landing are two words side by side in a variable.
        // Otherwise the landing follows in the code, and has to be read before the cursor gives
        // the position to return to.
        const Location entry = out_.callee(code_.readCallee(), isReference);
        const Location landing = isReference ? Location{entry.base, entry.offset + kWordSize}
                                             : out_.cell(code_.readTarget());
        out_.addCall(entry, landing, image_.cursor());
        hasEnded_ = true;
    }

    // Moves

    void loadConstant() {
        const Operand variable = code_.readVariable();
        declareNumber(variable, code_.read<TypeCode>());
    }

    void declareNumber(Operand variable, TypeCode type) {
        out_.declare(declaredSize(type));
        loadNumber(variable, type);
    }

    void loadNumber(Operand variable, TypeCode type) {
        const Word size = numberSize(type);
        const Location constant = out_.cell();
        std::ranges::copy(image_.readBytes(size), constant.address());
        out_.addMove(out_.destination(variable, size), constant, size);
        if (type == TypeCode::ULong) out_.add<SetULongRegister>(constant);
    }

    void clear() {
        const Operand variable = code_.readVariable();
        const Word size = plainSize(code_.read<TypeCode>());
        require(size != 0);
        out_.addMove(out_.destination(variable, size), out_.cell(), size);
    }

    void copy() {
        const auto [to, from] = code_.readTwoVariables();
        const auto size = code_.read<std::int32_t>();
        // The size is signed in the code, and a negative one is refused before it is used as a
        // length.
        require(size >= 0 && code_.read<CopyKind>() == CopyKind::Bytes);
        const Location destination = out_.destination(to, size);
        out_.addMove(destination, out_.source(from, size), size);
    }

    /// Returns the variable that gets the address.
    Operand moveAddress() {
        const auto [slot, target] = code_.readTwoVariables();
        // Only the address is wanted, so one byte stands for a target of any size.
        const Location variable = out_.source(target, 1);
        out_.addFrequent<MoveAddress, MoveAddress>(out_.destination(slot, kWordSize), variable);
        return slot;
    }

    // Address registers

    /// The top register goes to the address that `Action` finds where it points.
    template <class Action>
    void follow() {
        const Location address = out_.cell();
        // The old target has to be asked for before the register is changed below. From then on
        // the register means whatever the cell points to when the block runs.
        out_.addFrequent<Action, Move<kWordSize>>(address, out_.topTarget(kWordSize));
        out_.topRegister().location = BlockBuilder::pointeeOf(address);
        out_.topRegister().area = Place::Area::Unknown;
    }

    void index(bool isArray) {
        const Operand variable = code_.readVariable();
        const auto type = code_.read<TypeCode>();
        const auto operand = code_.read<std::uint16_t>();
        require(numberSize(type) != 0);
        advance(out_.converted<Word>(out_.source(variable, numberSize(type)), type), isArray,
                operand);
    }

    void indexByCounter() {
        const Location counter = out_.cell();
        // Loading reads the top counter unchecked, so this step comes first and takes its exit
        // when there is none.
        out_.add<HasLoopCounter>();
        out_.addAfter<HasLoopCounter, LoadLoopCounter>(counter);
        advance(counter, false, code_.read<std::uint16_t>());
    }

    /// `operand` is the dimension of an array, and otherwise the size of an element.
    void advance(Location index, bool isArray, Word operand) {
        const Location address = out_.cell();
        const Location start =
            std::exchange(out_.topRegister().location, BlockBuilder::pointeeOf(address));
        if (!isArray) {
            // Index 3 with elements of 4 bytes gives an address 12 bytes past the start.
            out_.add<AddScaled>(address, start, index, operand);
        } else if (operand == 0) {
            out_.addFrequent<AddArrayElement<true>, EnterArrayData>(address, start, index);
        } else {
            out_.add<AddArrayElement<false>>(address, start, index, operand);
        }
    }

    // A copy, so that translating leaves the context's own cursor alone. It is declared before
    // `code_`, which is constructed on it.
    CodeImage image_;
    OperandDecoder code_;
    BlockBuilder out_;
    const Block& block_;
    bool hasEnded_ = false;
    bool hasGoneBack_ = false;
    /// Whether this block has entered an array, so that the first current array is not null.
    bool hasArray_ = false;
};

/// Links the exits that go back to where the block began, as a loop's do, to the block itself.
/// A block that expects its used size comes back with that one, or checks the loop's mark.
void linkRepeats(Block& block) {
    const Shape& shape = block.shape;
    const auto head = std::span(shape.frame).last(shape.headSize);
    // A call's exits lead into another frame and back.
    std::vector<const Exit*> ofCalls;
    std::vector<Step*> resets;
    for (Step& step : block.steps) {
        // Steps without a runner are the second and third of a call.
        if (!step.run) ofCalls.push_back(step.exit);
        if (step.run == countDown<true>) resets.push_back(&step);
    }
    const auto isReset = [&](const Exit& exit) {
        return std::ranges::any_of(resets,
                                   [&](Step* step) { return step->value == wordOf(&exit); });
    };
    // The size fits if the block expects none, if the loop's mark sets it and is checked when the
    // loop runs, or if it is fixed and equal: an exit that adds 24 and keeps no bits suits an
    // expected 24.
    const auto keepsUsedSize = [&](const Exit& exit) {
        const UsedSize size = exit.progress.usedSize;
        return block.usedSizeMask == 0 || isReset(exit) ||
               (size.keptBits == 0 && size.added == block.expectedUsedSize);
    };
    for (Exit& exit : block.exits) {
        if (exit.isLink && exit.progress.position == block.position &&
            std::ranges::equal(exit.progress.headReferences, head) &&
            exit.progress.pieces == shape.pieces &&
            std::ranges::find(ofCalls, &exit) == ofCalls.end() && keepsUsedSize(exit)) {
            // Taking such an exit compares only the block's cost with the budget and skips canRun.
            // The references, pieces and used size therefore have to be proved equal here.
            exit.repeats = true;
            exit.next = &block;
        }
    }
    if (block.usedSizeMask == 0) return;
    // Only a linked exit is sure to have a next block, and the checking form of countDown reads
    // its expected size without testing for null.
    for (Step* step : resets)
        if (pointerFrom<const Exit>(step->value)->repeats) step->run = countDown<true, true>;
}

} // namespace

// Gives null when the block is not worth running. Repeating exits hold the block's address, so it
// must stay where it was allocated.
std::unique_ptr<Block> translate(RunState& state) {
    auto block = std::make_unique<Block>(*state.context, state.mostCounted);
    block->cost = Translator(state, *block).translateBlock();
    if (block->cost == 0) return nullptr;
    linkRepeats(*block);
    return block;
}

} // namespace orvo::fast

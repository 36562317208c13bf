// The fast path. Instructions that run more than once are decoded into blocks of typed steps, whose
// operands are already resolved. Nothing that a program or a host can observe depends on it.
//
// 1. It starts only from a plain context: no exception in flight, no call being set up, no address
//    register, pending scale or skip mark.
// 2. While it runs, RunState holds the frame base, the reference mask and what is left of the time
//    slice. The cursor is not kept at all.
// 3. A block knows the used size, the address registers and the call being set up at each of its
//    instructions. An exit writes back the used size; stopping writes back the rest.
// 4. A block is entered only if all of it fits the slice and the frame area, and none of the
//    variables that it takes to be plain may be a reference slot.
// 5. It raises nothing. A step that meets a zero divisor, a null array or a full frame area stops
//    before its instruction, which the general interpreter then executes.

#include "machine/fast_path/fast_path.h"

#include "machine/fast_path/steps.h"
#include "machine/fast_path/translator.h"

namespace orvo {
namespace fast {

void stopAt(const Progress& progress, RunState& state) {
    ExecutionContext& context = *state.context;
    for (const auto& [key, location, area] : progress.registers)
        context.registers.push(key, {location.address(), area});
    if (progress.call) {
        enterFrame(context, *progress.call);
        ++state.switchLocks;
    }
    context.skipsNextDeclare = progress.skipsNextDeclare;
    context.image.continueAt(progress.position, progress.lastInstruction);
}

/// The blocks of one program's memory, whose globals they address directly.
class DecodedCode {
public:
    explicit DecodedCode(std::span<const Byte> program)
        : program_(program.data()), visits_(program.size() + 1) {
        state_.blocks.resize(program.size());
    }

    bool run(ThreadManager& threads) {
        ExecutionContext& context = threads.currentContext();
        const Word position = context.image.cursor();
        if (context.image.program().data() != program_ || !isWorthTrying(position) ||
            !isPlain(context))
            return false;

        const int budget = threads.instructionsUntilSwitch(kLongestStretch);
        load(context, budget, threads.current().switchLocks);
        const Block& block = blockAt(position);
        if (!block.canRun(state_)) return false;
        block.steps[0].run(block.steps.data());

        if (state_.budget == budget) return false;
        threads.countInstructions(budget - state_.budget - 1);
        threads.current().switchLocks = state_.switchLocks;
        return true;
    }

private:
    /// Steps jump to each other by tail calls. This bounds the stack where a compiler makes real
    /// calls of them, and the time for which wake-ups go unnoticed.
    static constexpr int kLongestStretch = 4000;
    /// The visit at which an instruction is decoded, and the mark of one that is not worth it.
    static constexpr Byte kHot = 3;
    static constexpr Byte kNotWorthIt = kHot + 1;

    bool isWorthTrying(Word position) {
        Byte& visits = visits_[position];
        if (visits < kHot) ++visits;
        return visits == kHot && position < state_.blocks.size();
    }

    static bool isPlain(const ExecutionContext& context) {
        return !context.isCallerFrameMode && context.registers.isEmpty() &&
               context.pendingScale == 0 && !context.skipsNextDeclare &&
               !context.isPendingOrInHandler() && context.references.pending.empty();
    }

    void load(ExecutionContext& context, int budget, Word switchLocks) {
        const Word limit = context.frameAreaLimit();
        state_.context = &context;
        state_.frame = context.frameBase();
        state_.frameRoom = context.frameRoom();
        state_.references = maskOf(context.frameReferences(), limit) |
                            (maskOf(context.references.tail(), limit) & kGlobalReferences);
        state_.budget = budget;
        state_.switchLocks = switchLocks;
    }

    /// A block that meets a reference where it expected none is decoded again, to check from then
    /// on.
    const Block& blockAt(Word position) {
        std::unique_ptr<Block>& block = state_.blocks[position];
        if (!block || (block->plainVariables & state_.references) != 0) {
            block = translate(state_, position,
                              state_.references | (block ? block->checkedVariables : 0));
            if (block->steps.empty()) visits_[position] = kNotWorthIt;
        }
        return *block;
    }

    const Byte* program_;
    std::vector<Byte> visits_;
    RunState state_;
};

} // namespace fast

bool runFastPath(ThreadManager& threads) {
    ExecutionContext& context = threads.currentContext();
    if (!context.hasMemory()) return false;
    std::shared_ptr<fast::DecodedCode>& decoded = context.memory().decodedCode;
    if (!decoded) decoded = std::make_shared<fast::DecodedCode>(context.image.program());
    return decoded->run(threads);
}

} // namespace orvo

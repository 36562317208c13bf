// The fast path. Instructions that run again and again are decoded into blocks of typed steps whose
// operands are already resolved. Nothing that a program or a host can observe depends on it.
//
// 1. It starts only from a plain context: no exception in flight, no call being set up, no address
//    register, pending scale or skip mark.
// 2. While it runs, RunState holds the frame base, the used size, the calls it has made and what is
//    left of the time slice. The cursor is not kept at all.
// 3. A block is made for one Shape, and so knows the reference slots, the pieces of the frame, the
//    address registers and the call being set up at each of its instructions. `writeBack` tells
//    the context all of it.
// 4. A block is entered only if the whole of it fits the slice and the frame area.
// 5. It raises nothing. A step that meets a zero divisor, a null array or any other trouble stops
//    before its instruction, which the general interpreter then executes.

#include "machine/fast_path/fast_path.h"

#include "machine/fast_path/steps.h"
#include "machine/fast_path/translator.h"

namespace orvo {
namespace fast {

Shape::Shape(const ExecutionContext& context)
    : frame(context.frameReferences().begin(), context.frameReferences().end()),
      headSize(context.references.head().size()),
      tail(context.references.tail().begin(), context.references.tail().end()),
      headIsTail(context.references.headIsTail()), pieces(context.framePieces()) {}

bool Shape::matches(const ExecutionContext& context) const {
    const ReferenceSets& sets = context.references;
    return headIsTail == sets.headIsTail() && headSize == sets.head().size() &&
           std::ranges::equal(frame, context.frameReferences()) &&
           std::ranges::equal(tail, sets.tail()) && context.hasFramePieces(pieces);
}

/// The blocks of one program's memory, whose globals they address directly.
class DecodedCode {
public:
    explicit DecodedCode(std::span<const Byte> program)
        : program_(program.data()), visits_(program.size() + 1), blocks_(program.size() + 1) {}

    bool isWorthTrying(const CodeImage& image) {
        if (image.program().data() != program_) return false;
        Byte& visits = visits_[image.cursor()];
        if (visits < kHot) ++visits;
        return visits == kHot;
    }

    [[gnu::noinline]] bool run(ThreadManager& threads) {
        ExecutionContext& context = threads.currentContext();
        if (!isPlain(context)) return false;
        const int budget = state_.budget = threads.instructionsUntilSwitch(kLongestStretch);
        state_.mostCounted =
            budget == kLongestStretch ? kLongestBlock : ThreadManager::kSliceLength;
        const Word switchLocks = threads.current().switchLocks;

        const Exit* link = nullptr;
        do {
            load(context);
            const Block* block = findBlock(context);
            if (link && !link->repeats) link->next = block;
            if (!block || !block->canRun(state_, state_.frame)) break;
            block->steps[0].run(block->steps.data(), state_.frame);
            link = state_.stoppedAt;
            writeBack(context, *link, switchLocks);
        } while (link->isLink && isWorthTrying(context.image));

        if (state_.budget == budget) return false;
        threads.countInstructions(budget - state_.budget - 1);
        if (context.isCallerFrameMode) threads.lockSwitching();
        return true;
    }

private:
    /// The longest that a lone thread runs without the scheduler looking for wake-ups.
    static constexpr int kLongestStretch = 50'000;
    static constexpr int kLongestBlock = 100;
    static constexpr int kMostVariants = 8;
    /// The visit at which an instruction is decoded, and the mark of one that is not worth it.
    static constexpr Byte kHot = 3;
    static constexpr Byte kNotWorthIt = kHot + 1;

    bool isPlain(const ExecutionContext& context) const {
        return !context.isCallerFrameMode && context.registers.isEmpty() &&
               context.pendingScale == 0 && !context.skipsNextDeclare &&
               !context.isPendingOrInHandler() && context.references.pending.empty() &&
               context.canNest(state_.calls.size() + 1);
    }

    void load(ExecutionContext& context) {
        state_.context = &context;
        state_.frame = context.frameBase();
        state_.frameAreaEnd = context.frameBase() + context.frameRoom();
        state_.usedSize = context.usedSize;
        // A call in a catch statement leaves a retry point behind, so the context has to see it.
        state_.callLimit = context.scopes.topKind() == ScopeKind::Finally ? 0 : state_.calls.size();
    }

    const Block* findBlock(const ExecutionContext& context) {
        std::unique_ptr<Block>* block = &blocks_[context.image.cursor()];
        for (int variants = 0; *block; block = &(*block)->variant) {
            if ((*block)->mostCounted == state_.mostCounted &&
                (*block)->expects(context.usedSize) && (*block)->shape.matches(context))
                return block->get();
            if (++variants == kMostVariants) return nullptr;
        }
        *block = translate(state_);
        if (!*block) visits_[context.image.cursor()] = kNotWorthIt;
        return block->get();
    }

    /// Slow path: makes the calls that are still open, and brings the context to `exit`.
    void writeBack(ExecutionContext& context, const Exit& exit, Word switchLocks) {
        for (const OpenCall& call :
             std::span(state_.calls).first(std::exchange(state_.callDepth, 0))) {
            restoreFrame(context, call.step->exit->progress, call.step->value);
            context.beginCall(CallSteps::back(call.step).progress.position, call.landing,
                              switchLocks);
        }
        const Progress& progress = exit.progress;
        restoreFrame(context, progress, state_.usedSize);
        for (const auto& [key, location, area] : progress.registers)
            context.registers.push(key, {location.address(), area});
        context.skipsNextDeclare = progress.skipsNextDeclare;

        const auto known = [&](Word position) {
            return position != kAtRunTime ? position : state_.position;
        };
        context.image.continueAt(known(progress.position), known(progress.lastInstruction));
    }

    static void restoreFrame(ExecutionContext& context, const Progress& progress, Word usedSize) {
        context.usedSize = usedSize;
        context.setFramePieces(progress.pieces);
        if (!std::ranges::equal(context.references.head(), progress.headReferences))
            context.references.replaceHead(progress.headReferences);
        if (!progress.call) return;
        context.prepareCall(progress.call->position);
        context.usedSize = progress.call->usedSize;
        for (const Word offset : progress.call->references)
            context.references.pending.push(offset);
    }

    const Byte* program_;
    std::vector<Byte> visits_;
    std::vector<std::unique_ptr<Block>> blocks_;
    RunState state_;
};

} // namespace fast

bool runFastPath(ThreadManager& threads) {
    ExecutionContext& context = threads.currentContext();
    if (!context.hasMemory()) return false;
    std::shared_ptr<fast::DecodedCode>& decoded = context.memory().decodedCode;
    if (!decoded) [[unlikely]]
        decoded = std::make_shared<fast::DecodedCode>(context.image.program());
    return decoded->isWorthTrying(context.image) && decoded->run(threads);
}

} // namespace orvo

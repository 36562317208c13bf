// The fast path's records. A Block is a run of instructions, decoded once into Steps.
#pragma once

#include "machine/context/execution_context.h"

#include <deque>

namespace orvo::fast {

/// A variable's place. The base is the frame, zero, or a cell into which an earlier step has put
/// an address.
struct Location {
    Address address() const { return displaced(*base, offset); }
    bool operator==(const Location&) const = default;

    const Address* base = nullptr;
    Word offset = 0;
};

/// A used size, in terms of the one that its block was entered with.
struct UsedSize {
    static UsedSize exactly(Word size) { return {0, size}; }
    Word given(Word atEntry) const { return (atEntry & keptBits) + added; }

    Word keptBits = ~Word{0};
    Word added = 0;
};

/// Stands in a Progress for a position that only a step can know.
constexpr Word kAtRunTime = ~Word{0};

/// What a block's instructions have done up to some point, and the context has not been told.
struct Progress {
    struct Register {
        Operand key;
        Location location;
        Place::Area area;
    };

    /// A PrepareCall, and the frame behind the used size that is being set up.
    struct Call {
        Word position;
        Word usedSize = 0;
        std::vector<Word> references;
    };

    /// Whether another block can begin here.
    bool isPlain() const { return !skipsNextDeclare && registers.empty() && !call; }

    Word position = 0;
    Word lastInstruction = 0;
    /// The instructions that count against the time slice: all but those under a call's lock.
    int counted = 0;
    UsedSize usedSize;
    bool skipsNextDeclare = false;
    std::vector<Word> headReferences;
    /// Those of the current frame, all of them.
    std::vector<FramePiece> pieces;
    std::vector<Register> registers;
    std::optional<Call> call;
};

struct Block;

/// A way out of a block.
struct Exit {
    Progress progress;
    /// Whether it leads to another block, and not to the general interpreter.
    bool isLink = false;
    /// Whether it leads back to the start of its own block in the state that the block began
    /// with, so that only the budget decides whether the block runs again.
    bool repeats = false;
    /// Found the first time that the exit is taken, or at once when it repeats.
    mutable const Block* next = nullptr;
};

struct RunState;

struct Step {
    /// Does the step, and then jumps to the runner of the next.
    using Runner = void(__attribute__((regparm(2))) *)(const Step*, Address frame);

    Runner run = nullptr;
    Location first;
    Location second;
    Location third;
    Word value = 0;
    /// Taken by a branch, and by a step that meets anything unusual, before it has any effect.
    const Exit* exit = nullptr;
    RunState* state = nullptr;
};

/// A call that has been made without telling the context. Most return before it has to know.
struct OpenCall {
    const Step* step;
    Word landing;
};

/// What the steps share while they run.
struct RunState {
    ExecutionContext* context = nullptr;
    Address frame = nullptr;
    Address frameAreaEnd = nullptr;
    Word usedSize = 0;
    /// How many more instructions may be counted before the scheduler has its turn.
    int budget = 0;
    /// How many a block may count. Between other threads' turns it has to fit a slice.
    int mostCounted = 0;
    Word callDepth = 0;
    Word callLimit = 0;
    const Exit* stoppedAt = nullptr;
    /// What kAtRunTime stands for: the entry of the last call, or the place of the last return.
    Word position = 0;
    std::array<OpenCall, 1024> calls;
};

/// The reference slots in force, which decide where each operand of a block lies, and the pieces
/// of the frame.
struct Shape {
    explicit Shape(const ExecutionContext& context);
    bool matches(const ExecutionContext& context) const;

    /// All the sets of the frame, of which the last `headSize` offsets are the head.
    std::vector<Word> frame;
    Word headSize;
    std::vector<Word> tail;
    bool headIsTail;
    std::vector<FramePiece> pieces;
};

struct Block {
    Block(const ExecutionContext& context, int longest)
        : position(context.image.cursor()), mostCounted(longest), shape(context) {}

    bool expects(Word usedSize) const { return (usedSize & usedSizeMask) == expectedUsedSize; }

    bool canRun(const RunState& state, Address frame) const {
        return cost <= state.budget && extent <= Word(state.frameAreaEnd - frame) &&
               expects(state.usedSize);
    }

    Word position;
    int mostCounted;
    std::vector<Step> steps;
    /// The most instructions that it does count.
    int cost = 0;
    /// How far behind the frame base its variables and its callee's arguments reach.
    Word extent = 0;
    /// Not 0 for a block that places a callee or a piece by the used size that it is entered with.
    Word usedSizeMask = 0;
    Word expectedUsedSize = 0;

    Shape shape;
    /// The next block for the same position.
    std::unique_ptr<Block> variant;

    std::deque<Exit> exits;
    /// Constants, converted values and computed addresses.
    std::deque<std::uint64_t> cells;
    std::deque<std::string> texts;
};

} // namespace orvo::fast

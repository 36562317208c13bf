// The fast path's records. A Block is a run of instructions, decoded once into Steps.
#pragma once

#include "machine/context/execution_context.h"

#include <deque>

namespace orvo::fast {

/// A variable's place. The base is the current frame, the frame of a call being set up, zero, or a
/// cell into which an earlier step has put an address.
struct Location {
    Address address() const { return displaced(*base, offset); }

    const Address* base = nullptr;
    Word offset = 0;
};

/// A used size, in terms of the one that the context holds.
struct UsedSize {
    static UsedSize exactly(Word size) { return {0, size}; }
    Word given(Word held) const { return (held & keptBits) + added; }

    Word keptBits = ~Word{0};
    Word added = 0;
};

/// One bit for each reference slot that may be in force. Offsets share bits, so a clear bit is
/// certain and a set one only means "look".
using ReferenceMask = Word;
constexpr ReferenceMask kGlobalReferences = 1U << 31;

inline ReferenceMask maskOf(Word offset, Word frameAreaLimit) {
    return offset < frameAreaLimit ? 1U << (offset / kWordSize % 31) : kGlobalReferences;
}

inline ReferenceMask maskOf(ReferenceSets::Offsets offsets, Word frameAreaLimit) {
    ReferenceMask mask = 0;
    for (const Word offset : offsets)
        mask |= maskOf(offset, frameAreaLimit);
    return mask;
}

/// What the instructions up to some point have done, and no step has told the context yet.
struct Progress {
    struct Register {
        Operand key;
        Location location;
        Place::Area area;
    };

    /// A PrepareCall whose Call is still to come.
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
    std::vector<Register> registers;
    std::optional<Call> call;
};

struct Block;

/// A way out of a block.
struct Exit {
    Progress progress;
    /// Where the block to go on with is kept. It is null when the general interpreter must go on.
    const std::unique_ptr<Block>* next;
};

/// What the steps share while they run.
struct RunState {
    ExecutionContext* context = nullptr;
    Address frame = nullptr;
    Address callee = nullptr;
    Word frameRoom = 0;
    ReferenceMask references = 0;
    /// How many more instructions may be counted before the scheduler has its turn.
    int budget = 0;
    Word switchLocks = 0;
    /// By code offset.
    std::vector<std::unique_ptr<Block>> blocks;
};

struct Step {
    /// Does the step, and then jumps to the runner of the next.
    using Runner = void(__attribute__((regparm(1))) *)(const Step*);

    Runner run = nullptr;
    Location first;
    Location second;
    Location third;
    Word value = 0;
    /// Taken by a branch, and by a step that meets anything unusual, before it has any effect.
    const Exit* exit = nullptr;
    RunState* state = nullptr;
};

struct Block {
    bool canRun(const RunState& state) const {
        return cost <= state.budget && extent <= state.frameRoom &&
               (plainVariables & state.references) == 0;
    }

    std::vector<Step> steps;
    /// The most instructions that it counts.
    int cost = 0;
    /// How far into the frame its variables reach.
    Word extent = 0;
    /// The variables that it takes not to be reference slots, and those that it checks.
    ReferenceMask plainVariables = 0;
    ReferenceMask checkedVariables = 0;

    std::deque<Exit> exits;
    /// Constants, converted values and computed addresses.
    std::deque<std::uint64_t> cells;
};

} // namespace orvo::fast

// What steps do. An action returns true to go on with the next step, and false to take its exit.
// The rules themselves are those of operators/ and of the context.
#pragma once

#include "machine/fast_path/block.h"
#include "machine/operators/operator_rules.h"

#include <emmintrin.h>

#define ORVO_RUNNER __attribute__((regparm(1))) inline void

namespace orvo::fast {

using Action = bool (*)(const Step&);

template <class T>
T valueAt(Location location) {
    return load<T>(location.address());
}

// Leaving a block

/// Enters the frame that the steps since a PrepareCall have been filling.
inline void enterFrame(ExecutionContext& context, const Progress::Call& call) {
    context.prepareCall(call.position);
    context.usedSize = call.usedSize;
    for (const Word offset : call.references)
        context.references.pending.push(offset);
}

/// Slow path: tells the context all that it has not been told.
void stopAt(const Progress& progress, RunState& state);

inline void account(const Progress& progress, RunState& state) {
    state.budget -= progress.counted;
    state.context->usedSize = progress.usedSize.given(state.context->usedSize);
}

ORVO_RUNNER takeExit(const Step* step) {
    RunState& state = *step->state;
    account(step->exit->progress, state);
    const Block* next = step->exit->next->get();
    if (!next || !next->canRun(state)) [[unlikely]]
        return stopAt(step->exit->progress, state);
    next->steps[0].run(next->steps.data());
}

/// Runs one action, or several steps' actions without the jumps between them.
template <Action First, Action... Rest>
[[gnu::flatten]] ORVO_RUNNER run(const Step* step) {
    if (!First(*step)) return takeExit(step);
    if constexpr (sizeof...(Rest) != 0) {
        run<Rest...>(step + 1);
    } else {
        step[1].run(step + 1);
    }
}

/// After a call or a return: goes on at `position`, in the frame that is now current.
inline void changeFrame(const Step* step, Word position) {
    RunState& state = *step->state;
    ExecutionContext& context = *state.context;
    state.frame = context.frameBase();
    state.frameRoom = context.frameRoom();
    state.references = (state.references & kGlobalReferences) |
                       maskOf(context.frameReferences(), context.frameAreaLimit());
    const Block* next = state.blocks[position].get();
    if (!next || !next->canRun(state)) [[unlikely]]
        return context.image.continueAt(position, step->exit->progress.position);
    next->steps[0].run(next->steps.data());
}

/// first: the entry, second: the landing, value: the return position.
[[gnu::flatten]] ORVO_RUNNER call(const Step* step) {
    RunState& state = *step->state;
    ExecutionContext& context = *state.context;
    const auto entry = valueAt<Word>(step->first);
    if (entry >= context.image.program().size() || !context.canCall()) [[unlikely]]
        return takeExit(step);
    account(step->exit->progress, state);
    enterFrame(context, *step->exit->progress.call);
    context.beginCall(step->value, valueAt<Word>(step->second), state.switchLocks);
    changeFrame(step, entry);
}

[[gnu::flatten]] ORVO_RUNNER returnFromCall(const Step* step) {
    RunState& state = *step->state;
    ExecutionContext& context = *state.context;
    if (!context.hasFrame() || context.topFrame().returnedReference ||
        context.returnPositions.top() >= context.image.program().size()) [[unlikely]]
        return takeExit(step);
    state.budget -= step->exit->progress.counted + 1;
    context.leaveFrame();
    changeFrame(step, context.returnPositions.pop());
}

// Values. `first` is what is written.

template <Word Size>
bool move(const Step& step) {
    const Address from = step.second.address();
    if constexpr (Size == sizeof(double)) {
        // In one piece: the processor cannot forward two halves to a later load of the whole.
        _mm_storeu_si64(step.first.address(), _mm_loadu_si64(from));
    } else {
        store(step.first.address(), load<std::array<Byte, Size>>(from));
    }
    return true;
}

inline bool moveBytes(const Step& step) {
    std::memmove(step.first.address(), step.second.address(), step.value);
    return true;
}

inline bool moveAddress(const Step& step) {
    store(step.first.address(), step.second.address());
    return true;
}

template <class To, class From>
bool convert(const Step& step) {
    store(step.first.address(), convertNumber<To>(valueAt<From>(step.second)));
    return true;
}

template <class T, const auto& Rule>
bool operate(const Step& step) {
    return applyRule(Rule, step.first.address(), valueAt<T>(step.second));
}

/// Stores whether `second` and `third` stand in the relation, and exits if that is `value`.
template <class T, class Relation>
bool compare(const Step& step) {
    const Byte holds = Relation{}(valueAt<T>(step.second), valueAt<T>(step.third));
    const Word exitsOn = step.value;
    store(step.first.address(), holds);
    return holds != exitsOn;
}

// Branches and loops

template <bool ExitsOn>
bool branch(const Step& step) {
    return (valueAt<Byte>(step.first) != 0) != ExitsOn;
}

/// Stays in the block only for the round that ends the loop, which the next step leaves to the
/// general interpreter.
template <bool ResetsUsedSize>
bool countDown(const Step& step) {
    ExecutionContext& context = *step.state->context;
    if (!context.loopRepeats()) return true;
    context.decrementLoop();
    if constexpr (ResetsUsedSize) context.usedSize = context.loopSizeMark;
    return false;
}

// Frames. These find the used size of their instruction in their exit.

inline Word usedSizeAt(const Step& step) {
    return step.exit->progress.usedSize.given(step.state->context->usedSize);
}

/// value: how far into the new frame the arguments reach.
inline bool placeCallee(const Step& step) {
    RunState& state = *step.state;
    const Word usedSize = usedSizeAt(step);
    if (!state.context->canEnterFrame(usedSize) || step.value > state.frameRoom - usedSize)
        return false;
    state.callee = state.frame + usedSize;
    return true;
}

inline bool saveFrame(const Step& step) {
    ExecutionContext& context = *step.state->context;
    context.save(context.frameSnapshot);
    context.frameSnapshot.usedSize = usedSizeAt(step);
    return true;
}

inline bool restoreFrame(const Step& step) {
    ExecutionContext& context = *step.state->context;
    const auto& restored = context.frameSnapshot.references;
    if ((maskOf(restored, context.frameAreaLimit()) & ~step.state->references) != 0) return false;
    context.restore(context.frameSnapshot);
    return true;
}

/// value: the slot's offset.
inline bool addReference(const Step& step) {
    ExecutionContext& context = *step.state->context;
    context.references.addToHead(step.value);
    step.state->references |= maskOf(step.value, context.frameAreaLimit());
    return true;
}

// Addresses. `first` is the cell that receives one, and `second` is where it starts from.

enum class SlotKind { Frame, Global, Absolute };

/// Follows the slot at offset `value` if it is a reference. One that is not is its own variable,
/// unless the block counts on a reference.
template <SlotKind Kind, bool MustBeReference>
bool resolve(const Step& step) {
    const ExecutionContext& context = *step.state->context;
    const bool isReference =
        Kind == SlotKind::Frame
            ? ReferenceSets::holds(context.frameReferences(), step.value)
            : context.isBlockReference({step.value, Kind == SlotKind::Absolute});
    const Address slot = step.second.address();
    store(step.first.address(), isReference ? load<Address>(slot) : slot);
    return isReference || !MustBeReference;
}

/// Whether `value` bytes at `first` lie inside the area.
template <Place::Area Area>
bool fitsArea(const Step& step) {
    return step.state->context->fits({step.first.address(), Area}, step.value);
}

/// Adds the index in `third` times `value`.
inline bool addScaled(const Step& step) {
    const Word distance = valueAt<Word>(step.third) * step.value;
    store(step.first.address(), displaced(step.second.address(), distance));
    return true;
}

inline bool enterArray(const Step& step) {
    auto* array = valueAt<ArrayDescriptor*>(step.second);
    if (!array) return false;
    step.state->context->registers.firstArray = array;
    store(step.first.address(), array->data.get());
    return true;
}

/// Goes along the dimension `value` of the array entered last, by the index in `third`.
template <bool IsFirstDimension>
bool addArrayElement(const Step& step) {
    const ArrayDescriptor& array = *step.state->context->registers.firstArray;
    const Word distance =
        array.elementOffset(valueAt<Word>(step.third), IsFirstDimension ? 0 : step.value);
    store(step.first.address(), displaced(step.second.address(), distance));
    return true;
}

} // namespace orvo::fast

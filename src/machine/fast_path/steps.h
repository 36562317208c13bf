// What steps do. An action that gives false takes its step's exit; any other goes on. The
// rules themselves are those of operators/ and of the context.
#pragma once

#include "machine/fast_path/block.h"
#include "machine/operators/operator_rules.h"
#include "machine/operators/text_rules.h"

#include <emmintrin.h>

#define ORVO_RUNNER __attribute__((regparm(2), flatten, noinline)) inline void

namespace orvo::fast {

/// How a runner finds an operand. Anywhere always works; the other two save it two loads.
enum class Reach { Frame, Fixed, Anywhere };

/// A step's operands, as an action sees them. `first` is the one that is written.
template <Reach First, Reach Second, Reach Third>
struct Operands {
    static constexpr std::array kReaches{First, Second, Third};

    Address first() const { return find(First, step.first); }
    Address second() const { return find(Second, step.second); }
    Address third() const { return find(Third, step.third); }
    ExecutionContext& context() const { return *step.state->context; }

    Address find(Reach reach, const Location& location) const {
        if (reach == Reach::Anywhere) return location.address();
        return reach == Reach::Frame ? frame + location.offset : pointerFrom(location.offset);
    }

    const Step& step;
    Address frame;
};

using InFrame = Operands<Reach::Frame, Reach::Frame, Reach::Frame>;
using FromFixed = Operands<Reach::Frame, Reach::Fixed, Reach::Frame>;
using IntoFixed = Operands<Reach::Fixed, Reach::Frame, Reach::Frame>;
using Anywhere = Operands<Reach::Anywhere, Reach::Anywhere, Reach::Anywhere>;

// Leaving a block

inline void goOn(const Exit& exit, const Block* next, RunState& state, Address frame) {
    if (next && next->canRun(state, frame)) [[likely]]
        return next->steps[0].run(next->steps.data(), frame);
    state.stoppedAt = &exit;
}

/// The same for an exit that stays in the frame, and may repeat its block.
inline void goOn(const Exit& exit, RunState& state, Address frame) {
    if (!exit.repeats) return goOn(exit, exit.next, state, frame);
    if (exit.next->cost <= state.budget) [[likely]]
        return exit.next->steps[0].run(exit.next->steps.data(), frame);
    state.stoppedAt = &exit;
}

ORVO_RUNNER takeExit(const Step* step, Address frame) {
    RunState& state = *step->state;
    const Exit& exit = *step->exit;
    state.budget -= exit.progress.counted;
    state.usedSize = exit.progress.usedSize.given(state.usedSize);
    goOn(exit, state, frame);
}

/// A call is three steps, of which only the first runs. It has the entry and the landing as its
/// operands and the caller's used size as its value. The exits of the other two lead into the
/// callee and back out of it.
struct CallSteps {
    static const Exit& into(const Step* call) { return *call[1].exit; }
    static const Exit& back(const Step* call) { return *call[2].exit; }
};

/// Opens a call whose callee is not linked, and leaves it to the general interpreter, or the
/// whole call when the calls are at their limit or the entry lies outside the program.
ORVO_RUNNER enterCall(const Step* step, Address frame, Word entry, Word landing) {
    RunState& state = *step->state;
    const Exit& into = CallSteps::into(step);
    const Block* callee = into.next;
    const bool isLinked = callee && callee->position == entry;
    const Word depth = state.callDepth;
    if (depth == state.callLimit || (!isLinked && entry >= state.context->image.program().size()))
        return takeExit(step, frame);
    state.calls[depth] = {step, landing};
    state.callDepth = depth + 1;
    state.position = entry;
    state.budget -= into.progress.counted;
    state.usedSize = into.progress.usedSize.added;
    state.frame = frame + step->value;
    state.stoppedAt = &into;
}

/// Runs the callee as a function of its own, so that the processor sees the return coming. The
/// runner is chosen by where the callee's variable and the landing lie, which the translation
/// knows.
template <Reach EntryReach, Reach LandingReach>
ORVO_RUNNER call(const Step* step, Address frame) {
    const Operands<EntryReach, LandingReach, Reach::Anywhere> at{*step, frame};
    RunState& state = *step->state;
    const auto entry = load<Word>(at.first());
    const auto landing = load<Word>(at.second());
    const Exit& into = CallSteps::into(step);
    const Block* callee = into.next;
    const Word depth = state.callDepth;
    if (!callee || callee->position != entry || depth == state.callLimit) [[unlikely]]
        return enterCall(step, frame, entry, landing);

    state.calls[depth] = {step, landing};
    state.callDepth = depth + 1;
    state.position = entry;
    state.budget -= into.progress.counted;
    state.usedSize = into.progress.usedSize.added;
    Address inside = state.frame = frame + step->value;
    if (!callee->canRun(state, inside)) [[unlikely]] {
        state.stoppedAt = &into;
        return;
    }
    callee->steps[0].run(callee->steps.data(), inside);
    // Unless it stopped on the way, the callee has returned.
    if (state.callDepth != depth) return;
    const Exit& back = CallSteps::back(step);
    state.usedSize = step->value;
    state.frame = frame;
    goOn(back, back.next, state, frame);
}

/// A frame that the context knows of is left by the general interpreter. Any other goes back to
/// the call that made it. The value is what the return counts, with the instructions before it.
ORVO_RUNNER returnFromCall(const Step* step, Address frame) {
    RunState& state = *step->state;
    if (state.callDepth == 0) [[unlikely]]
        return takeExit(step, frame);
    --state.callDepth;
    state.position = step->exit->progress.position;
    state.budget -= step->value;
}

template <class Action, class At>
bool goesOn(At at) {
    if constexpr (std::is_void_v<decltype(Action::act(at))>) {
        Action::act(at);
        return true;
    } else {
        return Action::act(at);
    }
}

template <class Action, class At>
ORVO_RUNNER run(const Step* step, Address frame) {
    if (!goesOn<Action>(At{*step, frame})) return takeExit(step, frame);
    step[1].run(step + 1, frame);
}

/// Two steps without the jump between them.
template <class Leading, class LeadingAt, class Action, class At>
ORVO_RUNNER runBoth(const Step* step, Address frame) {
    if (!goesOn<Leading>(LeadingAt{*step, frame})) return takeExit(step, frame);
    if (!goesOn<Action>(At{step[1], frame})) return takeExit(step + 1, frame);
    step[2].run(step + 2, frame);
}

/// Makes a move and keeps the moved value in a register for the step after it.
template <class T, class MoveAt>
[[gnu::always_inline]] inline T moveKept(const MoveAt& move) {
    if constexpr (std::same_as<T, double>) {
        // Through an SSE register: the compiler would otherwise pass it on in halves.
        const __m128i whole = _mm_loadu_si64(move.second());
        _mm_storeu_si64(move.first(), whole);
        return _mm_cvtsd_f64(_mm_castsi128_pd(whole));
    } else {
        const T value = load<T>(move.second());
        store(move.first(), value);
        return value;
    }
}

/// A move and the step after it that reads the moved variable as its operand number `Moved`,
/// which is taken from the register that it was moved through: a load that waits for the store
/// before it is slow. What the step reads from memory is read after the store, in case it is the
/// same variable by another name.
template <class T, class MoveAt, class Action, class At, int Moved>
ORVO_RUNNER runMoved(const Step* step, Address frame) {
    const MoveAt move{*step, frame};
    const T value = moveKept<T>(move);
    if (!Action::template actMoved<Moved>(At{step[1], frame}, value))
        return takeExit(step + 1, frame);
    step[2].run(step + 2, frame);
}

/// A runMoved of an Operate, joined with one more Operate on the same variable, whose value it
/// hands on too.
template <class T, class MoveAt, const auto& First, const auto& Second>
ORVO_RUNNER runMovedTwice(const Step* step, Address frame) {
    const MoveAt move{*step, frame};
    const T value = moveKept<T>(move);
    const InFrame once{step[1], frame};
    const std::optional<T> first = First(value, load<T>(once.second()));
    if (!first) return takeExit(step + 1, frame);
    store(once.first(), *first);
    const InFrame twice{step[2], frame};
    const std::optional<T> second = Second(*first, load<T>(twice.second()));
    if (!second) return takeExit(step + 2, frame);
    store(twice.first(), *second);
    step[3].run(step + 3, frame);
}

// Values

template <Word Size>
struct Move {
    static void act(auto at) {
        if constexpr (Size == sizeof(double)) {
            // In one piece: the processor cannot forward two halves to a later load of the whole.
            _mm_storeu_si64(at.first(), _mm_loadu_si64(at.second()));
        } else {
            store(at.first(), load<std::array<Byte, Size>>(at.second()));
        }
    }
};

struct MoveBytes {
    static void act(auto at) { std::memmove(at.first(), at.second(), at.step.value); }
};

struct SetULongRegister {
    static void act(auto at) { at.context().ulongRegister = load<Word>(at.first()); }
};

struct MoveAddress {
    static void act(auto at) { store(at.first(), at.second()); }
};

template <class To, class From>
struct Convert {
    static void act(auto at) { store(at.first(), convertNumber<To>(load<From>(at.second()))); }
};

template <class T, const auto& Rule>
struct Operate {
    using Value = T;
    static constexpr std::array kMovable{true, true, false};

    static bool act(auto at) { return applyRule(Rule, at.first(), load<T>(at.second())); }

    template <int Moved>
    static bool actMoved(auto at, T value) {
        const std::optional<T> result =
            Moved == 0 ? Rule(value, load<T>(at.second())) : Rule(load<T>(at.first()), value);
        if (result) store(at.first(), *result);
        return result.has_value();
    }
};

/// Stores whether `third` stands in the relation to `second`, and exits if that is `value`.
template <class T, class Relation>
struct Compare {
    using Value = T;
    static constexpr std::array kMovable{false, !std::same_as<T, String>, !std::same_as<T, String>};

    template <int Moved>
    static bool actMoved(auto at, T value) {
        const Byte holds = Moved == 2 ? Relation{}(value, load<T>(at.second()))
                                      : Relation{}(load<T>(at.third()), value);
        store(at.first(), holds);
        return holds != at.step.value;
    }

    static bool act(auto at) {
        Byte holds = 0;
        if constexpr (std::same_as<T, String>) {
            const auto* left = load<String*>(at.third());
            const auto* right = load<String*>(at.second());
            holds = Relation{}(*left, *right);
        } else {
            holds = Relation{}(load<T>(at.third()), load<T>(at.second()));
        }
        store(at.first(), holds);
        return holds != at.step.value;
    }
};

struct AreNotNull {
    static bool act(auto at) { return load<Word>(at.first()) != 0 && load<Word>(at.second()) != 0; }
};

/// A text rule that fails has had no effect, and the general interpreter will meet the same.
template <auto Rule>
struct Text {
    static bool act(auto at) try {
        if constexpr (std::invocable<decltype(Rule), Address, Address, ConversionCode>) {
            Rule(at.first(), at.second(), static_cast<ConversionCode>(at.step.value));
            return true;
        } else {
            return Rule(at.first(), at.second(), at.third());
        }
    } catch (...) {
        return false;
    }
};

/// A string with the text at `second`, for the variable at offset `value`. Only a frame that the
/// context knows of can own one.
struct NewOwnedString {
    static bool act(auto at) try {
        if (at.step.state->callDepth != 0) return false;
        at.context().storeOwned({at.step.value}, at.first(),
                                std::make_unique<String>(asText(at.second())));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
};

// Branches and loops

inline Word usedSizeAt(const Step& step) {
    return step.exit->progress.usedSize.given(step.state->usedSize);
}

template <bool ExitsOn>
struct Branch {
    static bool act(auto at) { return (*at.first() != 0) != ExitsOn; }
};

struct PushLoopCounter {
    static bool act(auto at) {
        FlatStack<Word>& counters = at.context().loopCounters;
        if (counters.size() == counters.capacity()) return false; // growing might fail
        counters.push(at.step.value);
        return true;
    }
};

struct HasLoopCounter {
    static bool act(auto at) { return !at.context().loopCounters.empty(); }
};

struct LoadLoopCounter {
    static void act(auto at) { store(at.first(), at.context().loopCounters.back()); }
};

struct MarkUsedSize {
    static void act(auto at) { at.context().loopSizeMark = usedSizeAt(at.step); }
};

/// Counts the top loop counter down, and repeats the loop by the exit that `value` points to.
/// Without a counter it leaves the instruction to the general interpreter. With
/// `ChecksUsedSize`, the loop repeats a block that expects its used size, which the loop's mark
/// has to be.
template <bool ResetsUsedSize, bool ChecksUsedSize = false>
ORVO_RUNNER countDown(const Step* step, Address frame) {
    RunState& state = *step->state;
    FlatStack<Word>& counters = state.context->loopCounters;
    if (counters.empty()) [[unlikely]]
        return takeExit(step, frame);
    if (static_cast<std::int32_t>(--counters.back()) < 0) {
        counters.pop_back();
        return step[1].run(step + 1, frame);
    }
    const Exit& repeat = *pointerFrom<const Exit>(step->value);
    state.budget -= repeat.progress.counted;
    state.usedSize = ResetsUsedSize ? state.context->loopSizeMark
                                    : repeat.progress.usedSize.given(state.usedSize);
    if (ChecksUsedSize && !repeat.next->expects(state.usedSize)) [[unlikely]] {
        state.stoppedAt = &repeat;
        return;
    }
    goOn(repeat, state, frame);
}

// Frame snapshots

struct SaveSnapshot {
    static bool act(auto at) {
        const Progress& progress = at.step.exit->progress;
        FrameSnapshot& snapshot = at.context().frameSnapshot;
        if (snapshot.references.capacity() < progress.headReferences.size()) return false;
        snapshot.usedSize = usedSizeAt(at.step);
        if (snapshot.references != progress.headReferences)
            snapshot.references = progress.headReferences;
        return true;
    }
};

/// `value` points to the Progress that the block counts on afterwards.
struct RestoreSnapshot {
    static bool act(auto at) {
        FrameSnapshot& snapshot = at.context().frameSnapshot;
        if (snapshot.references != pointerFrom<Progress>(at.step.value)->headReferences)
            return false;
        at.step.state->usedSize = snapshot.usedSize;
        snapshot.references.clear();
        return true;
    }
};

// Addresses. `first` is the cell that receives one, and `second` is where it starts from.

/// Whether `value` bytes at `first` lie inside the area.
template <Place::Area Area>
struct FitsArea {
    static bool act(auto at) { return at.context().fits({at.first(), Area}, at.step.value); }
};

/// Adds the index in `third` times `value`.
struct AddScaled {
    static bool act(auto at) {
        return store(at.first(), displaced(at.second(), load<Word>(at.third()) * at.step.value)),
               true;
    }
};

struct EnterArrayData {
    static bool act(auto at) {
        auto* array = load<ArrayDescriptor*>(at.second());
        if (!array) return false;
        store(at.first(), array->data.get());
        at.context().registers.firstArray = array;
        return true;
    }
};

/// Goes along the dimension `value` of the array entered last, by the index in `third`.
template <bool IsFirstDimension>
struct AddArrayElement {
    static void act(auto at) {
        const Word distance = at.context().registers.firstArray->elementOffset(
            load<Word>(at.third()), IsFirstDimension ? 0 : at.step.value);
        store(at.first(), displaced(at.second(), distance));
    }
};

} // namespace orvo::fast

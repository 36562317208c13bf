/*
 * Decides where a run stops and keeps the call stack and variables that can be inspected there. A
 * call goes through rearm, which notes it in the step records; its return goes through stepCheck,
 * which closes that note and turns a finished step into its "done" state for reachLine to act on.
 * Calls and returns must arrive in pairs, or the nested-call counts no longer fit the run.
 */
#include "devsupport/debug_state.h"

namespace orvo {
namespace {

using enum StepState;

constexpr Word kNoLine = ~Word{0};

/// Each step that waits for a return, and what that return makes of it.
constexpr std::pair<StepState, StepState> kWaitingAndDone[] = {
    {Over, OverDone},
    {OverPastBreakpoints, OverPastBreakpointsDone},
    {Out, OutDone},
    {OutPastBreakpoints, OutPastBreakpointsDone}};

std::optional<StopReason> stopIf(bool stops, StopReason reason) {
    return stops ? std::optional(reason) : std::nullopt;
}

} // namespace

DebugState::DebugState(BreakpointTable breakpoints) : breakpoints_(breakpoints) {
    callStack_.push({String("Module Startup"), {kNoLine, String("Global")}, {}});
}

std::optional<StopReason> DebugState::reachLine(SourceLocation location) {
    location_ = std::move(location);
    const bool isBreakpoint = breakpoints_.isBreakpoint(location_.file, location_.line);
    switch (stepState) {
    // The first line stops with or without a breakpoint, which changes only the reason given.
    case FirstLine:
        stepState = Run;
        return isBreakpoint ? StopReason::SteppedOver : StopReason::FirstLine;
    // While the record on top has the state Over, the line lies inside the call being stepped
    // over, and only a breakpoint stops there.
    case Over: return stopIf(!stepRecords_.topIs(Over) || isBreakpoint, StopReason::SteppedOver);
    case OverPastBreakpoints:
        return stopIf(!stepRecords_.topIs(OverPastBreakpoints), StopReason::SteppedOver);
    case OverDone:
    case OverPastBreakpointsDone:
    case OutDone:
    case OutPastBreakpointsDone: stepState = Run; return StopReason::AfterCall;
    case Into: return StopReason::SteppedInto;
    case Out: return stopIf(isBreakpoint, StopReason::BreakpointInStepOut);
    case OutPastBreakpoints: break;
    case Run: return stopIf(isBreakpoint, StopReason::Breakpoint);
    }
    return std::nullopt;
}

void DebugState::enterFunction(const char* name, Word line, const char* scope) {
    callStack_.push({String(name), {line, String(scope)}, {}});
    ++depth_;
    hasReturned_ = false;
}

void DebugState::leaveFunction() {
    popCallStack();
    // The entry pushed by the constructor is not counted in `depth_`, so taking it off leaves no
    // return to expect.
    if (depth_ == 0) return;
    --depth_;
    hasLeft_ = true;
}

void DebugState::rearm() {
    // A second call on the same line is waited for like the first.
    for (const auto& [waiting, done] : kWaitingAndDone) {
        if (stepState == done) stepState = waiting;
    }
    // Comes after the change above, so that the record carries the waiting state, which later
    // returns are compared with.
    stepRecords_.update(stepState, location_);
}

bool DebugState::stepCheck() {
    using enum StepRecordStack::Return;
    accountForReturn();
    const StepRecord* record = stepRecords_.top();
    if (!record) return false;
    if (!record->location.file.empty()) location_ = record->location;

    // The check may remove the record, so `record` must not be used from here on.
    const auto outcome = stepRecords_.check(stepState);
    if (outcome == Passed) return false;
    const bool stepsOut = stepState == Out || stepState == OutPastBreakpoints;
    // The ended record is gone by now, so this asks about the enclosing call. If f was stepped
    // into and then g from f, the return from g stops in f, while the return from f finds no
    // record left and goes on.
    const bool stops = stepRecords_.topIs(Into) && (outcome == EndsRecord || stepsOut);
    if (stops && outcome == EndsRecordWithCalls) return true;
    for (const auto& [waiting, done] : kWaitingAndDone) {
        if (stepState == waiting) stepState = done;
    }
    return stops;
}

void DebugState::registerVariable(const char* name, const char* typeName, Address value) {
    const DebugDescriptor* type = types.findType(typeName);
    variables_.insert({String(name), type, value});
    if (callStack_.isEmpty()) return;
    const Word category = typeCodeOf(type);
    callStack_.top().variables.push(
        {String(name), category, value, category == ORVO_CATEGORY_NAME_LIST ? type : nullptr});
}

void DebugState::forgetVariablesIn(std::span<const Byte> memory) {
    const auto liesThere = [memory](const auto& variable) {
        // An address below the block wraps round to a huge number, so one comparison tests both
        // ends. For 16 bytes at 1000, 1015 gives 15 and matches, while 999 and 1016 do not.
        return wordOf(variable.value) - wordOf(memory.data()) < memory.size();
    };
    variables_.removeIf(liesThere);
    for (CallStackEntry& entry : callStack_)
        entry.variables.removeIf(liesThere);
}

void DebugState::popCallStack() {
    if (!callStack_.isEmpty()) callStack_.pop();
}

/// A function that returns without saying that it leaves is taken off the call stack here.
void DebugState::accountForReturn() {
    if (depth_ == 0) {
        hasLeft_ = hasReturned_ = false;
        return;
    }
    if (!hasLeft_ && !hasReturned_) {
        --depth_;
        popCallStack();
    }
    hasLeft_ = false;
    hasReturned_ = true;
}

} // namespace orvo

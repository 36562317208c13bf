/*
 * Connects the debugging statements and hooks of a running program with the development
 * environment. Lines and returns go to the current DebugState, which says whether to stop; a stop
 * then waits on the link, and the command that comes back sets the next step state. Without a
 * state the hooks do nothing, and without a link a stop counts as the command to run.
 */
#include "devsupport/debugger.h"

namespace orvo {
namespace {

StepState stepStateFor(IdeCommand command) {
    switch (command) {
    case IdeCommand::StepInto: return StepState::Into;
    case IdeCommand::StepOver: return StepState::Over;
    case IdeCommand::StepOverPastBreakpoints: return StepState::OverPastBreakpoints;
    case IdeCommand::StepOut: return StepState::Out;
    case IdeCommand::StepOutPastBreakpoints: return StepState::OutPastBreakpoints;
    default: return StepState::Run;
    }
}

} // namespace

const CallStack* const* Debugger::setBreakpoints(const OrvoBreakpointList* breakpoints) {
    // States that exist already keep the table they were made with; enterModule passes the new one
    // on.
    breakpoints_ = BreakpointTable(breakpoints);
    link_->setStatusRunning();
    return &callStackWord_;
}

void Debugger::setIdeInstanceValue(const OrvoScopedName** target, const char* name) {
    // The target is stored before the name and evaluate() reads them the other way round, so a new
    // name is never paired with an older target. Only pointers are kept, so both must stay valid
    // until the evaluation.
    valueTarget_ = target;
    valueName_ = name;
    link_->setStatusValueSet();
}

void Debugger::reportMemoryLeaks() {
    if (!current_ || current_->leaks.sites().empty())
        return link_->sendText("No memory leaks detected.\n");
    link_->sendText("Memory leaks found at:\n");
    for (const auto& [file, line] : current_->leaks.sites()) {
        // The line is printed as signed, so a number with all bits set appears as -1.
        link_->sendText("Line: " + std::to_string(static_cast<std::int32_t>(line)) +
                        " in File: " + file + "\n");
    }
}

std::shared_ptr<DebugState> Debugger::enterModule() {
    follow(std::make_shared<DebugState>(breakpoints_));
    return shown_;
}

bool Debugger::reachLine(SourceLocation location) {
    if (!current_) return false;
    const auto stop = current_->reachLine(std::move(location));
    // Precedes the wait, so that the environment already has the place when the stop is announced.
    reportLocation();
    return stop && waitForIdeCommand(*stop);
}

void Debugger::declareType(const char* name, std::int16_t code, Word word) {
    if (!current_) return;
    // Found first, because the new type hides the reference when both have one name.
    Word* referred =
        pendingTypeName_.empty() ? nullptr : current_->types.referredWord(pendingTypeName_.c_str());
    const DebugDescriptor& type = current_->types.declareType(name, code, word);
    // The descriptor has no address before it is declared, so the reference's word can be filled
    // in only now.
    if (referred) *referred = wordOf(&type);
    pendingTypeName_.clear();
}

void Debugger::declareReference(const char* name, std::int16_t code, const char* referredName) {
    if (current_ && !current_->types.declareReference(name, code, referredName))
        pendingTypeName_ = name;
}

void Debugger::follow(const std::shared_ptr<DebugState>& state) {
    current_ = state.get();
    // With no state, `shown_` and the call-stack word stay as they were, so the environment can go
    // on reading the last stack.
    if (!state || state == shown_) return;
    // The word is moved before `shown_` lets go of the old state, so it never points into a freed
    // one.
    callStackWord_ = &state->callStack();
    shown_ = state;
}

bool Debugger::waitForIdeCommand(StopReason reason) {
    IdeCommand command = IdeCommand::Run;
    // Evaluations are answered without leaving the stop; any other command ends the loop.
    while (link_ && (command = link_->waitCommand(reason)) == IdeCommand::Evaluate) {
        evaluate();
        link_->acknowledge();
    }
    if (command == IdeCommand::Terminate) return true;
    if (current_) current_->stepState = stepStateFor(command);
    return false;
}

void Debugger::afterCall() {
    if (current_) current_->rearm();
}

bool Debugger::afterReturn() {
    if (!current_ || !current_->stepCheck()) return false;
    reportLocation();
    return waitForIdeCommand(StopReason::Returned);
}

bool Debugger::consoleTransfer(Address variable, Transfer transfer) {
    if (link_) link_->consoleTransfer(variable, transfer);
    return isLinked();
}

void Debugger::recordAllocation(const void* object) {
    if (current_) current_->leaks.recordAllocation(object);
}

void Debugger::recordRelease(const void* object) {
    if (current_) current_->leaks.recordRelease(object);
}

void Debugger::reportLocation() {
    if (link_) link_->reportLocation(current_->location().file, current_->location().line);
}

void Debugger::evaluate() {
    const char* name = valueName_;
    if (const OrvoScopedName** target = valueTarget_)
        store(target, current_ && name ? current_->evaluate(name) : nullptr);
}

} // namespace orvo

#pragma once

#include "devsupport/breakpoint_table.h"
#include "devsupport/call_stack.h"
#include "devsupport/ide_link.h"
#include "devsupport/leak_records.h"
#include "devsupport/type_table.h"

#include <optional>
#include <span>

namespace orvo {

/// What the debugger knows of the main program or of one module instance. The threads that either
/// starts share it.
class DebugState {
public:
    explicit DebugState(BreakpointTable breakpoints);

    /// The stop that reaching this line causes, if any.
    std::optional<StopReason> reachLine(SourceLocation location);
    const SourceLocation& location() const { return location_; }

    void enterFunction(const char* name, Word line, const char* scope);
    void leaveFunction();
    const CallStack& callStack() const { return callStack_; }

    /// Follows every call.
    void rearm();
    /// Follows every return. True when the run stops right there, at the place of the call.
    bool stepCheck();

    void registerVariable(const char* name, const char* typeName, Address value);
    void forgetVariable(const char* name) { variables_.remove(name); }
    /// Forgets the variables in `memory`, in the call stack too.
    void forgetVariablesIn(std::span<const Byte> memory);
    /// The latest variable of that name, or null.
    const ScopedName* evaluate(const char* name) { return variables_.find(name); }

    StepState stepState = StepState::FirstLine;
    TypeTable types;
    LeakRecords leaks;

private:
    void popCallStack();
    void accountForReturn();

    HashTable<ScopedName> variables_;
    StepRecordStack stepRecords_;
    SourceLocation location_;
    BreakpointTable breakpoints_;
    CallStack callStack_;
    /// The functions that have been entered and not left.
    Word depth_ = 0;
    /// The next return belongs to a function that `leaveFunction` has already taken off.
    bool hasLeft_ = false;
    /// A return has been accounted for since the last function was entered.
    bool hasReturned_ = false;
};

} // namespace orvo

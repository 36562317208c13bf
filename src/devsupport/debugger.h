#pragma once

#include "devsupport/debug_state.h"

#include <atomic>
#include <memory>

namespace orvo {

/// A Machine's side of debugging: the link, the current DebugState, and the stops. A served or
/// travelled program has no link and never stops; code without debugging statements has no state.
///
/// Whatever may stop returns true when the development environment answered with "terminate".
class Debugger {
public:
    // The development environment's calls

    void initializeIde(const IdeLink::Shared& shared) { link_.emplace(shared); }
    /// Returns the address of the word that points to the current call stack. Needs the link.
    const CallStack* const* setBreakpoints(const OrvoBreakpointList* breakpoints);
    /// Comes from the environment's own thread. Needs the link.
    void setIdeInstanceValue(const OrvoScopedName** target, const char* name);
    /// Needs the link.
    void reportMemoryLeaks();

    // The debugging statements

    /// Makes a state for the context that is running. It becomes the current one.
    std::shared_ptr<DebugState> enterModule();
    [[nodiscard]] bool reachLine(SourceLocation location);
    void declareType(const char* name, std::int16_t code, Word word);
    void declareReference(const char* name, std::int16_t code, const char* referredName);

    // The hooks in the rest of the machine

    bool isLinked() const { return link_.has_value(); }
    /// Takes the state of the context that runs next.
    void follow(const std::shared_ptr<DebugState>& state);
    bool stopRequested() { return link_ && link_->stopRequested(); }
    /// Without a link, the run goes on as it would after the command to run.
    [[nodiscard]] bool waitForIdeCommand(StopReason reason = StopReason::End);

    void afterCall();
    [[nodiscard]] bool afterReturn();
    /// False, with nothing done, when there is no link.
    bool consoleTransfer(Address variable, Transfer transfer);
    void recordAllocation(const void* object);
    void recordRelease(const void* object);

private:
    void reportLocation();
    void evaluate();

    std::optional<IdeLink> link_;
    BreakpointTable breakpoints_;
    std::atomic<const OrvoScopedName**> valueTarget_ = nullptr;
    std::atomic<const char*> valueName_ = nullptr;

    /// The state that was current last. The call-stack word points into it, so it is kept alive.
    std::shared_ptr<DebugState> shown_;
    const CallStack* callStackWord_ = nullptr;
    /// That state, or null.
    DebugState* current_ = nullptr;
    /// The reference type that the next declared type completes.
    std::string pendingTypeName_;
};

} // namespace orvo

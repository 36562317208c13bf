#pragma once

#include "core/type_codes.h"

#include <orvo/debugger.h>

#include <string_view>

namespace orvo {

/// Why the machine waits for a command. The public header explains each.
enum class StopReason : std::int32_t {
    End = ORVO_STOP_END,
    Returned = ORVO_STOP_RETURNED,
    SteppedOver = ORVO_STOP_STEPPED_OVER,
    SteppedInto = ORVO_STOP_STEPPED_INTO,
    BreakpointInStepOut = ORVO_STOP_BREAKPOINT_IN_STEP_OUT,
    Breakpoint = ORVO_STOP_BREAKPOINT,
    AfterCall = ORVO_STOP_AFTER_CALL,
    FirstLine = ORVO_STOP_FIRST_LINE,
};

enum class IdeCommand : std::int32_t {
    Run = ORVO_COMMAND_RUN,
    Terminate = ORVO_COMMAND_TERMINATE,
    StepInto = ORVO_COMMAND_STEP_INTO,
    StepOver = ORVO_COMMAND_STEP_OVER,
    StepOverPastBreakpoints = ORVO_COMMAND_STEP_OVER_PAST_BREAKPOINTS,
    StepOut = ORVO_COMMAND_STEP_OUT,
    StepOutPastBreakpoints = ORVO_COMMAND_STEP_OUT_PAST_BREAKPOINTS,
    Evaluate = ORVO_COMMAND_EVALUATE,
};

/// The words and buffers through which the machine and a development environment talk. They are
/// the environment's, and it answers from a thread of its own.
class IdeLink {
public:
    struct Shared {
        char* text;
        std::int32_t* ready;
        std::int32_t* request;
        std::int32_t* command;
        Word* line;
        char* fileName;
    };

    explicit IdeLink(const Shared& shared);

    IdeCommand waitCommand(StopReason reason);
    void acknowledge() { handshake(ORVO_REQUEST_EVALUATED); }
    /// A text that does not fit the buffer goes in several pieces.
    void sendText(std::string_view text);
    /// A string variable must point to a String.
    void consoleTransfer(Address variable, Transfer transfer);
    void reportLocation(std::string_view file, Word line);

    void setStatusRunning();
    void setStatusValueSet();

    /// Once true, it stays so.
    bool stopRequested();

private:
    /// Makes a request and returns the answer.
    std::int32_t handshake(std::int32_t code);
    void waitUntilReady() const;
    void resetText();

    Shared shared_;
    bool stopRequested_ = false;
};

} // namespace orvo

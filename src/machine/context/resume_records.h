#pragma once

#include "machine/context/flat_stack.h"
#include "machine/context/owned_objects.h"

#include <optional>

namespace orvo {

/// What a context keeps for each frame that it has entered.
struct Frame {
    Address callerBase;
    /// The variable that the function returns by reference, if any.
    Address returnedReference;
    /// Entered by clean-up code: leaving it does not bring the exception back to life.
    bool isInsideHandler;
};

/// A call that an exception interrupted before it was made. It is set aside while the handler runs
/// in its own frame, and brought back when the handler retries or resumes.
struct UnfinishedCall {
    std::vector<Frame> frames; ///< innermost first
    Address frameBase = nullptr;
    bool isCallerFrameMode = false;
    /// The frames' bytes, which the handler's own variables and calls overwrite.
    std::vector<Byte> arguments;
    FlatStack<Word> references;
    FlatStack<OwnedObject> objects;
    Word switchLocks = 0;
};

struct ResumePoint {
    Word position;
    Word usedSize;
};

/// Where a catch block can send its thread back to.
struct ResumeRecord {
    ResumePoint retry;
    std::optional<ResumePoint> resume;
    std::unique_ptr<UnfinishedCall> call;
};

/// One level for each catch statement that is open.
using ResumeLevels = FlatStack<FlatStack<ResumeRecord>>;

} // namespace orvo

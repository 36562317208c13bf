#pragma once

namespace orvo {

/// A program needs a window and cannot have it. That ends the run.
struct WindowFailure {
    const char* explanation;
};

} // namespace orvo

// The faults that abandon an instruction half-way. The run loop catches them, gui/'s
// WindowFailure and a lack of memory; every other failure is state on the thread.
#pragma once

#include <new>

namespace orvo {

/// The file or its instruction stream is malformed. It ends the run.
struct CorruptProgram {};

/// A frame or one of its variables does not fit the frame area. The program sees MemoryException.
struct FrameOverflow {};

/// One of a thread's stacks cannot grow. It is then out of step with the others, so no handler can
/// run, and the run ends with an unhandled MemoryException.
struct StackExhausted : std::bad_alloc {};

[[noreturn, gnu::cold]] inline void failCorrupt() {
    throw CorruptProgram{};
}

[[noreturn, gnu::cold]] inline void failFrameOverflow() {
    throw FrameOverflow{};
}

/// The object that a variable is known to point to. A sound program never leaves it null.
template <class T>
T& required(T* object) {
    if (!object) failCorrupt();
    return *object;
}

} // namespace orvo

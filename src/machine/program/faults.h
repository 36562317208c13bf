// The two faults of a program that abandon an instruction half-way. The run loop catches both, and
// gui/'s WindowFailure; every other failure is state on the thread.
#pragma once

namespace orvo {

/// The file or its instruction stream is malformed. It ends the run.
struct CorruptProgram {};

/// A frame or one of its variables does not fit the frame area. The program sees MemoryException.
struct FrameOverflow {};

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

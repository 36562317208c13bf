#pragma once

#include "machine/threads/thread_manager.h"

namespace orvo {

/// Runs the current thread's next instructions from their decoded form, for as long as the
/// scheduler would not have interrupted. The scheduler's step for the first has been made. False,
/// with nothing changed, when that one is for the general interpreter.
bool runFastPath(ThreadManager& threads);

} // namespace orvo

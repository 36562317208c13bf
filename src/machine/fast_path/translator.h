#pragma once

#include "machine/fast_path/block.h"

namespace orvo::fast {

/// Decodes the instructions from `position` on, up to one that jumps back, calls, returns or is
/// better left to the general interpreter. `references` are the variables that may be reference
/// slots. A block that would not pay is one that can never run.
std::unique_ptr<Block> translate(RunState& state, Word position, ReferenceMask references);

} // namespace orvo::fast

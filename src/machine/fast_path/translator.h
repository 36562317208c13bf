#pragma once

#include "machine/fast_path/block.h"

namespace orvo::fast {

/// Decodes the instructions from the context's cursor on, up to one that jumps back, calls, returns
/// or is better left to the general interpreter. Null when a block would not pay.
std::unique_ptr<Block> translate(RunState& state);

} // namespace orvo::fast

// The debugging statements.

#include "machine/instructions/instruction.h"

namespace orvo {

/// A program compiled with debugging statements says so in its first one, and is refused there.
INSTRUCTION(Opcode::Debug) {
    constexpr Byte kModuleStart = 51;
    if (code.read<Byte>() == kModuleStart && code.read<std::int16_t>() != 0)
        finish(RunResult::HasDebugStatements);
}

} // namespace orvo

#pragma once

#include "machine/fast_path/block_builder.h"
#include "machine/program/opcodes.h"

namespace orvo::fast {

/// Translates an instruction that computes with numbers or strings. Any other is Unsupported.
void translateOperator(Opcode opcode, CodeImage& image, OperandDecoder& code, BlockBuilder& out);

} // namespace orvo::fast

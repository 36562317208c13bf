#include "machine/instructions/instruction.h"

namespace orvo {

#define DECLARE_OPCODE(name, byte, operands, effect) INSTRUCTION(Opcode::name);
ORVO_OPCODES(DECLARE_OPCODE)

void Machine::executeInstruction() {
    ExecutionContext& context = threadManager_.currentContext();
    OperandDecoder code(context.image, context.frameAreaLimit());
    DISPATCH(Opcode, ORVO_OPCODES, context.image.readOpcode())
}

} // namespace orvo

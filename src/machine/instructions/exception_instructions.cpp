// Raising, catching and resuming language exceptions.

#include "machine/instructions/instruction.h"

namespace orvo {

INSTRUCTION(Opcode::Raise) {
    const auto& value = context.destinationObject<EnumValue>(code.readVariable());
    context.raise(static_cast<ExceptionCode>(compareHandler_.enumValueOf(value)));
}

INSTRUCTION(Opcode::MatchException) {
    const Operand result = code.readVariable();
    const auto mode = code.read<Byte>();
    const auto constant = code.read<EnumValue>();
    const auto raised = static_cast<std::int32_t>(context.currentExceptionCode());
    context.assign<Byte>(result, compareHandler_.matchExceptionCode(raised, mode, constant));
}

INSTRUCTION(Opcode::JumpIfException) {
    code.jumpIf(context.isPendingOrInHandler());
}

INSTRUCTION(Opcode::PushHandler) {
    context.ulongRegister = code.readTarget();
    context.pushHandler(ScopeKind::Handler, context.ulongRegister,
                        threadManager_.current().switchLocks);
}

INSTRUCTION(Opcode::PushFinally) {
    context.ulongRegister = code.readTarget();
    context.pushHandler(ScopeKind::Finally, context.ulongRegister,
                        threadManager_.current().switchLocks);
}

INSTRUCTION(Opcode::PopHandler) {
    context.popHandler();
}

INSTRUCTION(Opcode::Reraise) {
    context.reraiseFromHandler();
}

INSTRUCTION(Opcode::EndException) {
    context.clearFinally();
}

INSTRUCTION(Opcode::EndFinally) {
    context.endFinally();
}

INSTRUCTION(Opcode::OpenResumeLevel) {
    context.resumeLevels.emplace_back();
}

INSTRUCTION(Opcode::CloseResumeLevel) {
    context.resumeLevels.pop();
}

INSTRUCTION(Opcode::Retry) {
    context.resumeRetry(threadManager_.current().switchLocks);
}

INSTRUCTION(Opcode::Resume) {
    context.resumeContinue(threadManager_.current().switchLocks);
}

} // namespace orvo

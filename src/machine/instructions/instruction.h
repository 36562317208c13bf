// What the files of this folder share: the way an instruction is defined and dispatched.
#pragma once

#include "machine/machine.h"
#include "machine/operators/text_rules.h"

/// Defines an opcode or sub-operation. `code` stands behind its byte, and `context` is the current
/// one, until the instruction switches threads or enters or leaves a module.
#define INSTRUCTION(operation)                                               \
    template <>                                                              \
    void Machine::execute<operation>([[maybe_unused]] OperandDecoder & code, \
                                     [[maybe_unused]] ExecutionContext & context)

/// A case of a switch over `Operation`, for the lists in opcodes.h.
#define DISPATCH_CASE(name, byte, operands, effect) \
    case Operation::name: return execute<Operation::name>(code, context);

/// Runs the member of `list` that `byte` names. Any other byte does nothing.
#define DISPATCH(Enumeration, list, byte) \
    using Operation = Enumeration;        \
    switch (static_cast<Operation>(byte)) { list(DISPATCH_CASE) }

namespace orvo {

/// An integer, whatever number type the variable has; 0 when `type` is no number type.
inline Word destinationAsInt(ExecutionContext& context, Operand operand, TypeCode type) {
    return loadNumber<Word>(context.destinationAddress(operand, numberSize(type)), type);
}

inline Word sourceAsInt(ExecutionContext& context, Operand operand, TypeCode type) {
    return loadNumber<Word>(context.sourceAddress(operand, numberSize(type)), type);
}

/// A size in bytes, which the stream holds with a sign.
inline Word readSize(OperandDecoder& code) {
    const auto size = code.read<std::int32_t>();
    if (size < 0) failCorrupt();
    return size;
}

/// How many bytes of a variable a transfer touches.
inline Word variableSize(Transfer transfer) {
    return transfer.type() == TypeCode::String ? kWordSize : numberSize(transfer.type());
}

inline void raiseIfFailed(ExecutionContext& context, std::optional<ExceptionCode> failure) {
    if (failure) context.raise(*failure);
}

} // namespace orvo

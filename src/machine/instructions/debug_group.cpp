// The debugging statements. Where there is no DebugState, each only reads its operands.

#include "machine/instructions/instruction.h"

namespace orvo {

#ifndef ORVO_DEBUGGING

/// A program compiled with debugging statements says so in its first one, and is refused there.
INSTRUCTION(Opcode::Debug) {
    if (code.read<DebugOp>() == DebugOp::StartModule && code.read<std::int16_t>() != 0)
        finish(RunResult::HasDebugStatements);
}

#else

namespace {

std::string readWord(ExecutionContext& context) {
    return context.image.readUpTo(' ');
}

std::string readDottedName(ExecutionContext& context) {
    context.image.read<char>();
    return context.image.readUpTo('.');
}

std::string readUnquotedLine(ExecutionContext& context) {
    std::string line = context.image.readUpTo('\n');
    std::erase(line, '"');
    return line.substr(0, line.find('\0'));
}

SourceLocation readLocation(ExecutionContext& context) {
    const auto line = context.image.read<Word>();
    return {readUnquotedLine(context), line};
}

/// For the statements whose only operand is a name that they add to the types.
void describeByName(OperandDecoder& code, ExecutionContext& context,
                    void (TypeTable::*describe)(const char*)) {
    const std::string name = code.readText();
    if (context.debugState) (context.debugState->types.*describe)(name.c_str());
}

/// A word, then a name.
void describeByWordAndName(OperandDecoder& code, ExecutionContext& context,
                           void (TypeTable::*describe)(const char*, Word)) {
    const auto word = code.read<Word>();
    const std::string name = code.readText();
    if (context.debugState) (context.debugState->types.*describe)(name.c_str(), word);
}

void describeMember(OperandDecoder& code, ExecutionContext& context, Word word) {
    const std::string name = readWord(context);
    const std::string type = code.readText();
    if (context.debugState) context.debugState->types.addMember(name.c_str(), type.c_str(), word);
}

} // namespace

void Machine::createDebugState() {
    threadManager_.currentContext().debugState = debugger_.enterModule();
}

INSTRUCTION(DebugOp::SourceLine) {
    if (debugger_.reachLine(readLocation(context))) terminate();
}

INSTRUCTION(DebugOp::StartModule) {
    if (code.read<std::int16_t>() == 0) return;
    if (context.instanceId != 0) {
        if (!context.debugState) createDebugState();
    } else if (context.debugState) {
        context.debugState->types.declareBuiltInTypes();
    } else {
        finish(RunResult::HasDebugStatements);
    }
}

INSTRUCTION(DebugOp::DescribeVariable) {
    const Operand variable = code.readVariable();
    const std::string name = readWord(context);
    const std::string type = code.readText();
    const Address value = context.destinationAddress(variable, 0);
    if (context.debugState) context.debugState->registerVariable(name.c_str(), type.c_str(), value);
}

INSTRUCTION(DebugOp::ForgetVariable) {
    const std::string name = code.readText();
    if (context.debugState) context.debugState->forgetVariable(name.c_str());
}

INSTRUCTION(DebugOp::DescribeType) {
    const std::string name = readWord(context);
    const auto word = code.read<Word>();
    debugger_.declareType(name.c_str(), code.read<std::int16_t>(), word);
}

INSTRUCTION(DebugOp::DescribeMember) {
    describeMember(code, context, code.read<Word>());
}

INSTRUCTION(DebugOp::DescribePair) {
    describeByWordAndName(code, context, &TypeTable::setDescriptorPair);
}

INSTRUCTION(DebugOp::DescribeMemberList) {
    describeByName(code, context, &TypeTable::declareMemberList);
}

INSTRUCTION(DebugOp::DescribeField) {
    describeMember(code, context, kWordSize);
}

INSTRUCTION(DebugOp::DescribeNameList) {
    describeByWordAndName(code, context, &TypeTable::declareNameList);
}

INSTRUCTION(DebugOp::DescribeName) {
    describeByName(code, context, &TypeTable::addNameToCurrent);
}

INSTRUCTION(DebugOp::DescribeReference) {
    const std::string name = readWord(context);
    const auto typeCode = code.read<std::int16_t>();
    debugger_.declareReference(name.c_str(), typeCode, code.readText().c_str());
}

INSTRUCTION(DebugOp::DescribeArray) {
    const std::string element = readWord(context);
    const std::string declaration = code.readText();
    if (context.debugState)
        context.debugState->types.declareArray(declaration.c_str(), element.c_str());
}

INSTRUCTION(DebugOp::DescribeFirst) {
    describeByName(code, context, &TypeTable::setDescriptorFirst);
}

INSTRUCTION(DebugOp::DescribeSecond) {
    describeByName(code, context, &TypeTable::setDescriptorSecond);
}

INSTRUCTION(DebugOp::DescribeItem) {
    describeByName(code, context, &TypeTable::addDescriptorItem);
}

INSTRUCTION(DebugOp::EnterFunction) {
    const std::string name = readDottedName(context);
    const auto line = code.read<Word>();
    const std::string scope = readUnquotedLine(context);
    if (context.debugState) context.debugState->enterFunction(name.c_str(), line, scope.c_str());
}

INSTRUCTION(DebugOp::LeaveFunction) {
    if (context.debugState) context.debugState->leaveFunction();
}

INSTRUCTION(DebugOp::AllocationSite) {
    SourceLocation site = readLocation(context);
    if (context.debugState) context.debugState->leaks.setAllocationSite(std::move(site));
}

INSTRUCTION(DebugOp::Assert) {
    const bool holds = context.loadDestination<Byte>(code.readVariable()) != 0;
    if (!holds && context.debugState && debugger_.waitForIdeCommand(StopReason::Breakpoint))
        terminate();
}

INSTRUCTION(Opcode::Debug) {
    DISPATCH(DebugOp, ORVO_DEBUG_OPS, code.read<Byte>())
}

#endif

} // namespace orvo

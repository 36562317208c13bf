// Jumps, loops, calls and returns, and the start and end of a program.

#include "machine/instructions/instruction.h"

#include "core/number_text.h"

namespace orvo {
namespace {

constexpr std::int32_t kMachineVersion = 4;

/// Jumps when the truth byte is `wanted`, and tells whether it did.
bool jumpOn(bool wanted, OperandDecoder& code, ExecutionContext& context) {
    const Operand condition = code.readVariable();
    const Word target = code.readTarget();
    const bool jumps = (context.loadDestination<Byte>(condition) != 0) == wanted;
    if (jumps) context.image.jumpTo(target);
    return jumps;
}

} // namespace

INSTRUCTION(Opcode::RequireVersion) {
    if (convertNumber<std::int64_t>(code.read<double>()) > kMachineVersion)
        finish(RunResult::NeedsNewerMachine);
}

INSTRUCTION(Opcode::AllocateMemory) {
    const Word frameSize = context.ulongRegister = code.read<Word>();
    const auto globalSize = code.read<Word>();
    // Only the first program of a run is the served one.
    context.allocateMemory(frameSize, globalSize, std::exchange(runMode_, RunMode::Ordinary));
}

INSTRUCTION(Opcode::EndStartUp) {
    context.image.markPosition();
    if (context.instanceId != 0) {
        leaveInstance();
        threadManager_.unlockSwitching();
    } else if (context.servesRemoteCalls) {
        finish(RunResult::RemoteCallReady);
    } else {
        context.image.jumpTo(context.returnPositions.pop());
    }
}

INSTRUCTION(Opcode::EndEntry) {
    if (context.instanceId != 0) {
        leaveInstance();
    } else if (context.servesRemoteCalls) {
        finish(RunResult::RemoteCallReady);
    } else {
        context.image.returnToMark();
    }
}

INSTRUCTION(Opcode::End) {
    const ProgramInstance* instance = instanceRegistry_.find(context.instanceId);
    if (!instance) return finish(RunResult::Ok);
    // Start-up code that runs straight to its end still holds the lock of its opening.
    if (!context.image.hasMark()) threadManager_.unlockSwitching();
    leaveInstance();
    instanceRegistry_.deleteInstance(*instance);
}

INSTRUCTION(Opcode::JumpIfArguments) {
    code.jumpIf(programLoader_.startedWithArguments);
}

INSTRUCTION(Opcode::JumpIfNoArguments) {
    code.jumpIf(!programLoader_.startedWithArguments);
}

INSTRUCTION(Opcode::LoadArgument) {
    const Operand variable = code.readVariable();
    const auto type = code.read<TypeCode>();
    const auto number = code.read<Word>();
    const char* text = programLoader_.argument(number);
    if (number == 0) return context.storeBaseReference(variable, text);
    if (type == TypeCode::String)
        return context.declareOwned(variable, std::make_unique<String>(text));

    const Word size = numberSize(type);
    const Address value = context.destinationAddress(variable, size);
    if (size == 1) {
        store(value, text[0]);
    } else {
        parseNumber(text, value, type);
    }
    context.declare(declaredSize(type));
}

INSTRUCTION(Opcode::Jump) {
    code.jumpIf(true);
}

INSTRUCTION(Opcode::JumpIfFalse) {
    jumpOn(false, code, context);
}

INSTRUCTION(Opcode::JumpIfTrue) {
    jumpOn(true, code, context);
}

INSTRUCTION(Opcode::BreakIfFalse) {
    if (jumpOn(false, code, context)) context.loopCounters.pop();
}

INSTRUCTION(Opcode::BreakIfTrue) {
    if (jumpOn(true, code, context)) context.loopCounters.pop();
}

INSTRUCTION(Opcode::JumpUnlessBound) {
    code.jumpIf(!context.scopes.hasItem(code.readVariable().offset));
}

INSTRUCTION(Opcode::StartLoop) {
    context.loopCounters.push(code.read<Word>());
}

INSTRUCTION(Opcode::MarkLoopSize) {
    context.loopSizeMark = context.usedSize;
}

INSTRUCTION(Opcode::NextIteration) {
    const bool repeats = context.decrementLoop();
    if (repeats) context.usedSize = context.loopSizeMark;
    code.jumpIf(repeats);
}

INSTRUCTION(Opcode::CountDown) {
    code.jumpIf(context.decrementLoop());
}

INSTRUCTION(Opcode::Ignore) {
    context.ulongRegister = code.read<Word>();
}

INSTRUCTION(Opcode::PrepareCall) {
    context.prepareCall(context.image.instructionStart());
    threadManager_.lockSwitching();
}

void Machine::beginCall(Word landing) {
    ExecutionContext& context = threadManager_.currentContext();
    threadManager_.unlockSwitching();
    context.beginCall(context.image.cursor(), landing, threadManager_.current().switchLocks);
    debugger_.afterCall();
}

INSTRUCTION(Opcode::Call) {
    const Operand callee = code.readCallee();
    beginCall(code.readTarget());
    context.image.jumpTo(context.loadDestination<Word>(callee));
}

INSTRUCTION(Opcode::FunctionReference) {
    const auto [reference, entry] = code.readTwoVariables();
    const Word landing = code.readTarget();
    context.assign(reference, WordPair{context.loadSource<Word>(entry), landing});
}

INSTRUCTION(Opcode::CallReference) {
    const auto [entry, landing] =
        load<WordPair>(context.callerAddress(code.readCallee(), sizeof(WordPair)));
    beginCall(landing);
    context.image.jumpTo(entry);
}

INSTRUCTION(Opcode::Return) {
    context.image.jumpTo(context.returnPositions.pop());
    // Start-up code may go to its entry this way, with no frame to leave.
    if (context.hasFrame()) context.leaveFrame();
    checkStep();
}

INSTRUCTION(Opcode::ReturnReference) {
    context.topFrame().returnedReference = context.destinationAddress(code.readVariable(), 0);
}

INSTRUCTION(Opcode::Grow) {
    context.growPiece(code.read<std::uint16_t>());
}

INSTRUCTION(Opcode::SetUsedSize) {
    context.setUsedSize(code.read<std::uint16_t>());
}

INSTRUCTION(Opcode::SkipDeclare) {
    context.skipsNextDeclare = true;
}

INSTRUCTION(Opcode::SaveFrame) {
    context.save(context.frameSnapshot);
}

INSTRUCTION(Opcode::RestoreFrame) {
    context.restore(context.frameSnapshot);
}

} // namespace orvo

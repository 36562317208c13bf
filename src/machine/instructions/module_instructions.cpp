// Opening, calling and ending other programs as modules.

#include "machine/instructions/instruction.h"

#include "net/download.h"

#include <iostream>

namespace orvo {
namespace {

/// False, after saying why, when the file cannot be had.
bool readModule(const String& name, CodeImage& image) {
    const RunResult result = image.readFile(name.cText());
    if (result == RunResult::Ok) return true;
    std::cerr << (result == RunResult::CannotOpen ? "Connot open file : " : "Connot read file : ")
              << name.cText() << std::endl;
    return false;
}

/// False, after raising an exception, when the host does not hand the program out.
bool downloadModule(const String& name, CodeImage& image, ExecutionContext& context) {
    ReceivedImage received;
    const auto failure = download(name.cText(), received);
    raiseIfFailed(context, failure);
    if (!failure) image.attachReceived(std::move(received.buffer), received.length);
    return !failure;
}

} // namespace

INSTRUCTION(Opcode::OpenModule) {
    const Operand variable = code.readVariable();
    const bool isRemote = code.read<Byte>() != 0;
    const String& name = context.destinationObject<String>(variable);

    const bool isElsewhere =
        std::string_view(name.cText()).find(kServiceScheme) != std::string::npos;
    if (isElsewhere && isRemote) {
        const auto [id, isOpen] = instanceRegistry_.openRemoteInstance(name);
        threadManager_.current().currentInstanceId = id;
        if (!isOpen) context.raise(ExceptionCode::ConnectError);
        return;
    }

    auto module = isRemote ? nullptr : instanceRegistry_.findModule(name);
    if (!module) {
        ProgramModule loaded;
        if (!(isElsewhere ? downloadModule(name, loaded.image, context)
                          : readModule(name, loaded.image)))
            return;
        const RunResult header = ProgramLoader::readProgramHeader(loaded.image, loaded.entryPoints);
        // A module's file is as much a part of the run as the main program's.
        if (header != RunResult::Ok)
            return finish(header == RunResult::Corrupt ? header : RunResult::Failed);
        programLoader_.startedWithArguments = false;
        module = instanceRegistry_.addModule(name, std::move(loaded), isRemote);
    }

    // The instance's start-up code runs on this thread, undisturbed.
    ProgramInstance& instance = instanceRegistry_.createLocalInstance(module);
    threadManager_.current().currentInstanceId = instance.id();
    instance.enter(threadManager_.current());
    threadManager_.lockSwitching();
}

INSTRUCTION(Opcode::StoreInstanceId) {
    context.assign(code.readVariable(), threadManager_.current().currentInstanceId);
}

void Machine::retryLater() {
    CodeImage& image = threadManager_.currentContext().image;
    image.setCursor(image.instructionStart());
    threadManager_.suspendCurrent(ThreadState::Yielding);
}

INSTRUCTION(Opcode::SelectInstance) {
    ThreadRecord& thread = threadManager_.current();
    const AddressRegisters registers = context.registers;
    const auto id = context.loadDestination<Word>(code.readVariable());
    if (const auto* instance = instanceRegistry_.find(id);
        instance && instance->isBusyFor(thread)) {
        context.registers = registers;
        return retryLater();
    }
    thread.currentInstanceId = id;
    threadManager_.lockSwitching();
}

INSTRUCTION(Opcode::AddArgument) {
    const Address argument = context.destinationAddress(code.readVariable(), 0);
    if (ProgramInstance* instance = instanceRegistry_.currentInstance(threadManager_.current()))
        instance->callArguments.blocks.push({argument, 0});
}

INSTRUCTION(Opcode::AddArgumentBlock) {
    const Operand slot = code.readVariable();
    const auto size = code.read<std::int32_t>();
    const Address block = ReferenceSets::holds(context.references.pending, slot.offset)
                              ? load<Address>(context.frameSlot(slot.offset, kWordSize))
                              : nullptr;
    if (!block) return finish(RunResult::NoArgumentAddress);
    if (ProgramInstance* instance = instanceRegistry_.currentInstance(threadManager_.current()))
        instance->callArguments.blocks.push({block, size});
}

INSTRUCTION(Opcode::AddItemOffset) {
    const auto offset = code.read<ItemOffset>();
    if (context.servesRemoteCalls) return remoteOutItems_.push_back(offset);
    ProgramInstance* instance = instanceRegistry_.currentInstance(threadManager_.current());
    if (instance && instance->remote()) instance->callArguments.itemOffsets.push_back(offset);
}

INSTRUCTION(Opcode::ReleaseItems) {
    if (RemoteCallClient* remote = instanceRegistry_.currentRemote(threadManager_.current()))
        remote->releaseItems();
}

INSTRUCTION(Opcode::CallEntry) {
    const std::string name = code.readText();
    threadManager_.unlockSwitching();
    ProgramInstance* instance = instanceRegistry_.currentInstance(threadManager_.current());
    if (!instance) return finish(RunResult::Failed);
    if (RemoteCallClient* remote = instance->remote())
        return raiseIfFailed(
            context, remote->remoteCall(name, instance->callArguments, context.pendingPointer));

    const EntryRecord* entry = findEntry(instance->module().entryPoints, name.c_str());
    if (!entry) return finish(RunResult::Failed);
    instance->enter(threadManager_.current());
    instance->context().image.jumpTo(entry->codeOffset);
}

INSTRUCTION(Opcode::TakeArgument) {
    const Operand slot = code.readVariable();
    if (context.servesRemoteCalls) {
        if (remoteArguments_.empty()) return finish(RunResult::NoArgument);
        return context.storeBaseReference(slot, remoteArguments_.pop());
    }
    ProgramInstance* instance = instanceRegistry_.currentInstance(threadManager_.current());
    if (!instance || instance->callArguments.blocks.isEmpty()) return finish(RunResult::NoArgument);
    context.storeBaseReference(slot, instance->callArguments.blocks.pop().address);
}

INSTRUCTION(Opcode::DropArgument) {
    context.references.removeFromTail(code.readVariable().offset);
}

void Machine::leaveInstance() {
    ThreadRecord& thread = threadManager_.current();
    ProgramInstance* instance = instanceRegistry_.enteredInstance(thread);
    if (!instance || !instance->isEntered()) return finish(RunResult::NoCaller);

    const auto exception = thread.context->takeLeftModuleCall();
    if (!exception) return instance->leave(thread);
    instance->abandonCall(thread);
    thread.context->raise(*exception);
}

INSTRUCTION(Opcode::EndInstance) {
    threadManager_.unlockSwitching();
    ProgramInstance* instance = instanceRegistry_.currentInstance(threadManager_.current());
    if (!instance) return;
    // A remote instance stays, since variables may still point to what its calls returned.
    if (RemoteCallClient* remote = instance->remote()) return remote->remoteEnd();
    // Its code goes on behind the start-up, and deletes the instance at its end.
    instance->enter(threadManager_.current());
    instance->context().image.returnToMark();
}

INSTRUCTION(Opcode::JumpUnlessServed) {
    code.jumpIf(!context.servesRemoteCalls);
}

INSTRUCTION(Opcode::JumpIfSameByteOrder) {
    if (context.servesRemoteCalls) return code.jumpIf(!context.peerByteOrderDiffers);
    const RemoteCallClient* remote = instanceRegistry_.currentRemote(threadManager_.current());
    code.jumpIf(!remote || !remote->peerByteOrderDiffers());
}

} // namespace orvo

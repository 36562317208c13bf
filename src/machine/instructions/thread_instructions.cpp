// Starting, forking and ending green threads; their messages and events.

#include "machine/instructions/instruction.h"

namespace orvo {
namespace {

/// A thread variable is four words. The third names a module instance, the fourth the mailbox.
constexpr Word kThreadVariableSize = 4 * kWordSize;
constexpr Word kInstanceWord = 2;
constexpr Word kHandleWord = 3;

ThreadHandle& handleIn(Address threadVariable) {
    return required(load<ThreadHandle*>(wordAt(threadVariable, kHandleWord)));
}

ThreadHandle& readHandle(ExecutionContext& context, Operand variable) {
    return handleIn(context.destinationAddress(variable, kThreadVariableSize));
}

/// A handler that calls into an instance passes the message on as that call's arguments.
void passArguments(const Message& message, CallArguments& arguments) {
    for (Word index = 0; index < message.argumentCount; ++index)
        arguments.blocks.push({load<Address>(&message.data[message.argumentOffset(index)]), 0});
    if (message.dataSize != 0) arguments.blocks.push({load<Address>(message.data.data()), 0});
}

void markReferences(const Message& message, ReferenceSets& references) {
    if (message.dataIsReference) references.addPending(0);
    for (Word index = 0; index < message.argumentCount; ++index)
        references.addPending(message.argumentOffset(index));
}

} // namespace

INSTRUCTION(Opcode::CreateThread) {
    const Address variable = context.destinationAddress(code.readVariable(), kThreadVariableSize);
    ThreadHandle& handle = messageRouter_.createHandle(nextProcessWideId());
    store(wordAt(variable, kHandleWord), &handle);
    threadManager_.createThread(handle.id).mailbox = &handle;
}

INSTRUCTION(Opcode::StartThread) {
    // The byte in between is the creator's return.
    CodeImage start = context.image;
    start.jumpTo(start.cursor() + 1);
    ThreadRecord& thread = threadManager_.newestThread();
    if (&thread == &threadManager_.current()) failCorrupt();
    thread.ownContext->image = std::move(start);
    threadManager_.unlockSwitching();
}

INSTRUCTION(Opcode::Fork) {
    threadManager_.forkThread(nextProcessWideId());
}

void Machine::callForked(Word entry, Word landing) {
    const Word position = threadManager_.currentContext().image.cursor();
    threadManager_.returnToWaitingThread(landing);
    ExecutionContext& forked = threadManager_.currentContext();
    forked.returnPositions.push(position);
    forked.image.jumpTo(entry);
    debugger_.afterCall();
}

INSTRUCTION(Opcode::CallForked) {
    const Operand callee = code.readCallee();
    const Word landing = code.readTarget();
    context.isCallerFrameMode = false;
    callForked(context.loadDestination<Word>(callee), landing);
}

INSTRUCTION(Opcode::CallReferenceForked) {
    const auto [entry, landing] =
        load<WordPair>(context.callerAddress(code.readCallee(), sizeof(WordPair)));
    callForked(entry, landing);
}

void Machine::endThread(ThreadRecord& thread) {
    instanceRegistry_.abandonCalls(thread);
    socketWorkers_.dismiss(thread.id);
    if (!threadManager_.endThread(thread)) finish(RunResult::Ok);
}

INSTRUCTION(Opcode::EndThread) {
    if (context.hasFrame()) context.leaveFrame();
    threadManager_.propagateException();
    endThread(threadManager_.current());
    if (!result_) checkStep();
}

INSTRUCTION(Opcode::KillThread) {
    if (ThreadRecord* thread = threadManager_.find(readHandle(context, code.readVariable()).id))
        endThread(*thread);
}

INSTRUCTION(Opcode::JumpIfIdle) {
    const Operand variable = code.readVariable();
    const Word target = code.readTarget();
    ThreadHandle& handle = readHandle(context, variable);
    const ThreadRecord* thread = threadManager_.find(handle.id);
    const ThreadState state = thread ? thread->state : ThreadState::Ready;
    if (state == ThreadState::ServingMessage || state == ThreadState::Waiting) return;
    MessageRouter::receive(handle);
    if (handle.queue.isEmpty()) context.image.jumpTo(target);
}

INSTRUCTION(Opcode::Yield) {
    threadManager_.suspendCurrent(ThreadState::Yielding);
}

INSTRUCTION(Opcode::PrepareSend) {
    context.noteRetryPoint({context.image.instructionStart(), context.usedSize});
    threadManager_.lockSwitching();
}

INSTRUCTION(Opcode::Send) {
    const auto [handler, target] = code.readTwoVariables();
    const auto flags = code.read<Byte>();
    Message message;
    message.scopeTarget = code.readTarget();
    message.handlerEntry = context.loadDestination<Word>(handler);
    const Address receiver = context.sourceAddress(target, kThreadVariableSize);
    if ((flags & SendFlags::kToInstance) != 0)
        message.instanceId = load<Word>(wordAt(receiver, kInstanceWord));
    if ((flags & SendFlags::kNoSender) == 0) message.sender = threadManager_.current().id;
    message.senderContext = threadManager_.current().ownContext;
    messageRouter_.send(handleIn(receiver), std::move(message));
}

INSTRUCTION(Opcode::MessageData) {
    const Operand data = code.readVariable();
    const auto size = code.read<std::uint16_t>();
    const auto count = code.read<std::int8_t>();
    Message& message = messageRouter_.lastMessage();
    message.setData(context.destinationAddress(data, count > 0 ? size : 0), size, count);
    // The scope of the temporaries that the arguments need.
    context.pushHandler(ScopeKind::Handler, message.handlerEntry,
                        threadManager_.current().switchLocks);
}

INSTRUCTION(Opcode::MessageArgument) {
    const Operand variable = code.readVariable();
    const auto mode = code.read<std::int8_t>();
    const Address argument = context.destinationAddress(variable, 0);
    if (mode >= 0) messageRouter_.lastMessage().addArgument(argument);
    if (mode != 0) context.popHandler();
}

INSTRUCTION(Opcode::AwaitReply) {
    const bool waits = code.read<Byte>() != 0;
    threadManager_.unlockSwitching();
    if (!waits) return;
    context.noteContinuation();
    threadManager_.suspendCurrent(ThreadState::Waiting);
}

INSTRUCTION(Opcode::TakeHandedPointer) {
    const Operand slot = code.readVariable();
    if (context.handedPointer) context.assign(slot, std::exchange(context.handedPointer, nullptr));
    context.references.addToHead(slot.offset);
}

INSTRUCTION(Opcode::CollectMessages) {
    ThreadHandle* mailbox = threadManager_.current().mailbox;
    if (mailbox && MessageRouter::receive(*mailbox)) return;
    threadManager_.endSlice();
    // A sender that holds a lock, such as a dialog's handler, would never get its turn back.
    if (threadManager_.isSwitchingLocked() && threadManager_.current().switchLocks == 0)
        threadManager_.suspendCurrent(ThreadState::Yielding);
}

INSTRUCTION(Opcode::StartMessageLoop) {
    const ThreadHandle* mailbox = threadManager_.current().mailbox;
    context.loopCounters.push((mailbox ? mailbox->queue.count() : 0) - 1);
}

INSTRUCTION(Opcode::DeliverMessage) {
    ThreadRecord& thread = threadManager_.current();
    if (!thread.mailbox || thread.mailbox->queue.isEmpty()) return;
    const Message& oldest = thread.mailbox->queue.head();
    const bool callsInstance = oldest.instanceId != 0;
    ProgramInstance* instance = instanceRegistry_.find(oldest.instanceId);
    if (instance && instance->isBusyFor(thread)) return retryLater();

    // The message stays queued if there is no room for its frame.
    context.enterFrameWithBlock(callsInstance ? std::span<const Byte>() : oldest.block());
    Message message = messageRouter_.takeMessage(*thread.mailbox);
    if (!callsInstance) markReferences(message, context.references);
    context.enterCallScope(ScopeKind::Message, message.scopeTarget, thread.switchLocks);
    if (callsInstance) {
        thread.currentInstanceId = message.instanceId;
        threadManager_.lockSwitching();
        if (instance) passArguments(message, instance->callArguments);
    }

    thread.state = ThreadState::ServingMessage;
    thread.parentId = message.sender;
    thread.senderContext = std::move(message.senderContext);
    thread.replySize = callsInstance ? 0 : message.dataSize;
    context.handedPointer = nullptr;
    if (static_cast<std::int32_t>(message.handlerEntry) < 1) return;
    context.returnPositions.push(context.image.cursor());
    context.image.jumpTo(message.handlerEntry);
}

INSTRUCTION(Opcode::EndMessage) {
    ThreadRecord& thread = threadManager_.current();
    context.image.jumpTo(context.returnPositions.pop());
    const Address reference = context.leaveThreadFrame().returnedReference;
    const Word replySize = std::exchange(thread.replySize, 0);
    thread.state = ThreadState::Ready;
    thread.senderContext.reset();

    ThreadRecord* sender = threadManager_.find(thread.parentId);
    if (sender) {
        // One that has gone on to wait for a socket or in a dialog is not woken by a late reply.
        if (sender->state <= ThreadState::Yielding) threadManager_.wakeThread(*sender);
        context.handResultTo(reference, replySize, *sender->context);
    }
    checkStep();

    const auto exception = context.leaveHandler();
    if (!exception) return;
    threadManager_.unlockSwitching();
    if (!sender) return;
    sender->context->raiseFromRunLoop(*exception);
    if (sender->state == ThreadState::Ready) threadManager_.advanceToRunnable(*sender);
}

INSTRUCTION(Opcode::RaiseEvent) {
    const auto& event = context.destinationObject<EnumValue>(code.readVariable());
    raisedEvents_.insertHead(compareHandler_.enumValueOf(event));
}

INSTRUCTION(Opcode::TakeEvent) {
    const auto [event, result] = code.readTwoVariables();
    const auto number = compareHandler_.enumValueOf(context.destinationObject<EnumValue>(event));
    const Address wasRaised = context.sourceAddress(result, 1);
    store<Byte>(wasRaised, raisedEvents_.remove(number));
}

INSTRUCTION(Opcode::AwaitEvent) {
    const Operand operand = code.readVariable();
    auto event = std::make_unique<EnumValue>(code.read<EnumValue>());
    const Address variable = context.destinationAddress(operand, kWordSize);
    store(variable, event.get());
    threadManager_.current().waitRecords.push_back({context.share(variable), std::move(event)});
}

} // namespace orvo

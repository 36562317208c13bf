// The system group's servers, connections and channels.

#include "machine/instructions/instruction.h"

namespace orvo {

INSTRUCTION(SystemOp::CreateServer) {
    const auto [id, server] = code.readTwoVariables();
    const Address idVariable = context.destinationAddress(id, kWordSize);
    auto serverVariable = context.share(context.sourceAddress(server, 1));
    raiseIfFailed(context, serverManager_.createServer(idVariable, std::move(serverVariable)));
}

INSTRUCTION(SystemOp::Listen) {
    const auto [portVariable, accepted] = code.readTwoVariables();
    const auto port = context.loadDestination<std::uint16_t>(portVariable);
    auto acceptedVariable = context.share(context.sourceAddress(accepted, kWordSize));
    raiseIfFailed(context, serverManager_.listen(port, std::move(acceptedVariable)));
}

INSTRUCTION(SystemOp::Accept) {
    const auto id = context.loadDestination<Word>(code.readVariable());
    if (const auto failure = serverManager_.accept(id, threadManager_.current().id))
        return context.raise(*failure);
    threadManager_.suspendCurrent(ThreadState::Accepting);
}

bool Machine::isWaitSatisfied(const ThreadRecord& thread) {
    if (raisedEvents_.isEmpty()) return false;
    return std::ranges::any_of(thread.waitRecords, [this](const WaitRecord& record) {
        const auto* event = load<const EnumValue*>(record.variable.get());
        return event && raisedEvents_.contains(compareHandler_.enumValueOf(*event));
    });
}

bool Machine::endAcceptOnEvent(const ThreadRecord& thread) {
    if (!isWaitSatisfied(thread)) return false;
    serverManager_.stopServerOfThread(thread.id);
    return true;
}

INSTRUCTION(SystemOp::CreateConnection) {
    const auto [address, port, unused] = code.readThreeVariables();
    const String& text = context.destinationObject<String>(address);
    connectionManager_.createConnection(text.cText(), context.loadSource<std::uint16_t>(port));
}

INSTRUCTION(SystemOp::Connect) {
    const Address socket = context.destinationAddress(code.readVariable(), kWordSize);
    if (const auto failure = connectionManager_.startConnect(threadManager_.current().id, socket))
        return context.raise(*failure);
    threadManager_.suspendCurrent(ThreadState::Waiting);
}

INSTRUCTION(SystemOp::CloseSocket) {
    const Operand variable = code.readVariable();
    const auto kind = code.read<SocketKind>();
    const auto id = context.loadDestination<Word>(variable);
    if (kind == SocketKind::Server) serverManager_.closeServer(id);
    if (kind == SocketKind::Connection ||
        (kind == SocketKind::Server && connectionManager_.isAccepted(id)))
        connectionManager_.closeConnection(id);
}

INSTRUCTION(SystemOp::StartChannel) {
    const auto [socket, channel] = code.readTwoVariables();
    const auto id = context.loadDestination<SocketId>(socket);
    const Address variable = context.sourceAddress(channel, kWordSize);
    const ChannelId started =
        channelManager_.start(connectionManager_.find(id), threadManager_.current().id);
    store(variable, started);
    if (started == 0) context.raise(ExceptionCode::UnableToCreateSystemThread);
}

INSTRUCTION(SystemOp::StopChannel) {
    channelManager_.stop(context.loadDestination<ChannelId>(code.readVariable()));
}

INSTRUCTION(SystemOp::TransferSocket) {
    const auto [channel, variable] = code.readTwoVariables();
    const auto transfer = code.read<Transfer>();
    const auto id = context.loadDestination<ChannelId>(channel);
    const Address value = context.sourceAddress(variable, variableSize(transfer));
    if (transfer.type() == TypeCode::String) required(load<String*>(value));

    const auto outcome = channelManager_.transfer(id, value, transfer, threadManager_.current().id);
    raiseIfFailed(context, outcome.failure);
    // The other threads get their turn whether or not this one has to wait.
    threadManager_.suspendCurrent(outcome.isPending ? ThreadState::Transferring
                                                    : ThreadState::Yielding);
}

} // namespace orvo

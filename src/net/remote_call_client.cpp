#include "net/remote_call_client.h"

#include "net/remote_call_steps.h"

namespace orvo {
namespace {

std::optional<ExceptionCode> exceptionFor(CallStep step) {
    switch (step) {
    case CallStep::Done: return std::nullopt;
    case CallStep::AskForItem:
    case CallStep::AskForString:
    case CallStep::AskForEnum:
    case CallStep::UnknownItem:
    case CallStep::SendItemHeader:
    case CallStep::SendItemData:
    case CallStep::SendDone: return ExceptionCode::SendError;
    default: return ExceptionCode::ReceiveError;
    }
}

} // namespace

bool RemoteCallClient::remoteOpen(std::string_view name) {
    return host_.requestProgram("Remote", name) == ServiceClient::Opening::Done &&
           host_.receiveSuccess();
}

std::optional<ExceptionCode> RemoteCallClient::remoteCall(const std::string& entry,
                                                          CallArguments& arguments,
                                                          Address resultAddress) {
    std::vector<ItemOffset> offsets = std::exchange(arguments.itemOffsets, {});
    Command command{offsets.empty() ? Command::Kind::Entry : Command::Kind::Entire, entry, {}};
    std::vector<Address> variables;
    while (!arguments.blocks.isEmpty()) {
        const ArgumentBlock block = arguments.blocks.pop();
        variables.push_back(block.address);
        command.sizes.push_back(block.size);
    }

    // Whatever cannot be sent is found before anything is, so the instance stays usable.
    const OwnedBlock memory(allocateBlock(command.totalSize()));
    if (!memory) return ExceptionCode::MemoryException;
    const std::span area(memory.get(), static_cast<Word>(command.totalSize()));
    Address next = area.data();
    for (Word index = 0; index < variables.size(); ++index)
        next = std::copy_n(variables[index], blockSize(command.sizes[index]), next);
    if (variables.empty()) offsets.clear();
    const auto items = formatItems(area, offsets);
    if (!items || (area.empty() && !variables.empty())) return ExceptionCode::MemoryException;

    if (!resultAddress && !variables.empty()) resultAddress = variables.back();
    auto failure = sendArguments(command, area, *items);
    if (!failure) failure = receiveResult(resultAddress, area.last(command.resultSize()));
    if (failure && failure != ExceptionCode::MemoryException) host_.close();
    return failure;
}

void RemoteCallClient::remoteEnd() {
    host_.send("End\n");
    host_.close();
}

std::optional<ExceptionCode> RemoteCallClient::sendArguments(const Command& command,
                                                             std::span<const Byte> blocks,
                                                             const std::vector<Item>& items) {
    const std::string line = formatCommand(command);
    if (line.size() > kLineCapacity) return ExceptionCode::MemoryException;
    if (!host_.send(line)) return ExceptionCode::SendError;
    if (blocks.empty()) return std::nullopt;
    if (!host_.receiveSuccess(kLineCapacity)) return ExceptionCode::ReceiveError;
    if (!sendBlock(host_, blocks)) return ExceptionCode::SendError;
    return items.empty() ? std::nullopt : exceptionFor(sendItems(host_, items, kLineCapacity));
}

/// Until its items have come, the block holds pointers of the other computer. So it is put
/// together in `scratch`, and a failure leaves the program's variable as it was.
std::optional<ExceptionCode> RemoteCallClient::receiveResult(Address destination,
                                                             std::span<Byte> scratch) {
    const std::string reply = host_.receiveLine().value_or("");
    const char kind = reply.size() > 2 && reply[0] == '2' ? reply[2] : '\0';
    if (kind == '4') return std::nullopt;
    if ((kind != '6' && kind != '0') || scratch.empty()) return ExceptionCode::ReceiveError;

    if (!host_.send("206\n")) return ExceptionCode::SendError;
    if (!host_.receiveExactly(scratch.data(), scratch.size())) return ExceptionCode::ReceiveError;
    if (kind == '0') {
        ReceivedItems items;
        if (const auto failure = exceptionFor(receiveItems(host_, scratch, items))) return failure;
        answers_.push_back(std::move(items));
    }
    std::copy(scratch.begin(), scratch.end(), destination);
    return std::nullopt;
}

} // namespace orvo

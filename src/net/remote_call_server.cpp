#include "net/remote_call_server.h"

namespace orvo {

CallStep ServedCall::receive() {
    const auto line = caller_.receiveLine();
    if (!line) return CallStep::ReceiveCommand;
    command_ = parseCommand(*line);
    if (command_.kind == Command::Kind::Unknown) {
        caller_.send("500 Expecting Entry/Entire/End commands.\n");
        return CallStep::UnknownCommand;
    }
    if (command_.kind == Command::Kind::BadSizes) {
        caller_.send("505 Insufficient arguments.\n");
        return CallStep::BadSizes;
    }
    if (command_.sizes.empty()) return CallStep::Done;

    area_.reset(allocateBlock(command_.totalSize()));
    if (!area_) return CallStep::ReceiveBlocks;
    if (!caller_.send("202\n")) return CallStep::AskForBlocks;
    if (!caller_.receiveExactly(area_.get(), area().size())) return CallStep::ReceiveBlocks;
    if (command_.kind != Command::Kind::Entire) return CallStep::Done;
    return receiveItems(caller_, area(), items_);
}

std::vector<Address> ServedCall::arguments() const {
    std::vector<Address> addresses;
    Address next = area_.get();
    for (const std::int32_t size : command_.sizes)
        addresses.push_back(std::exchange(next, next + blockSize(size)));
    return addresses;
}

CallStep ServedCall::answer(std::span<const ItemOffset> outItems) {
    const std::span result = area().last(command_.resultSize());
    if (result.empty()) return caller_.send("204\n") ? CallStep::Done : CallStep::SendNoResult;

    // A caller must not be given a block whose pointers it will never get the objects for.
    const auto items = formatItems(result, outItems);
    if (!items) {
        caller_.send("506\n");
        return CallStep::SendItemHeader;
    }
    if (!caller_.send(items->empty() ? "206\n" : "210\n")) return CallStep::AnnounceResult;
    if (!caller_.receiveLine()) return CallStep::AwaitResultRequest;
    if (!sendBlock(caller_, result)) return CallStep::SendResult;
    return items->empty() ? CallStep::Done : sendItems(caller_, *items, kAcknowledgementCapacity);
}

} // namespace orvo

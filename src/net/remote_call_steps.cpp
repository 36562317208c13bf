#include "net/remote_call_steps.h"

namespace orvo {

CallStep sendItems(Conversation& peer, const std::vector<Item>& items, std::size_t lastCapacity) {
    for (const Item& item : items) {
        if (!peer.receiveLine()) return CallStep::AwaitItemRequest;
        if (!peer.send(item.header)) return CallStep::SendItemHeader;
        if (!peer.receiveLine(kAcknowledgementCapacity)) return CallStep::AwaitDataRequest;
        if (!peer.send(item.data)) return CallStep::SendItemData;
    }
    if (!peer.receiveLine(lastCapacity)) return CallStep::AwaitLastRequest;
    return peer.send("Done\n") ? CallStep::Done : CallStep::SendDone;
}

CallStep receiveItems(Conversation& peer, std::span<Byte> block, ReceivedItems& items) {
    for (;;) {
        if (!peer.send("220\n")) return CallStep::AskForItem;
        const auto line = peer.receiveLine();
        if (!line) return CallStep::ReceiveItemHeader;

        const auto [kind, length] = parseItemHeader(*line);
        if (kind == ItemHeader::Kind::Done) return CallStep::Done;
        if (kind == ItemHeader::Kind::Unknown) {
            peer.send("515 Expecting StringEnum/Done command.\n");
            return CallStep::UnknownItem;
        }

        const bool isString = kind == ItemHeader::Kind::String;
        if (!peer.send("222\n")) return isString ? CallStep::AskForString : CallStep::AskForEnum;
        std::string data(length.value_or(0), '\0');
        if (!length || !peer.receiveExactly(data.data(), data.size()) ||
            !items.add(kind, data, block))
            return isString ? CallStep::ReceiveString : CallStep::ReceiveEnum;
    }
}

} // namespace orvo

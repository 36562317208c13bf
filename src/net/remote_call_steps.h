// The steps of a remote call, and the exchange of items, which is the same in both directions.
#pragma once

#include "net/conversation.h"
#include "net/remote_call_format.h"

namespace orvo {

/// The step at which a conversation ended. A host gets these numbers from `lineRemoteCall`.
enum class CallStep : std::int32_t {
    Done = 0,
    OpenProgram = 10,
    ReadProgram = 11,
    CorruptHeader = 12,
    NoEntryPoints = 13,
    IncompatibleHeader = 14,
    StartUp = 16,
    FindEntry = 17,
    ProgramEnded = 18, ///< inside an entry
    SendReady = 100,
    ReceiveCommand = 101,
    UnknownCommand = 102,
    BadSizes = 103,
    AskForBlocks = 104,
    ReceiveBlocks = 105,
    AskForItem = 106,
    ReceiveItemHeader = 107,
    AskForString = 108,
    ReceiveString = 109,
    UnknownItem = 110,
    AskForEnum = 111,
    ReceiveEnum = 112,
    AnnounceResult = 113,
    AwaitResultRequest = 114,
    SendResult = 115,
    AwaitItemRequest = 116,
    SendItemHeader = 117,
    AwaitDataRequest = 118,
    SendItemData = 119,
    AwaitLastRequest = 120,
    SendDone = 121,
    SendNoResult = 122,
};

/// The last request may be `lastCapacity` bytes long.
CallStep sendItems(Conversation& peer, const std::vector<Item>& items, std::size_t lastCapacity);
CallStep receiveItems(Conversation& peer, std::span<Byte> block, ReceivedItems& items);

inline bool sendBlock(Conversation& peer, std::span<const Byte> block) {
    return peer.send({asText(block.data()), block.size()});
}

} // namespace orvo

// Both sides of the conversation in which a thread moves to another computer.
#pragma once

#include "net/conversation.h"
#include "net/download.h"
#include "net/travel_format.h"

namespace orvo {

/// Sends `header.imageSize` bytes of `image`. Returns what to raise when the thread has to stay.
std::optional<ExceptionCode> sendTraveller(const std::string& address, const TravelHeader& header,
                                           const TravelSections& sections, const Byte* image);

struct Traveller {
    TravelHeader header;
    TravelSections sections;
    ReceivedImage image;
};

/// A host gets these numbers from `TravelRemoteCommand`.
enum class Reception { Complete = 0, SendFailed = -1, ReceiveFailed = -2, OutOfMemory = -3 };

Reception receiveTraveller(Conversation& sender, Traveller& traveller);

} // namespace orvo

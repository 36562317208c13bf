#pragma once

#include "net/conversation.h"

namespace orvo {

constexpr std::uint16_t kServicePort = 1011;

/// This machine's letter in greetings and requests: it is little-endian.
constexpr char kByteOrderLetter = 'L';

/// A conversation with the service host of another computer.
class ServiceClient : public Conversation {
public:
    enum class Opening { Done, NoSocket, Refused, NoGreeting, BadGreeting, SendFailed };

    /// Connects to a dotted IPv4 address, reads the greeting and sends the request line. The
    /// host's reply is the caller's to read.
    Opening connect(const std::string& address, std::string_view request);

    /// What the greeting said.
    bool peerByteOrderDiffers() const { return peerByteOrderDiffers_; }

private:
    Opening greet(std::string_view request);

    bool peerByteOrderDiffers_ = false;
};

} // namespace orvo

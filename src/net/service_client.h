#pragma once

#include "net/conversation.h"

namespace orvo {

constexpr std::uint16_t kServicePort = 1011;

/// This machine's letter in greetings and requests: it is little-endian.
constexpr char kByteOrderLetter = 'L';

/// A name that holds this anywhere is that of a program on another computer.
constexpr std::string_view kServiceScheme = "Orvo://";

/// A conversation with the service host of another computer.
class ServiceClient : public Conversation {
public:
    enum class Opening { Done, NoSocket, Refused, NoGreeting, BadGreeting, SendFailed };

    /// Connects to a dotted IPv4 address, reads the greeting and sends the request line. The
    /// host's reply is the caller's to read.
    Opening connect(const std::string& address, std::string_view request);
    /// The same with a request to `service` for the program "Orvo://ADDRESS/PATH". A name that is
    /// malformed, or does not fit one request line, is Refused.
    Opening requestProgram(std::string_view service, std::string_view name);

    /// What the greeting said.
    bool peerByteOrderDiffers() const { return peerByteOrderDiffers_; }

private:
    Opening greet(std::string_view request);

    bool peerByteOrderDiffers_ = false;
};

} // namespace orvo

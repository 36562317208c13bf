#include "net/service_client.h"

namespace orvo {
namespace {

constexpr std::size_t kLetterIndex = 4;

} // namespace

ServiceClient::Opening ServiceClient::connect(const std::string& address,
                                              std::string_view request) {
    socket_ = platform::Socket::create();
    if (!socket_.isOpen()) return Opening::NoSocket;
    const Opening opening =
        socket_.connect(address, kServicePort) ? greet(request) : Opening::Refused;
    if (opening != Opening::Done) close();
    return opening;
}

ServiceClient::Opening ServiceClient::greet(std::string_view request) {
    const auto greeting = receiveLine(kReplyCapacity);
    if (!greeting) return Opening::NoGreeting;
    if (!greeting->starts_with('1')) return Opening::BadGreeting;
    peerByteOrderDiffers_ =
        greeting->size() <= kLetterIndex || (*greeting)[kLetterIndex] != kByteOrderLetter;
    return send(request) ? Opening::Done : Opening::SendFailed;
}

} // namespace orvo

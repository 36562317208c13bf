#include "net/service_client.h"

namespace orvo {
namespace {

constexpr std::size_t kLetterIndex = 4;
constexpr std::size_t kLongestAddress = 79;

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

ServiceClient::Opening ServiceClient::requestProgram(std::string_view service,
                                                     std::string_view name) {
    const std::size_t start = name.find_first_of("0123456789", 1);
    const std::size_t slash = name.find('/', start);
    if (slash == std::string_view::npos || slash - start > kLongestAddress) return Opening::Refused;

    const std::string_view path = name.substr(slash + 1);
    const std::string request =
        (std::string(service) + ' ' + kByteOrderLetter + ' ').append(path) + '\n';
    if (request.size() >= kReplyCapacity || path.find('\n') != std::string_view::npos)
        return Opening::Refused;
    return connect(std::string(name.substr(start, slash - start)), request);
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

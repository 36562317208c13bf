#include "net/travel_protocol.h"

#include "net/service_client.h"
#include "net/text_scanner.h"

namespace orvo {
namespace {

constexpr std::string_view kGoOn = "250\n";
constexpr std::string_view kNoRoom = "551\n";

std::optional<ExceptionCode> sendAndConfirm(Conversation& host, std::string_view message) {
    if (!host.send(message)) return ExceptionCode::SendError;
    if (!host.receiveSuccess()) return ExceptionCode::ReceiveError;
    return std::nullopt;
}

std::optional<ExceptionCode> openTravel(ServiceClient& host, const std::string& address) {
    using enum ServiceClient::Opening;
    switch (host.connect(address, std::string("Travel ") + kByteOrderLetter + '\n')) {
    case Done: break;
    case NoSocket:
    case Refused:
    case BadGreeting: return ExceptionCode::ConnectError;
    case NoGreeting: return ExceptionCode::ReceiveError;
    case SendFailed: return ExceptionCode::SendError;
    }
    return host.receiveSuccess() ? std::nullopt : std::optional(ExceptionCode::ReceiveError);
}

/// Asks for the next section. Where `alternative` is given, a text that begins with it is complete.
Reception receiveSection(Conversation& sender, std::string& text,
                         std::string_view alternative = {}) {
    if (!sender.send(kGoOn)) return Reception::SendFailed;
    while (!text.ends_with(kSectionEnd) && (alternative.empty() || !text.starts_with(alternative)))
        if (!sender.receiveMore(text, kLongestSection)) return Reception::ReceiveFailed;
    return Reception::Complete;
}

/// Asks for `count` bytes, which go into a new buffer of `room` bytes.
Reception receiveBytes(Conversation& sender, OwnedBlock& buffer, Word count, std::uint64_t room) {
    buffer.reset(allocateBlock(room));
    if (!buffer) {
        sender.send(kNoRoom);
        return Reception::OutOfMemory;
    }
    if (!sender.send(kGoOn)) return Reception::SendFailed;
    return sender.receiveExactly(buffer.get(), count) ? Reception::Complete
                                                      : Reception::ReceiveFailed;
}

Reception receiveRawData(Conversation& sender, std::string& data) {
    if (!sender.send(kGoOn)) return Reception::SendFailed;
    // Nothing marks the total's end, but the sender waits behind it.
    std::string total;
    sender.receiveMore(total, kLongestSection);
    TextScanner text(total);
    const std::int64_t number = text.number();
    if (!text.isGood() || number < 0) return Reception::ReceiveFailed;
    if (number == 0) return Reception::Complete;

    // Unlike a string, a block takes no memory before the bytes really come.
    const auto size = static_cast<Word>(number);
    OwnedBlock bytes;
    const Reception reception = receiveBytes(sender, bytes, size, size);
    if (reception == Reception::Complete) data.assign(asText(bytes.get()), size);
    return reception;
}

} // namespace

std::optional<ExceptionCode> sendTraveller(const std::string& address, const TravelHeader& header,
                                           const TravelSections& sections, const Byte* image) {
    ServiceClient host;
    if (const auto failure = openTravel(host, address)) return failure;
    for (const std::string& section : {formatHeader(header), sections.frameState, sections.objects,
                                       std::to_string(sections.rawData.size())}) {
        if (section.size() > kLongestSection) return ExceptionCode::MemoryException;
        if (const auto failure = sendAndConfirm(host, section)) return failure;
    }
    if (!sections.rawData.empty()) {
        if (const auto failure = sendAndConfirm(host, sections.rawData)) return failure;
    }

    if (sections.handlers.size() > kLongestSection) return ExceptionCode::MemoryException;
    if (!host.send(sections.handlers)) return ExceptionCode::SendError;
    const auto reply = host.receiveLine(kReplyCapacity);
    if (!reply) return ExceptionCode::ReceiveError;
    if (reply->starts_with('5')) return ExceptionCode::MemoryException;
    if (!host.send({asText(image), header.imageSize})) return ExceptionCode::SendError;
    return std::nullopt;
}

Reception receiveTraveller(Conversation& sender, Traveller& traveller) try {
    using enum Reception;
    std::string headerText;
    Reception reception = receiveSection(sender, headerText);
    if (reception != Complete) return reception;
    const auto header = parseHeader(headerText);
    if (!header) return ReceiveFailed;
    traveller.header = *header;

    TravelSections& sections = traveller.sections;
    reception = receiveSection(sender, sections.frameState);
    if (reception == Complete) reception = receiveSection(sender, sections.objects);
    if (reception == Complete) reception = receiveRawData(sender, sections.rawData);
    if (reception == Complete) reception = receiveSection(sender, sections.handlers, kNoHandlers);
    if (reception != Complete) return reception;

    const Word length = traveller.image.length = header->imageSize;
    return receiveBytes(sender, traveller.image.buffer, length, paddedSize(length));
} catch (const std::bad_alloc&) {
    return Reception::OutOfMemory;
}

} // namespace orvo

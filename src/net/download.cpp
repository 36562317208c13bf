#include "net/download.h"

#include "net/service_client.h"
#include "net/text_scanner.h"

namespace orvo {

std::optional<ExceptionCode> download(std::string_view name, ReceivedImage& image) {
    using enum ServiceClient::Opening;
    ServiceClient host;
    switch (host.requestProgram("Local", name)) {
    case Done: break;
    case NoSocket: return ExceptionCode::SocketError;
    case Refused: return ExceptionCode::ConnectError;
    case NoGreeting:
    case BadGreeting: return ExceptionCode::AcceptError;
    case SendFailed: return ExceptionCode::SendError;
    }

    const auto length = parseDownloadReply(host.receiveLine(kReplyCapacity).value_or(""));
    if (!length) return ExceptionCode::ReceiveError;
    image = {OwnedBlock(allocateBlock(paddedSize(*length))), *length};
    if (!image.buffer) return ExceptionCode::ReceiveError;
    if (!host.send("Download\n")) return ExceptionCode::SendError;
    if (!host.receiveExactly(image.buffer.get(), *length)) return ExceptionCode::ReceiveError;
    return std::nullopt;
}

std::optional<Word> parseDownloadReply(std::string_view reply) {
    TextScanner text(reply);
    text.expect('1');
    text.takeWhile([](char each) { return each != ' '; });
    text.takeWhile([](char each) { return !TextScanner::isDigit(each); });
    const auto length = static_cast<Word>(text.number());
    return text.isGood() ? std::optional(length) : std::nullopt;
}

} // namespace orvo

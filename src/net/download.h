#pragma once

#include "core/block.h"
#include "core/exception_codes.h"

#include <optional>
#include <string_view>

namespace orvo {

/// A program as it came over the network, in a zeroed buffer of `paddedSize(length)` bytes.
struct ReceivedImage {
    OwnedBlock buffer;
    Word length = 0;
};

/// Fetches the program that an "Orvo://" name stands for. Returns what to raise when that fails.
std::optional<ExceptionCode> download(std::string_view name, ReceivedImage& image);

/// The program's length in a host's reply to a request for it.
std::optional<Word> parseDownloadReply(std::string_view reply);

} // namespace orvo

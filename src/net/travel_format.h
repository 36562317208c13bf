// What a travelling thread takes along, and the texts in which it does. Positions are offsets into
// the program image.
#pragma once

#include "core/type_codes.h"

#include <optional>
#include <string>
#include <vector>

namespace orvo {

constexpr std::size_t kLongestSection = 1023;
constexpr std::string_view kSectionEnd = ";\n";
/// The whole handler section of a thread that is in no catch statement.
constexpr std::string_view kNoHandlers = "@";

struct TravelHeader {
    Word imageSize = 0;
    /// Where the thread goes on, once the code at the arrival offset has restored it.
    Word codeOffset = 0;
    Word arrivalOffset = 0;
    std::vector<Word> returnPositions; ///< innermost first
};

struct TravelVariable {
    Word offset = 0;
    TypeCode type{};
    /// The characters of a string, the two words of an enumeration value, or the variable's bytes.
    std::string content;
};

/// Whether a variable of this type travels as raw bytes, for want of a text form.
bool travelsRaw(TypeCode type);

struct TravelEntry {
    Word stackTop = 0;
    bool isFinally = false;
    Word target = 0;
    std::vector<Word> items;
    std::vector<TravelVariable> variables;
};

struct TravelRetry {
    Word position = 0;
    Word usedSize = 0;
};

/// The one frame that travels. Every list is oldest first.
struct TravelFrame {
    Word snapshotSize = 0;
    Word usedSize = 0;
    Word landing = 0;
    std::vector<TravelEntry> entries;
    std::vector<std::vector<TravelRetry>> resumeLevels;
};

/// A frame as it is sent.
struct TravelSections {
    std::string frameState;
    std::string objects;
    std::string rawData;
    std::string handlers;
};

std::string formatHeader(const TravelHeader& header);
/// Nothing when the text is malformed, or a position lies outside the image.
std::optional<TravelHeader> parseHeader(std::string_view section);

TravelSections formatSections(const TravelFrame& frame);
/// Nothing when a text is malformed. Whether the numbers fit the program is not known here.
std::optional<TravelFrame> parseSections(const TravelSections& sections);

} // namespace orvo

#include "net/travel_format.h"

#include "core/block.h"
#include "core/number_text.h"
#include "net/text_scanner.h"

#include <array>

namespace orvo {
namespace {

using std::to_string;

enum class Digits { Exact, Seven };
using NumberBytes = std::array<Byte, sizeof(double)>;

std::string signedText(Word word) {
    return to_string(static_cast<std::int32_t>(word));
}

/// The type in which a number is written: every 32-bit integer has a sign.
TypeCode textType(TypeCode type) {
    if (type == TypeCode::OneByte) return TypeCode::Char;
    return type == TypeCode::UInt || type == TypeCode::ULong ? TypeCode::Int : type;
}

std::string numberContent(const std::string& text, TypeCode type) {
    NumberBytes bytes{};
    parseNumber(text.c_str(), bytes.data(), type == TypeCode::OneByte ? TypeCode::Char : type);
    return {asText(bytes.data()), plainSize(type)};
}

std::string travelNumberText(const TravelVariable& variable, Digits digits) {
    NumberBytes bytes{};
    variable.content.copy(asText(bytes.data()), bytes.size());
    std::string text = numberText(bytes.data(), textType(variable.type));
    if (digits == Digits::Seven) return text;

    // Seven digits would change most floating-point numbers.
    const auto value = loadNumber<double>(bytes.data(), variable.type);
    for (int count = 8; count <= std::numeric_limits<double>::max_digits10; ++count) {
        if (numberContent(text, variable.type) == variable.content) break;
        char longer[32];
        const auto format = std::chars_format::general;
        text.assign(longer, std::to_chars(longer, std::end(longer), value, format, count).ptr);
    }
    return text;
}

std::string valueText(const TravelVariable& variable, Digits digits) {
    const std::string& content = variable.content;
    if (travelsRaw(variable.type)) return to_string(content.size());
    if (variable.type == TypeCode::String)
        return content.empty() ? "0,0" : to_string(content.size()) + ',' + content;
    if (variable.type != TypeCode::Enumeration) return travelNumberText(variable, digits);
    const auto value = load<EnumValue>(content.data());
    return signedText(value.first) + ',' + to_string(value.second);
}

std::string objectSection(const std::vector<TravelEntry>& entries, Digits digits) {
    std::string text = entries.empty() ? ":" : "";
    for (const TravelEntry& entry : entries) {
        text += ':' + to_string(entry.stackTop) + (entry.isFinally ? '#' : '@') +
                to_string(entry.target);
        for (const Word item : entry.items)
            text += ',' + signedText(item);
        for (const TravelVariable& variable : entry.variables)
            text += '%' + to_string(variable.offset) + ',' + static_cast<char>(variable.type) +
                    ',' + valueText(variable, digits) + '$';
    }
    return text.append(kSectionEnd);
}

std::string handlerSection(const TravelFrame& frame) {
    if (frame.resumeLevels.empty()) return std::string(kNoHandlers);
    std::string text = "#";
    for (const auto& level : frame.resumeLevels) {
        text += '/';
        for (const TravelRetry& retry : level)
            text += ':' + to_string(retry.position) + ',' + to_string(retry.usedSize);
    }
    return text.append(kSectionEnd);
}

Word digitsBefore(char separator, TextScanner& text) {
    const Word value = text.digits();
    text.expect(separator);
    return value;
}

std::string parseContent(TypeCode type, TextScanner& text, TextScanner& rawData) {
    if (travelsRaw(type)) return std::string(rawData.take(text.digits()));
    if (type == TypeCode::String) {
        const Word length = digitsBefore(',', text);
        // A filler stands in for the characters of an empty string.
        return std::string(text.take(std::max<Word>(length, 1)).substr(0, length));
    }
    if (type == TypeCode::Enumeration) {
        std::string content(sizeof(EnumValue), '\0');
        const auto index = static_cast<Word>(text.number());
        text.expect(',');
        store(content.data(), EnumValue{index, static_cast<Word>(text.number())});
        return content;
    }
    return numberContent(std::string(text.takeWhile([](char each) { return each != '$'; })), type);
}

TravelEntry parseEntry(TextScanner& text, TextScanner& rawData) {
    TravelEntry entry;
    entry.stackTop = text.digits();
    entry.isFinally = text.skip('#');
    if (!entry.isFinally) text.expect('@');
    entry.target = text.digits();
    while (text.skip(','))
        entry.items.push_back(static_cast<Word>(text.number()));

    while (text.skip('%')) {
        TravelVariable& variable = entry.variables.emplace_back();
        variable.offset = digitsBefore(',', text);
        for (const char typeByte : text.take(1))
            variable.type = static_cast<TypeCode>(typeByte);
        text.expect(',');
        variable.content = parseContent(variable.type, text, rawData);
        text.expect('$');
    }
    return entry;
}

bool parseFrameState(TextScanner text, TravelFrame& frame) {
    text.expect('/');
    frame.snapshotSize = digitsBefore(',', text);
    frame.usedSize = digitsBefore(',', text);
    frame.landing = digitsBefore(';', text);
    return text.isGood();
}

bool parseObjects(TextScanner text, TextScanner rawData, TravelFrame& frame) {
    text.expect(':');
    if (text.skip(';')) return true;
    do
        frame.entries.push_back(parseEntry(text, rawData));
    while (text.skip(':'));
    text.expect(';');
    return text.isGood() && rawData.isGood();
}

bool parseHandlers(TextScanner text, TravelFrame& frame) {
    if (text.skip(kNoHandlers.front())) return true;
    text.take(1);
    while (text.skip('/')) {
        auto& level = frame.resumeLevels.emplace_back();
        while (text.skip(':'))
            level.push_back({digitsBefore(',', text), text.digits()});
    }
    return text.isGood();
}

} // namespace

bool travelsRaw(TypeCode type) {
    return type != TypeCode::String && type != TypeCode::Enumeration &&
           numberSize(textType(type)) == 0;
}

std::string formatHeader(const TravelHeader& header) {
    std::string text = to_string(header.imageSize) + ',' + to_string(header.codeOffset) + ',' +
                       to_string(header.arrivalOffset) + ':';
    for (const Word position : header.returnPositions)
        text += (text.back() == ':' ? "" : ",") + to_string(position);
    return text.append(kSectionEnd);
}

std::optional<TravelHeader> parseHeader(std::string_view section) {
    TextScanner text(section);
    TravelHeader header;
    header.imageSize = digitsBefore(',', text);
    header.codeOffset = digitsBefore(',', text);
    header.arrivalOffset = digitsBefore(':', text);
    text.require(std::max(header.codeOffset, header.arrivalOffset) < header.imageSize);
    do
        text.require(header.returnPositions.emplace_back(text.digits()) < header.imageSize);
    while (text.skip(','));
    text.expect(';');
    return text.isGood() ? std::optional(header) : std::nullopt;
}

TravelSections formatSections(const TravelFrame& frame) {
    TravelSections sections;
    sections.frameState = '/' + to_string(frame.snapshotSize) + ',' + to_string(frame.usedSize) +
                          ',' + to_string(frame.landing).append(kSectionEnd);
    sections.objects = objectSection(frame.entries, Digits::Exact);
    if (sections.objects.size() > kLongestSection)
        sections.objects = objectSection(frame.entries, Digits::Seven);
    for (const TravelEntry& entry : frame.entries) {
        for (const TravelVariable& variable : entry.variables)
            if (travelsRaw(variable.type)) sections.rawData += variable.content;
    }
    sections.handlers = handlerSection(frame);
    return sections;
}

std::optional<TravelFrame> parseSections(const TravelSections& sections) {
    TravelFrame frame;
    const bool isSound =
        parseFrameState(TextScanner(sections.frameState), frame) &&
        parseObjects(TextScanner(sections.objects), TextScanner(sections.rawData), frame) &&
        parseHandlers(TextScanner(sections.handlers), frame);
    return isSound ? std::optional(std::move(frame)) : std::nullopt;
}

} // namespace orvo

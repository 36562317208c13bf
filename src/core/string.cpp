#include "core/string.h"

#include <algorithm>

namespace orvo {

String::String(const char* text) {
    *this = text;
}

String::String(Word count, const char* bytes) {
    if (count != 0) assign({bytes, count});
}

String& String::operator=(const String& other) {
    if (this != &other) *this = other.text_;
    return *this;
}

String& String::operator=(const char* text) {
    assign(text ? text : "");
    return *this;
}

String& String::operator+=(const char* text) {
    if (text && *text) assign(cText(), text);
    return *this;
}

std::int32_t String::find(const String& pattern) const {
    const char* found = std::strstr(cText(), pattern.cText());
    return found ? found - cText() : -1;
}

std::int32_t String::find(char character) const {
    const char* found = std::strchr(cText(), character);
    return found ? found - cText() : -1;
}

void String::substring(String& destination, std::int32_t position, std::int32_t count) const {
    if (length_ == 0 || position < 0) return;

    // 64 bits, so that no position or count overflows.
    const std::int64_t length = length_;
    const std::int64_t wanted = count == 0 ? length : std::abs(std::int64_t{count});
    const bool fromTheEnd = position == 0 || (position >= length && position != 1);
    const std::int64_t anchor = fromTheEnd ? length - 1 : position - 1;
    const std::int64_t start = fromTheEnd || count < 0 ? anchor + 1 - wanted : anchor;

    const auto first = static_cast<Word>(std::max<std::int64_t>(start, 0));
    const auto end = static_cast<Word>(std::min(start + wanted, length));
    const std::string_view piece = bytes().substr(first, end - first);
    destination.assign(piece.substr(0, piece.find('\0')));
}

void String::assign(std::string_view head, std::string_view tail) {
    const Word length = head.size() + tail.size();
    char* text = nullptr;
    if (length != 0) {
        text = new char[length + 1];
        *std::copy(tail.begin(), tail.end(), std::copy(head.begin(), head.end(), text)) = '\0';
    }
    delete[] std::exchange(text_, text);
    length_ = length;
}

} // namespace orvo

#pragma once

#include "core/word.h"

#include <compare>
#include <string_view>
#include <utility>

namespace orvo {

/// Owned 8-bit text. Hosts read the two fields in place, so the layout is fixed, and the text
/// pointer is null exactly when the length is 0.
///
/// A text may hold a NUL before its end. Copying, appending, searching and comparing all stop
/// there.
class String {
public:
    String() = default;
    explicit String(const char* text);
    /// Exactly `count` bytes, embedded NULs included.
    String(Word count, const char* bytes);
    String(const String& other) : String(other.text_) {}
    String(String&& other) noexcept
        : text_(std::exchange(other.text_, nullptr)), length_(std::exchange(other.length_, 0)) {}
    ~String() { delete[] text_; }

    String& operator=(const String& other);
    String& operator=(const char* text);
    String& operator+=(const String& other) { return *this += other.text_; }
    String& operator+=(const char* text);

    Word length() const { return length_; }
    /// Null for the empty text.
    const char* text() const { return text_; }
    /// Never null.
    const char* cText() const { return text_ ? text_ : ""; }
    /// All `length()` bytes.
    std::string_view bytes() const { return {cText(), length_}; }
    char& at(Word index) { return text_[index]; }

    /// The index of the first occurrence, or -1. The empty pattern occurs at 0.
    std::int32_t find(const String& pattern) const;
    std::int32_t find(char character) const;

    /// Assigns a piece of this text to `destination`. Positions count from 1; a negative count
    /// takes the piece that ends at the position, and 0 takes the rest. Position 0, and any from
    /// the last character on, anchor the piece at the end. Taking nothing changes nothing.
    void substring(String& destination, std::int32_t position, std::int32_t count) const;

    bool operator==(const String& other) const { return (*this <=> other) == 0; }
    std::strong_ordering operator<=>(const String& other) const {
        return std::strcmp(cText(), other.cText()) <=> 0;
    }

private:
    friend struct SharedLayouts;

    /// Either part may lie in the present buffer.
    void assign(std::string_view head, std::string_view tail = "");

    char* text_ = nullptr;
    Word length_ = 0;
};

static_assert(sizeof(String) == 2 * kWordSize);

} // namespace orvo

#pragma once

#include "core/word.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string_view>

namespace orvo {

/// Reads a text that came from a peer. The first thing that is wrong spoils the scanner: from then
/// on it is at its end, so a parser need only ask `isGood` when it has finished.
class TextScanner {
public:
    explicit TextScanner(std::string_view text) : rest_(text) {}

    static bool isDigit(char character) { return character >= '0' && character <= '9'; }

    bool isGood() const { return isGood_; }
    bool isAtEnd() const { return rest_.empty(); }

    void require(bool condition) {
        if (condition) return;
        isGood_ = false;
        rest_ = {};
    }

    /// Steps over `wanted` if that comes next.
    bool skip(char wanted) { return rest_.starts_with(wanted) && !take(1).empty(); }
    void expect(char wanted) { require(skip(wanted)); }

    void skipBlanks() {
        takeWhile([](char each) { return each == ' ' || each == '\t'; });
    }

    std::string_view take(std::size_t count) {
        require(count <= rest_.size());
        const std::string_view taken = rest_.substr(0, count);
        rest_.remove_prefix(taken.size());
        return taken;
    }

    template <class Predicate>
    std::string_view takeWhile(Predicate belongs) {
        return take(std::find_if_not(rest_.begin(), rest_.end(), belongs) - rest_.begin());
    }

    /// A run of digits that fits a word. An empty run is 0.
    Word digits() {
        const std::string_view run = takeWhile(isDigit);
        Word value = 0;
        if (!run.empty())
            require(std::from_chars(run.data(), run.data() + run.size(), value).ec == std::errc{});
        return value;
    }

    /// At least one digit, perhaps behind a minus sign. It fits a word, with or without a sign.
    std::int64_t number() {
        const bool isNegative = skip('-');
        require(!isAtEnd() && isDigit(rest_.front()));
        const std::int64_t value = isNegative ? -std::int64_t{digits()} : std::int64_t{digits()};
        require(value >= std::numeric_limits<std::int32_t>::min());
        return value;
    }

private:
    std::string_view rest_;
    bool isGood_ = true;
};

} // namespace orvo

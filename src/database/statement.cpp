#include "database/statement.h"

#include <algorithm>

namespace orvo {
namespace {

constexpr char kPlaceholder = '@';
constexpr auto kNone = std::string_view::npos;

struct Placeholder {
    std::size_t position;
    /// Only in plain code is a literal read as one. Anywhere else its text could break out.
    bool takesString;
};

/// The length of the quoted text that `text` begins with. A doubled quote counts as the end of one
/// and the start of the next, which comes to the same.
std::size_t quotedLength(std::string_view text) {
    const char quote = text.front();
    for (std::size_t at = 1; at < text.size(); ++at) {
        if (text[at] == quote) return at + 1;
        if (text[at] == '\\' && quote != '`') ++at;
    }
    return kNone;
}

std::size_t blockCommentLength(std::string_view text) {
    const std::size_t end = text.find("*/", 2);
    if (end == kNone) return kNone;
    // Some servers run a comment of this form and others skip it. They must agree on its end.
    const std::string_view body = text.substr(2, end - 2);
    const bool mayRun = body.starts_with('!') || body.starts_with("M!") || body.starts_with('+');
    return mayRun && body.find_first_of("'\"`#-/") != kNone ? kNone : end + 2;
}

bool beginsLineComment(std::string_view text) {
    constexpr unsigned char kDelete = 0x7F;
    constexpr unsigned char kNoBreakSpace = 0xA0;
    if (!text.starts_with("--")) return text.starts_with('#');
    const unsigned char next = text.size() > 2 ? text[2] : ' ';
    return next <= ' ' || next == kDelete || next == kNoBreakSpace;
}

/// The length of the quoted text or comment that `text` begins with, as a server reads it: 0 when
/// it begins with neither, and `kNone` when the end is missing.
std::size_t enclosedLength(std::string_view text) {
    if (text[0] == '"' || text[0] == '\'' || text[0] == '`') return quotedLength(text);
    if (text.starts_with("/*")) return blockCommentLength(text);
    return beginsLineComment(text) ? std::min(text.find('\n'), text.size()) : 0;
}

/// Adds those in a quoted text or comment, which begins at `start` and ends `statement`.
void addEnclosedPlaceholders(std::string_view statement, std::size_t start,
                             std::vector<Placeholder>& placeholders) {
    for (std::size_t at = start; at < statement.size(); ++at) {
        if (statement[at] == kPlaceholder) {
            placeholders.push_back({at, false});
        } else if (statement[at] == '\\') {
            ++at;
        } else if (statement[at] == '"') {
            if (const std::size_t length = quotedLength(statement.substr(at)); length != kNone)
                at += length - 1;
        }
    }
}

std::optional<std::vector<Placeholder>> findPlaceholders(std::string_view statement) {
    std::vector<Placeholder> placeholders;
    for (std::size_t at = 0; at < statement.size();) {
        const std::size_t length = enclosedLength(statement.substr(at));
        if (length == kNone) return std::nullopt;
        if (statement[at] == kPlaceholder) placeholders.push_back({at, true});
        addEnclosedPlaceholders(statement.substr(0, at + length), at, placeholders);
        at += std::max<std::size_t>(length, 1);
    }
    return placeholders;
}

} // namespace

std::optional<std::string> fillPlaceholders(std::string_view statement,
                                            const Parameters& parameters) {
    if (parameters.empty()) return std::string(statement);
    const auto placeholders = findPlaceholders(statement);
    if (!placeholders || placeholders->size() < parameters.size()) return std::nullopt;

    std::string filled;
    std::size_t copied = 0;
    std::size_t next = placeholders->size() - parameters.size();
    for (const std::string& parameter : parameters) {
        const Placeholder placeholder = (*placeholders)[next++];
        filled += statement.substr(copied, placeholder.position - copied);
        // Behind an '@' that stays, a literal would name one of the server's variables.
        const bool takesString = placeholder.takesString && !filled.ends_with(kPlaceholder);
        if (parameter.empty() || (parameter.starts_with('"') && !takesString)) return std::nullopt;
        filled += parameter;
        copied = placeholder.position + 1;
    }
    return filled += statement.substr(copied);
}

std::optional<std::string> insertStatement(std::string_view table, const Parameters& values) {
    std::string statement = "insert into " + std::string(table) + " values(";
    for (std::size_t index = 0; index < values.size(); ++index)
        statement += index == 0 ? "@" : ",@";
    return fillPlaceholders(statement + ")", values);
}

} // namespace orvo

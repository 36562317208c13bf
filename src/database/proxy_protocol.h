// The texts that a database proxy and its client exchange: docs/database-proxy.md.
#pragma once

#include "database/database_connection.h"
#include "net/conversation.h"

namespace orvo::proxy {

/// Peers keep a payload, or a column's reply, in 1024 bytes with a NUL behind it.
constexpr Word kLongestPayload = 1023;

constexpr std::string_view kRequest = "Database L\n";

constexpr std::string_view kOk = "250\n";
constexpr std::string_view kRow = "150\n";
constexpr std::string_view kNoResult = "411\n";
constexpr std::string_view kInitFailed = "450\n";
constexpr std::string_view kRefused = "511\n";
constexpr std::string_view kConnectFailed = "550\n";
/// What stands before a column's text.
constexpr std::string_view kColumnFollows = "250 ";
constexpr std::string_view kColumnTooLong = "511 ";

constexpr std::string_view kClose = "Close";
constexpr std::string_view kFetch = "Fetch";

enum class Command { Close, Fetch, Map, Select, Insert, Remove, Update, Unknown };

Command commandOf(std::string_view payload);

/// A peer keeps what it receives as a C string, which ends at the first NUL.
inline std::string_view textOf(std::string_view received) {
    return received.substr(0, received.find('\0'));
}

/// The line that announces a payload or a column's reply.
inline std::string lengthLine(std::string_view text) {
    return std::to_string(text.size()) + '\n';
}

/// Receives the bytes that a length line announced. Nothing when they are too many.
std::optional<std::string> receivePayload(Conversation& peer, std::string_view announcement);

struct LoginRequest {
    Login login;
    Word rowLimit = 0;
    DatabaseKind kind{};
};

/// Nothing when the line cannot carry these fields.
std::optional<std::string> loginLine(const LoginRequest& request);
/// Takes the line without its line feed.
std::optional<LoginRequest> parseLogin(std::string_view line);

struct ColumnRequest {
    TypeCode type;
    std::int16_t column;
};

std::string mapPayload(ColumnRequest request);
/// Takes a payload whose command is `Map`.
std::optional<ColumnRequest> parseMap(std::string_view payload);

} // namespace orvo::proxy

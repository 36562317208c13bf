#include "database/proxy_protocol.h"

#include "database/values.h"

namespace orvo::proxy {
namespace {

constexpr std::string_view kMap = "Map ";
constexpr auto kNone = std::string_view::npos;

constexpr std::pair<std::string_view, Command> kStatementWords[] = {{"select", Command::Select},
                                                                    {"insert", Command::Insert},
                                                                    {"delete", Command::Remove},
                                                                    {"update", Command::Update}};

/// In small letters, whatever the locale.
std::string firstWord(std::string_view statement) {
    std::string word;
    for (std::size_t at = statement.find_first_not_of(" \t\n\v\f\r("); at < statement.size();
         ++at) {
        char letter = statement[at];
        if (letter >= 'A' && letter <= 'Z') letter += 'a' - 'A';
        if ((letter < 'a' || letter > 'z') && (letter < '0' || letter > '9') && letter != '_')
            break;
        word += letter;
    }
    return word;
}

/// Each of these removes a field and its comma from the front of `line`.
bool takeField(std::string_view& line, std::string& text) {
    const std::size_t comma = line.find(',');
    if (comma == kNone) return false;
    text = line.substr(0, comma);
    line.remove_prefix(comma + 1);
    return true;
}

bool takeField(std::string_view& line, Word& number) {
    number = static_cast<Word>(takeDigits(line));
    if (!line.starts_with(',')) return false;
    line.remove_prefix(1);
    return true;
}

} // namespace

Command commandOf(std::string_view payload) {
    if (payload == kClose) return Command::Close;
    if (payload == kFetch) return Command::Fetch;
    if (payload.starts_with(kMap)) return Command::Map;

    const std::string first = firstWord(payload);
    for (const auto& [word, command] : kStatementWords)
        if (first == word) return command;
    for (const auto& [word, command] : kStatementWords)
        if (payload.find(word) != kNone) return command;
    return Command::Unknown;
}

std::optional<std::string> receivePayload(Conversation& peer, std::string_view announcement) {
    const std::uint64_t length = takeDigits(announcement);
    if (length > kLongestPayload) return std::nullopt;
    std::string payload(static_cast<Word>(length), '\0');
    if (!peer.receiveExactly(payload.data(), payload.size())) return std::nullopt;
    return payload;
}

std::optional<std::string> loginLine(const LoginRequest& request) {
    const Login& login = request.login;
    for (const std::string* field : {&login.host, &login.user, &login.password}) {
        if (field->find(',') != kNone) return std::nullopt;
    }
    const std::string line = login.host + ',' + std::to_string(login.port) + ',' +
                             std::to_string(request.rowLimit) + ',' +
                             std::to_string(static_cast<Word>(request.kind)) + ',' + login.user +
                             ',' + login.password + ',' + login.database;
    if (line.size() >= kLineCapacity || line.find('\n') != kNone || textOf(line) != line)
        return std::nullopt;
    return line + '\n';
}

std::optional<LoginRequest> parseLogin(std::string_view line) {
    LoginRequest request;
    Login& login = request.login;
    Word kind = 0;
    if (!takeField(line, login.host) || !takeField(line, login.port) ||
        !takeField(line, request.rowLimit) || !takeField(line, kind) ||
        !takeField(line, login.user) || !takeField(line, login.password)) {
        return std::nullopt;
    }
    request.kind = static_cast<DatabaseKind>(kind);
    login.database = line.substr(0, line.find('\n'));
    return request;
}

std::string mapPayload(ColumnRequest request) {
    return std::string(kMap) + std::to_string(static_cast<std::int8_t>(request.type)) + ',' +
           std::to_string(request.column);
}

std::optional<ColumnRequest> parseMap(std::string_view payload) {
    payload.remove_prefix(kMap.size());
    std::string type;
    if (!takeField(payload, type)) return std::nullopt;
    return ColumnRequest{static_cast<TypeCode>(leadingInteger(type)),
                         static_cast<std::int16_t>(leadingInteger(payload))};
}

} // namespace orvo::proxy

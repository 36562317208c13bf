// No string parameter changes what a statement does. The judge is a reader of SQL that shares no
// code with the one that finds the placeholders.

#include "core/string.h"
#include "database/statement.h"
#include "database/values.h"
#include "fuzz/scripted_peer.h"
#include "fuzz/targets.h"

namespace orvo::fuzz {
namespace {

/// Whether a server takes the inside of "/*! */" for code.
enum class Server { RunsComments, SkipsComments };

struct Reading {
    /// The statement without the insides of its double-quoted literals.
    std::string code;
    /// Those insides, end to end.
    std::string values;
};

Reading readAs(Server server, std::string_view rest) {
    Reading reading;
    const auto move = [&](std::size_t count, std::string& to) {
        to += rest.substr(0, count);
        rest.remove_prefix(std::min(count, rest.size()));
    };
    const auto moveThrough = [&](std::string_view end, std::size_t from) {
        move(std::min(rest.find(end, from), rest.size()) + end.size(), reading.code);
    };

    bool isInRunComment = false;
    while (!rest.empty()) {
        const char first = rest.front();
        const Byte third = rest.size() > 2 ? rest[2] : 0;
        if (first == '"' || first == '\'') {
            std::string& inside = first == '"' ? reading.values : reading.code;
            for (move(1, reading.code); !rest.empty(); move(1, inside)) {
                const bool isEscape =
                    rest[0] == '\\' || (rest.size() > 1 && rest[0] == first && rest[1] == first);
                if (!isEscape && rest[0] == first) break;
                if (isEscape) rest.remove_prefix(1);
            }
            move(1, reading.code);
        } else if (first == '`') {
            moveThrough("`", 1);
        } else if (first == '#' ||
                   (rest.starts_with("--") && (third <= ' ' || third == 0x7F || third == 0xA0))) {
            moveThrough("\n", 1);
        } else if (server == Server::RunsComments &&
                   (rest.starts_with("/*!") || rest.starts_with("/*M!"))) {
            isInRunComment = true;
            move(3, reading.code);
        } else if (rest.starts_with("/*")) {
            moveThrough("*/", 2);
        } else if (isInRunComment && rest.starts_with("*/")) {
            isInRunComment = false;
            move(2, reading.code);
        } else {
            move(1, reading.code);
        }
    }
    return reading;
}

std::string literalOf(const std::string& text) {
    const String string(text.size(), text.data());
    const String* variable = &string;
    std::string literal = parameterText(pointerFrom(wordOf(&variable)), TypeCode::String);
    const Reading reading = readAs(Server::RunsComments, literal);
    REQUIRE(reading.code == "\"\"" && reading.values == string.cText());
    return literal;
}

} // namespace

/// A statement or a table, then the parameters. One that begins with a number's type code is a
/// number, with the bytes that follow.
void statementBuilding(std::string_view input) {
    const std::string statement = takePiece(input);
    Parameters hostile;
    Parameters harmless;
    for (std::string piece : packetsOf(input)) {
        const auto type = static_cast<TypeCode>(piece[0]);
        if (numberSize(type) != 0) {
            piece.resize(1 + numberSize(type));
            hostile.push_back(parameterText(pointerFrom(wordOf(&piece[1])), type));
            harmless.push_back(hostile.back());
        } else {
            hostile.push_back(literalOf(piece));
            harmless.push_back(literalOf("x"));
        }
    }

    for (const auto build : {fillPlaceholders, insertStatement}) {
        const auto built = build(statement, hostile);
        const auto meant = build(statement, harmless);
        REQUIRE(built.has_value() == meant.has_value());
        if (!built) continue;
        for (const Server server : {Server::RunsComments, Server::SkipsComments})
            REQUIRE(readAs(server, *built).code == readAs(server, *meant).code);
    }
}

} // namespace orvo::fuzz

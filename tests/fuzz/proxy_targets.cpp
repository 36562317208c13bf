// Both sides of the database proxy.

#include "core/string.h"
#include "database/proxy_protocol.h"
#include "database/proxy_server.h"
#include "database/values.h"
#include "fuzz/scripted_peer.h"
#include "fuzz/targets.h"

namespace orvo::fuzz {
namespace {

/// What has reached the database since `serve` began.
struct DatabaseLog {
    Login login;
    std::vector<std::string> statements;
} database;

/// Refuses whatever holds a '!', and has no result for a statement with a '?'. Any other has three
/// rows, whose column N is the statement N times over.
class EchoingBackEnd final : public BackEnd {
public:
    bool init() override { return true; }

    bool connect(const Login& login) override {
        database.login = login;
        return login.password.find('!') == std::string::npos;
    }

    bool runStatement(std::string_view statement) override {
        statement_ = database.statements.emplace_back(statement);
        return statement_.find('!') == std::string::npos;
    }

    bool storeResult() override {
        rowsLeft_ = 3;
        return statement_.find('?') == std::string::npos;
    }

    ReadResult fetch() override { return rowsLeft_-- > 0 ? ReadResult::Read : ReadResult::Nothing; }

    ReadResult getColumn(TypeCode, std::int16_t column, std::string& text) override {
        for (text.clear(); column > 0 && text.size() <= proxy::kLongestPayload; --column)
            text += statement_ + ' ';
        return ReadResult::Read;
    }

private:
    std::string statement_;
    int rowsLeft_ = 0;
};

void serve(Packets script) {
    database = {};
    const ScriptedPeer client(std::move(script));
    serveDatabaseClient(ScriptedPeer::accept());
    for (const std::string& reply : client.heard())
        REQUIRE(reply.size() <= proxy::kLongestPayload);
    for (const std::string& statement : database.statements)
        REQUIRE(client.said().find(statement) != std::string::npos);
}

/// False when a request failed.
bool readRows(DatabaseConnection& connection) {
    using enum TypeCode;
    ReadResult result = connection.fetch();
    for (; result == ReadResult::Read; result = connection.fetch()) {
        std::string text;
        if (connection.getColumn(String, 0, text) == ReadResult::Failed) return false;
        orvo::String string;
        orvo::String* variable = &string;
        storeColumn(text, pointerFrom(wordOf(&variable)), String);
        for (const TypeCode type : {Char, UShort, Int, ULong, Float, Double})
            storeColumn(text, std::vector<Byte>(numberSize(type)).data(), type);
    }
    return result != ReadResult::Failed;
}

} // namespace

/// The client's packets.
void proxyServer(std::string_view input) {
    serve(packetsOf(input));
}

/// A user, a password, a database and the rest of a select, then the proxy's packets.
void proxyClient(std::string_view input) {
    DatabaseConnection connection(DatabaseKind::MySql);
    const Login login{"server", 3306, takePiece(input), takePiece(input), takePiece(input)};
    const std::string statement = "select " + takePiece(input);
    const ScriptedPeer proxy(packetsOf(input));
    connection.login = login;
    connection.open("127.0.0.1", 2);
    if (connection.connect() != DatabaseConnection::ConnectResult::Connected) return;

    const bool isSelected = connection.select(statement) && connection.storeResult();
    const bool isSound = isSelected && readRows(connection);
    const bool isRemoved = connection.remove("delete from t");
    REQUIRE(isSound || !isRemoved);
    connection.close();

    // A real proxy that is told the same logs in as meant, and runs that statement.
    serve(proxy.relayed());
    REQUIRE(database.login.host == login.host && database.login.port == login.port);
    REQUIRE(database.login.user == login.user && database.login.password == login.password);
    REQUIRE(database.login.database == login.database);
    if (isSelected && login.password.find('!') == std::string::npos)
        REQUIRE(!database.statements.empty() && database.statements.front() == statement);
}

} // namespace orvo::fuzz

std::unique_ptr<orvo::BackEnd> orvo::makeDirectBackEnd() {
    return std::make_unique<fuzz::EchoingBackEnd>();
}

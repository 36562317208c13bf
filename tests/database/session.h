// Writes the instructions that use one database connection.
#pragma once

#include "support/peers.h"

namespace orvo::listing {

struct Settings {
    std::string kindText = "local";
    int kind = 0;
    int rowLimit = 0;
    std::string host = "127.0.0.1";
    int port = 0;
    std::string user = "orvo";
    std::string password;
    std::string database = "orvo";
};

/// Each request prints the code of its exception, if it raises one.
class Session {
public:
    /// Without a connection, until `connect` makes one.
    explicit Session(Program& program) : id(program.global()), p_(program) {}
    Session(Program& program, const Settings& settings) : Session(program) { connect(settings); }

    void connect(const Settings& settings) {
        showException(p_, [&] {
            p_(CreateDatabase, id, p_.constant(settings.kind));
            p_(SetDatabaseHost, p_.constant(settings.host), p_.constant(settings.port));
            p_(SetDatabaseUser, p_.constant(settings.user), p_.constant(settings.password));
            p_(OpenDatabase, p_.constant(settings.kindText), p_.constant(settings.rowLimit));
            p_(ConnectDatabase, p_.constant(settings.database), p_.constant(0));
        });
    }

    void add(const std::string& text, DatabaseOp list = AddParameter) {
        p_(list, id, p_.constant(text), typeOf(String));
    }

    void add(double number, TypeCode type = Int, DatabaseOp list = AddParameter) {
        p_(list, id, p_.constant(type, number), typeOf(type));
    }

    void run(DatabaseOp request, const std::string& text) {
        showException(p_, [&] { p_(request, id, p_.constant(text)); });
    }

    void select(const std::string& statement) {
        showException(p_, [&] {
            p_(SelectRows, id, p_.constant(statement));
            p_(StoreResult, id);
        });
    }

    /// Any statement without a result. A proxy runs it for the word in the comment.
    void execute(const std::string& statement) { run(UpdateRows, statement + " -- update"); }

    /// Prints 1 or 0.
    void fetch() {
        // The bytes beside the flag must stay as they are.
        const Variable flag = p_.constant(0x107);
        showException(p_, [&] { p_(FetchRow, id, flag); });
        p_(Subtract, flag, p_.constant(0x100), both(Int));
        p_.show(flag);
    }

    /// Prints a variable that held "old" or 99 before the column was read into it.
    void column(int index, TypeCode type = String) {
        const Variable value = type == String ? p_.constant("old") : p_.constant(type, 99);
        showException(p_, [&] { p_(GetColumn, id, typeOf(type), p_.constant(index), value); });
        if (numberSize(type) != 1) return p_.show(value, type);
        const Variable wide = p_.global();
        p_(Assign, wide, value, types(Int, type));
        p_.show(wide);
    }

    /// Prints the first column of the first row.
    void value(const std::string& statement) {
        select(statement);
        p_(FetchRow, id, p_.global());
        column(0);
    }

    void close() { p_(CloseDatabase, id); }

    Variable id;

private:
    Variable typeOf(TypeCode type) { return p_.constant(Short, static_cast<int>(type)); }

    Program& p_;
};

/// The client's side of a command, up to the reply.
inline Script sendsCommand(const std::string& payload) {
    return {says(std::to_string(payload.size()) + "\n"), hears("250\n"), says(payload)};
}

inline Script logsIn(const std::string& line, const std::string& reply = "250\n") {
    return {hears("250\n"), says(line + "\n"), hears(reply)};
}

/// What `DatabaseProxyServer` returns after serving such a client. It must print nothing.
inline int proxyResult(const Script& client, const std::string& variant = "release") {
    const Outcome outcome = serve(client, ENTRY_FUNCTION(variant, DatabaseProxyServer));
    EXPECT_EQ(outcome.out + outcome.err, "");
    return outcome.result;
}

} // namespace orvo::listing

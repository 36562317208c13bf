// The direct back end: the only code that sees the MySQL client library.

#include "database/back_end.h"
#include "platform/shared_library.h"

#include <mysql.h>

#include <algorithm>

namespace orvo {
namespace {

/// The character set that the client library asks for by itself. Text goes in and comes out
/// unchanged, and other clients of the same tables read the same characters.
constexpr const char* kCharacterSet = "utf8mb4";

/// The sets in which a character's second byte may be a backslash or a quote. A text that ends in
/// such a first byte would take the escape and let the rest of itself out of its literal.
constexpr std::string_view kSwallowingCharacterSets[] = {"big5", "cp932", "gbk", "sjis", "gb18030"};

/// The server modes in which a double-quoted text is a name, or a backslash no escape, and the
/// modes that bring those back.
constexpr const char* kUnsafeModes[] = {
    "NO_BACKSLASH_ESCAPES", "ANSI_QUOTES", "ANSI", "DB2", "MAXDB", "MSSQL", "ORACLE", "POSTGRESQL"};

/// Makes the server read literals the way that parameters are written, however it is configured.
std::string modeSetUp() {
    std::string modes = "concat(',', @@sql_mode, ',')";
    for (const char* mode : kUnsafeModes)
        modes.insert(0, "replace(").append(", ',").append(mode).append(",', ',')");
    return "set sql_mode = trim(',' from " + modes + ")";
}

/// The client library must be started by one thread alone. A shared one is never ended, since it
/// cannot be started twice and the host may be using it too. It stays loaded instead, so that
/// loading the machine again finds what the start allocated. A copy inside the machine's own file
/// comes and goes with it, and starts anew.
bool startClientLibrary() {
    static const bool isStarted = [] {
#ifndef ORVO_HOLDS_CLIENT_LIBRARY
        platform::keepLibraryLoaded(mysql_get_client_info());
#endif
        return mysql_library_init(0, nullptr, nullptr) == 0;
    }();
    return isStarted;
}

class MySqlConnection final : public BackEnd {
public:
    bool init() override {
        freeResult();
        handle_.reset(startClientLibrary() ? mysql_init(nullptr) : nullptr);
        // Neither a statement nor a server may read this computer's files.
        const unsigned loadsLocalFiles = 0;
        // Otherwise "localhost" would ignore the port for a local socket, on which a server lets
        // the clients of a proxy in as the proxy's own account.
        const unsigned protocol = MYSQL_PROTOCOL_TCP;
        return handle_ && setOption(MYSQL_OPT_LOCAL_INFILE, &loadsLocalFiles) &&
               setOption(MYSQL_OPT_PROTOCOL, &protocol);
    }

    bool connect(const Login& login) override {
        if (mysql_real_connect(handle_.get(), login.host.c_str(), login.user.c_str(),
                               login.password.c_str(), login.database.c_str(), login.port, nullptr,
                               0) &&
            runStatement(modeSetUp()) && makeCharacterSetSafe()) {
            return true;
        }
        handle_.reset();
        return false;
    }

    bool runStatement(std::string_view statement) override {
        return handle_ && mysql_real_query(handle_.get(), statement.data(), statement.size()) == 0;
    }

    bool storeResult() override {
        freeResult();
        if (handle_) result_.reset(mysql_store_result(handle_.get()));
        return result_ != nullptr;
    }

    void freeResult() override {
        row_ = nullptr;
        result_.reset();
    }

    ReadResult fetch() override {
        if (result_) row_ = mysql_fetch_row(result_.get());
        if (row_) return ReadResult::Read;
        freeResult();
        return ReadResult::Nothing;
    }

    bool endRun() override {
        row_ = nullptr;
        return true;
    }

    ReadResult getColumn(TypeCode, std::int16_t column, std::string& text) override {
        const bool exists = row_ && static_cast<unsigned>(column) < mysql_num_fields(result_.get());
        text = exists && row_[column] ? row_[column] : "";
        return ReadResult::Read;
    }

private:
    struct Release {
        void operator()(MYSQL* handle) const { mysql_close(handle); }
        void operator()(MYSQL_RES* result) const { mysql_free_result(result); }
    };

    bool setOption(mysql_option option, const void* value) {
        return mysql_options(handle_.get(), option, value) == 0;
    }

    /// The session keeps the character set of the login, unless it is one in which escaping fails.
    /// A server may ignore the login's set, or change it for a user, so it is asked.
    bool makeCharacterSetSafe() {
        if (!runStatement("select @@character_set_client")) return false;
        const std::unique_ptr<MYSQL_RES, Release> result(mysql_store_result(handle_.get()));
        const MYSQL_ROW row = result ? mysql_fetch_row(result.get()) : nullptr;
        if (!row || !row[0]) return false;
        return std::ranges::find(kSwallowingCharacterSets, std::string_view(row[0])) ==
                   std::end(kSwallowingCharacterSets) ||
               mysql_set_character_set(handle_.get(), kCharacterSet) == 0;
    }

    std::unique_ptr<MYSQL, Release> handle_;
    std::unique_ptr<MYSQL_RES, Release> result_;
    /// Points into `result_`.
    MYSQL_ROW row_ = nullptr;
};

} // namespace

std::unique_ptr<BackEnd> makeDirectBackEnd() {
    return std::make_unique<MySqlConnection>();
}

} // namespace orvo

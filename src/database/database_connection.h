#pragma once

#include "database/back_end.h"
#include "database/statement.h"

namespace orvo {

/// What a program asks for. Any other number gives a connection without a database.
enum class DatabaseKind : Word { MySql = 0, Unsupported = 1 };

/// One connection of a program, or of a proxy's client. A `bool` result is true for success. Every
/// request blocks until the back end has answered.
class DatabaseConnection {
public:
    enum class ConnectResult { Connected, InitFailed, ConnectFailed };
    enum class ParameterList { Statement, Condition };

    /// The kind texts that are no proxy's address.
    static constexpr std::string_view kDirect = "local";
    static constexpr std::string_view kPassThrough = "remote";

    explicit DatabaseConnection(DatabaseKind kind);

    /// Unique in the process, from 1.
    Word id() const { return id_; }

    /// Chooses the back end. With a row limit, whose sign is ignored, rows come in runs of that
    /// many, and the fetch behind each run reports no row.
    void open(std::string_view kindText, std::int32_t rowLimit);
    ConnectResult connect();
    void close() { backEnd_->close(); }

    /// The next statement that takes parameters from that list uses them up, even if it fails.
    void addParameter(const Byte* variable, TypeCode type, ParameterList list);
    bool select(std::string_view statement);
    bool insert(std::string_view table);
    bool remove(std::string_view statement);
    /// The condition parameters fill the placeholders before those of the statement parameters.
    bool update(std::string_view statement);

    bool storeResult() { return backEnd_->storeResult(); }
    void freeResult() { backEnd_->freeResult(); }
    ReadResult fetch();
    /// NULL, and a column or row that is not there, read as the empty text.
    ReadResult getColumn(TypeCode type, std::int16_t column, std::string& text) {
        return backEnd_->getColumn(type, column, text);
    }

    Login login;

private:
    bool run(const std::optional<std::string>& statement);

    Word id_;
    DatabaseKind kind_;
    std::unique_ptr<BackEnd> backEnd_;
    /// Inserts and updates arrive as whole statements, built on another computer.
    bool passesThrough_ = false;
    Word rowLimit_ = 0;
    Word rowsLeft_ = 0;
    Parameters statementParameters_;
    Parameters conditionParameters_;
};

/// The connections of one green thread, the newest last.
using DatabaseConnectionList = std::vector<DatabaseConnection>;

} // namespace orvo

#include "database/database_connection.h"

#include "database/proxy_client.h"
#include "database/values.h"

#include <atomic>
#include <utility>

namespace orvo {
namespace {

std::atomic<Word> connectionIdCounter = 1;

} // namespace

DatabaseConnection::DatabaseConnection(DatabaseKind kind)
    : id_(connectionIdCounter++), kind_(kind),
      backEnd_(std::make_unique<NullBackEnd>(NullBackEnd::Answer::Refuse)) {}

void DatabaseConnection::open(std::string_view kindText, std::int32_t rowLimit) {
    rowsLeft_ = rowLimit_ = static_cast<Word>(std::abs(std::int64_t{rowLimit}));
    passesThrough_ = kindText == kPassThrough;
    if (!passesThrough_ && kindText != kDirect) {
        backEnd_ = std::make_unique<DatabaseProxyClient>(std::string(kindText), kind_, rowLimit_);
    } else if (kind_ == DatabaseKind::MySql) {
        backEnd_ = makeDirectBackEnd();
    } else {
        backEnd_ = std::make_unique<NullBackEnd>(NullBackEnd::Answer::Accept);
    }
}

DatabaseConnection::ConnectResult DatabaseConnection::connect() {
    rowsLeft_ = rowLimit_;
    if (!backEnd_->init()) return ConnectResult::InitFailed;
    return backEnd_->connect(login) ? ConnectResult::Connected : ConnectResult::ConnectFailed;
}

void DatabaseConnection::addParameter(const Byte* variable, TypeCode type, ParameterList list) {
    (list == ParameterList::Statement ? statementParameters_ : conditionParameters_)
        .push_back(parameterText(variable, type));
}

bool DatabaseConnection::select(std::string_view statement) {
    rowsLeft_ = rowLimit_;
    return run(fillPlaceholders(statement, std::exchange(statementParameters_, {})));
}

bool DatabaseConnection::insert(std::string_view table) {
    if (passesThrough_) return backEnd_->runStatement(table);
    return run(insertStatement(table, std::exchange(statementParameters_, {})));
}

bool DatabaseConnection::remove(std::string_view statement) {
    return run(fillPlaceholders(statement, std::exchange(statementParameters_, {})));
}

bool DatabaseConnection::update(std::string_view statement) {
    if (passesThrough_) return backEnd_->runStatement(statement);
    Parameters parameters = std::exchange(conditionParameters_, {});
    for (std::string& parameter : std::exchange(statementParameters_, {}))
        parameters.push_back(std::move(parameter));
    return run(fillPlaceholders(statement, parameters));
}

ReadResult DatabaseConnection::fetch() {
    if (rowLimit_ == 0) return backEnd_->fetch();
    if (rowsLeft_ == 0) {
        rowsLeft_ = rowLimit_;
        return backEnd_->endRun() ? ReadResult::Nothing : ReadResult::Failed;
    }
    const ReadResult result = backEnd_->fetch();
    rowsLeft_ = result == ReadResult::Read ? rowsLeft_ - 1 : rowLimit_;
    return result;
}

bool DatabaseConnection::run(const std::optional<std::string>& statement) {
    return statement && backEnd_->runStatement(*statement);
}

} // namespace orvo

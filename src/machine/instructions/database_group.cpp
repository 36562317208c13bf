// The database group. A connection belongs to the thread that created it, and no other finds it.

#include "machine/instructions/instruction.h"

#include "database/values.h"

#include <algorithm>

namespace orvo {
namespace {

using ParameterList = DatabaseConnection::ParameterList;

/// The connection that is being set up. Null when the thread has none.
DatabaseConnection* currentDatabase(ThreadRecord& thread) {
    return thread.databaseConnections.empty() ? nullptr : &thread.databaseConnections.back();
}

/// Null when none of the thread's connections has the id in that variable.
DatabaseConnection* findDatabase(ThreadRecord& thread, Operand idVariable) {
    const auto id = thread.context->loadDestination<Word>(idVariable);
    const auto found = std::ranges::find(thread.databaseConnections, id, &DatabaseConnection::id);
    return found == thread.databaseConnections.end() ? nullptr : &*found;
}

void addParameter(ThreadRecord& thread, OperandDecoder& code, ParameterList list) {
    ExecutionContext& context = *thread.context;
    const auto [id, variable] = code.readTwoVariables();
    const Operand typeVariable = code.readVariable();
    DatabaseConnection* connection = findDatabase(thread, id);
    // The value's width is not known yet, but address registers are taken in operand order.
    const Address value = context.sourceAddress(variable, 0);
    const auto typeCode = context.loadDestination<std::uint16_t>(typeVariable);
    const TypeCode type = typeCode <= UINT8_MAX ? static_cast<TypeCode>(typeCode) : TypeCode{};
    if (!connection) return;
    if (type == TypeCode::String) stringIn(value); // refuses a null one
    connection->addParameter(value, type, list);
}

void runStatement(ThreadRecord& thread, OperandDecoder& code,
                  bool (DatabaseConnection::*request)(std::string_view), ExceptionCode failure) {
    const auto [id, statement] = code.readTwoVariables();
    DatabaseConnection* connection = findDatabase(thread, id);
    const String& text = thread.context->sourceObject<String>(statement);
    if (!connection || !(connection->*request)(text.cText())) thread.context->raise(failure);
}

} // namespace

INSTRUCTION(DatabaseOp::CreateDatabase) {
    const auto [id, kindVariable] = code.readTwoVariables();
    const Address idVariable = context.destinationAddress(id, kWordSize);
    const auto kind = context.loadSource<DatabaseKind>(kindVariable);
    if (kind == DatabaseKind::Unsupported)
        return context.raise(ExceptionCode::UnsupportedDatabaseKind);
    store(idVariable, threadManager_.current().databaseConnections.emplace_back(kind).id());
}

INSTRUCTION(DatabaseOp::SetDatabaseHost) {
    const auto [hostVariable, portVariable] = code.readTwoVariables();
    const String& host = context.destinationObject<String>(hostVariable);
    const auto port = context.loadSource<Word>(portVariable);
    if (DatabaseConnection* connection = currentDatabase(threadManager_.current())) {
        connection->login.host = host.cText();
        connection->login.port = port;
    }
}

INSTRUCTION(DatabaseOp::SetDatabaseUser) {
    const auto [userVariable, passwordVariable] = code.readTwoVariables();
    const String& user = context.destinationObject<String>(userVariable);
    const String& password = context.sourceObject<String>(passwordVariable);
    if (DatabaseConnection* connection = currentDatabase(threadManager_.current())) {
        connection->login.user = user.cText();
        connection->login.password = password.cText();
    }
}

INSTRUCTION(DatabaseOp::OpenDatabase) {
    const auto [kindVariable, limitVariable] = code.readTwoVariables();
    const String& kindText = context.destinationObject<String>(kindVariable);
    const auto rowLimit = context.loadSource<std::int32_t>(limitVariable);
    if (DatabaseConnection* connection = currentDatabase(threadManager_.current()))
        connection->open(kindText.cText(), rowLimit);
}

INSTRUCTION(DatabaseOp::ConnectDatabase) {
    using enum DatabaseConnection::ConnectResult;
    const auto [nameVariable, unused] = code.readTwoVariables();
    const String& name = context.destinationObject<String>(nameVariable);
    context.sourceAddress(unused, 0); // it may have an address register
    DatabaseConnection* connection = currentDatabase(threadManager_.current());
    if (connection) connection->login.database = name.cText();
    switch (connection ? connection->connect() : InitFailed) {
    case Connected: return;
    case InitFailed: return context.raise(ExceptionCode::LibraryInitializationFailed);
    case ConnectFailed: return context.raise(ExceptionCode::ConnectionToServerFailed);
    }
}

INSTRUCTION(DatabaseOp::CloseDatabase) {
    ThreadRecord& thread = threadManager_.current();
    DatabaseConnection* connection = findDatabase(thread, code.readVariable());
    if (!connection || context.isExceptionActive()) return;
    connection->close();
    DatabaseConnectionList& connections = thread.databaseConnections;
    connections.erase(connections.begin() + (connection - connections.data()));
}

INSTRUCTION(DatabaseOp::SelectRows) {
    runStatement(threadManager_.current(), code, &DatabaseConnection::select,
                 ExceptionCode::SelectQueryFailed);
}

INSTRUCTION(DatabaseOp::StoreResult) {
    DatabaseConnection* connection = findDatabase(threadManager_.current(), code.readVariable());
    if (!connection || !connection->storeResult())
        context.raise(ExceptionCode::InsufficientMemoryForQueryResult);
}

INSTRUCTION(DatabaseOp::FetchRow) {
    const auto [id, flag] = code.readTwoVariables();
    DatabaseConnection* connection = findDatabase(threadManager_.current(), id);
    const Address hasRow = context.sourceAddress(flag, 1);
    const ReadResult result = connection ? connection->fetch() : ReadResult::Nothing;
    store<Byte>(hasRow, result == ReadResult::Read);
    if (result == ReadResult::Failed) context.raise(ExceptionCode::FetchFailed);
}

INSTRUCTION(DatabaseOp::GetColumn) {
    const auto [id, typeVariable] = code.readTwoVariables();
    const auto [columnVariable, variable] = code.readTwoVariables();
    DatabaseConnection* connection = findDatabase(threadManager_.current(), id);
    const auto type = context.loadSource<TypeCode>(typeVariable);
    const auto column = context.loadDestination<std::int16_t>(columnVariable);
    const Address target = context.sourceAddress(variable, variableSize({Byte(type)}));
    if (!connection) return;
    if (type == TypeCode::String) stringIn(target); // refuses a null one

    std::string text;
    const ReadResult result = connection->getColumn(type, column, text);
    if (result == ReadResult::Read) storeColumn(text, target, type);
    if (result == ReadResult::Failed) context.raise(ExceptionCode::FetchFailed);
}

INSTRUCTION(DatabaseOp::SaveFrameState) {
    context.save(context.frameState);
}

INSTRUCTION(DatabaseOp::RestoreFrameState) {
    context.restore(context.frameState);
}

INSTRUCTION(DatabaseOp::AddParameter) {
    addParameter(threadManager_.current(), code, ParameterList::Statement);
}

INSTRUCTION(DatabaseOp::AddCondition) {
    addParameter(threadManager_.current(), code, ParameterList::Condition);
}

INSTRUCTION(DatabaseOp::InsertRow) {
    runStatement(threadManager_.current(), code, &DatabaseConnection::insert,
                 ExceptionCode::InsertRequestFailed);
}

INSTRUCTION(DatabaseOp::RemoveRows) {
    runStatement(threadManager_.current(), code, &DatabaseConnection::remove,
                 ExceptionCode::RemoveRequestFailed);
}

INSTRUCTION(DatabaseOp::UpdateRows) {
    runStatement(threadManager_.current(), code, &DatabaseConnection::update,
                 ExceptionCode::UpdateRequestFailed);
}

INSTRUCTION(DatabaseOp::FreeResult) {
    DatabaseConnection* connection = findDatabase(threadManager_.current(), code.readVariable());
    if (connection) connection->freeResult();
}

INSTRUCTION(Opcode::Database) {
    DISPATCH(DatabaseOp, ORVO_DATABASE_OPS, code.read<Byte>())
}

} // namespace orvo

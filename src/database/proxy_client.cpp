#include "database/proxy_client.h"

namespace orvo {

bool DatabaseProxyClient::connect(const Login& login) {
    connection_.close();
    rowsLeftThere_ = rowLimit_;
    holdsEndedRow_ = false;
    const auto line = proxy::loginLine({login, rowLimit_, kind_});
    return line &&
           connection_.connect(proxyAddress_, proxy::kRequest) == ServiceClient::Opening::Done &&
           connection_.receiveSuccess() && connection_.send(*line) && connection_.receiveSuccess();
}

void DatabaseProxyClient::close() {
    sendCommand(proxy::kClose);
    connection_.close();
}

bool DatabaseProxyClient::runStatement(std::string_view statement) {
    // Whatever the proxy takes for a select starts its count again, and leaves it without a row.
    if (proxy::commandOf(proxy::textOf(statement)) == proxy::Command::Select) {
        rowsLeftThere_ = rowLimit_;
        holdsEndedRow_ = false;
    }
    return sendCommand(statement) && connection_.receiveSuccess();
}

ReadResult DatabaseProxyClient::fetch() {
    holdsEndedRow_ = false;
    // The proxy's run ends before the one here: it takes no row in the fetch that ends it.
    if (rowLimit_ != 0 && rowsLeftThere_ == 0 && fetchThere() == ReadResult::Failed)
        return ReadResult::Failed;
    return fetchThere();
}

bool DatabaseProxyClient::endRun() {
    // Where the proxy's run ends too, it must see this fetch to keep count. Elsewhere the fetch
    // would take a row.
    if (rowsLeftThere_ == 0) return fetchThere() != ReadResult::Failed;
    holdsEndedRow_ = true;
    return true;
}

ReadResult DatabaseProxyClient::fetchThere() {
    if (!sendCommand(proxy::kFetch)) return ReadResult::Failed;
    const auto reply = connection_.receiveLine(kReplyCapacity);
    if (!reply) return ReadResult::Failed;
    const ReadResult result = reply->starts_with('2') ? ReadResult::Nothing : ReadResult::Read;
    const bool continuesRun = rowsLeftThere_ != 0 && result == ReadResult::Read;
    rowsLeftThere_ = continuesRun ? rowsLeftThere_ - 1 : rowLimit_;
    return result;
}

ReadResult DatabaseProxyClient::getColumn(TypeCode type, std::int16_t column, std::string& text) {
    // As a direct connection, which leaves its row at the end of a run.
    if (holdsEndedRow_) {
        text.clear();
        return ReadResult::Read;
    }
    if (!sendCommand(proxy::mapPayload({type, column}))) return ReadResult::Failed;
    const auto reply = receiveColumnReply();
    if (!reply || !reply->starts_with('2')) {
        connection_.close();
        return ReadResult::Failed;
    }
    text = reply->substr(std::min(proxy::kColumnFollows.size(), reply->size()));
    return ReadResult::Read;
}

bool DatabaseProxyClient::sendCommand(std::string_view payload) {
    // A proxy would overrun its buffer, or stop reading at the NUL.
    if (payload.size() > proxy::kLongestPayload || proxy::textOf(payload) != payload) {
        connection_.close();
        return false;
    }
    return connection_.send(proxy::lengthLine(payload)) && connection_.receiveSuccess() &&
           connection_.send(payload);
}

std::optional<std::string> DatabaseProxyClient::receiveColumnReply() {
    const auto line = connection_.receiveLine(kReplyCapacity);
    if (!line || !connection_.send(proxy::kOk)) return std::nullopt;
    return proxy::receivePayload(connection_, *line);
}

} // namespace orvo

#include "database/proxy_client.h"

namespace orvo {

bool DatabaseProxyClient::connect(const Login& login) {
    connection_.close();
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
    return sendCommand(statement) && connection_.receiveSuccess();
}

ReadResult DatabaseProxyClient::fetch() {
    if (!sendCommand(proxy::kFetch)) return ReadResult::Failed;
    const auto reply = connection_.receiveLine(kReplyCapacity);
    if (!reply) return ReadResult::Failed;
    return reply->starts_with('2') ? ReadResult::Nothing : ReadResult::Read;
}

ReadResult DatabaseProxyClient::getColumn(TypeCode type, std::int16_t column, std::string& text) {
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
    if (payload.size() > proxy::kLongestPayload) {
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

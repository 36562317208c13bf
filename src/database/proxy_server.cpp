#include "database/proxy_server.h"

#include "database/proxy_protocol.h"
#include "database/values.h"

namespace orvo {
namespace {

using namespace proxy;

/// Nothing while the service goes on.
using Ending = std::optional<OrvoProxyResult>;

class ProxyService {
public:
    ProxyService(Conversation client, const LoginRequest& request)
        : client_(std::move(client)), connection_(request.kind) {
        connection_.login = request.login;
        connection_.open(DatabaseConnection::kPassThrough,
                         static_cast<std::int32_t>(request.rowLimit));
    }

    OrvoProxyResult run() {
        Ending ending = logIn();
        while (!ending)
            ending = serveCommand();
        return *ending;
    }

private:
    Ending logIn() {
        using enum DatabaseConnection::ConnectResult;
        const auto result = connection_.connect();
        if (result == Connected) return reply(kOk);
        return reply(result == InitFailed ? kInitFailed : kConnectFailed)
            .value_or(ORVO_PROXY_LOGIN_REFUSED);
    }

    Ending serveCommand() {
        const auto line = client_.receiveLine();
        if (!line) return ORVO_PROXY_RECEIVE_FAILED;
        if (!client_.send(kOk)) return ORVO_PROXY_SEND_FAILED;
        const auto received = receivePayload(client_, *line);
        if (!received) return ORVO_PROXY_RECEIVE_FAILED;
        const std::string_view payload = textOf(*received);

        switch (commandOf(payload)) {
        case Command::Close: return ORVO_PROXY_CLOSED;
        case Command::Fetch: return reply(connection_.fetch() == ReadResult::Read ? kRow : kOk);
        case Command::Map: return sendColumn(payload);
        case Command::Select: return select(payload);
        case Command::Insert: return report(connection_.insert(payload), ORVO_PROXY_INSERT_FAILED);
        case Command::Remove: return report(connection_.remove(payload), ORVO_PROXY_REMOVE_FAILED);
        case Command::Update: return report(connection_.update(payload), ORVO_PROXY_UPDATE_FAILED);
        case Command::Unknown: break;
        }
        return refuse(kRefused, ORVO_PROXY_RECEIVE_FAILED);
    }

    Ending select(std::string_view statement) {
        if (!connection_.select(statement)) return refuse(kRefused, ORVO_PROXY_SELECT_FAILED);
        return connection_.storeResult() ? reply(kOk) : refuse(kNoResult, ORVO_PROXY_SELECT_FAILED);
    }

    Ending sendColumn(std::string_view payload) {
        const auto request = parseMap(payload);
        if (!request) return ORVO_PROXY_RECEIVE_FAILED;
        std::string text;
        if (isDatabaseType(request->type))
            connection_.getColumn(request->type, request->column, text);
        text.insert(0, kColumnFollows);
        if (text.size() > kLongestPayload) text = kColumnTooLong;

        if (!client_.send(lengthLine(text))) return ORVO_PROXY_SEND_FAILED;
        std::string acknowledgement;
        if (!client_.receiveMore(acknowledgement, kAcknowledgementCapacity))
            return ORVO_PROXY_RECEIVE_FAILED;
        return reply(text);
    }

    Ending reply(std::string_view text) {
        return client_.send(text) ? Ending() : ORVO_PROXY_SEND_FAILED;
    }

    Ending report(bool succeeded, OrvoProxyResult failure) {
        return succeeded ? reply(kOk) : refuse(kRefused, failure);
    }

    /// The result is the same whether or not the client can still be told.
    Ending refuse(std::string_view text, OrvoProxyResult failure) {
        client_.send(text);
        return failure;
    }

    Conversation client_;
    DatabaseConnection connection_;
};

} // namespace

OrvoProxyResult serveDatabaseClient(Conversation client) {
    if (!client.send(kOk)) return ORVO_PROXY_SEND_FAILED;
    const auto line = client.receiveLine();
    const auto request = line ? parseLogin(textOf(*line)) : std::nullopt;
    if (!request) return ORVO_PROXY_RECEIVE_FAILED;
    return ProxyService(std::move(client), *request).run();
}

} // namespace orvo

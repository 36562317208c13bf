#pragma once

#include "database/proxy_protocol.h"
#include "net/service_client.h"

namespace orvo {

/// Reaches a database through the machine of another computer. A request that fails closes the
/// connection, so that every later one fails too.
class DatabaseProxyClient final : public BackEnd {
public:
    DatabaseProxyClient(std::string proxyAddress, DatabaseKind kind, Word rowLimit)
        : proxyAddress_(std::move(proxyAddress)), kind_(kind), rowLimit_(rowLimit) {}

    bool init() override { return true; }
    bool connect(const Login& login) override;
    void close() override;

    bool runStatement(std::string_view statement) override;
    /// The proxy has done so as part of the select.
    bool storeResult() override { return true; }

    ReadResult fetch() override;
    /// The proxy has the same limit, and must see this fetch to keep count.
    bool endRun() override { return fetch() != ReadResult::Failed; }
    ReadResult getColumn(TypeCode type, std::int16_t column, std::string& text) override;

private:
    bool sendCommand(std::string_view payload);
    std::optional<std::string> receiveColumnReply();

    std::string proxyAddress_;
    DatabaseKind kind_;
    Word rowLimit_;
    ServiceClient connection_;
};

} // namespace orvo

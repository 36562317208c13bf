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
    bool endRun() override;
    ReadResult getColumn(TypeCode type, std::int16_t column, std::string& text) override;

private:
    bool sendCommand(std::string_view payload);
    /// Sends one fetch, and counts as the proxy does.
    ReadResult fetchThere();
    std::optional<std::string> receiveColumnReply();

    std::string proxyAddress_;
    DatabaseKind kind_;
    Word rowLimit_;
    /// The proxy counts the rows of each run as well, but hears nothing of a select that was
    /// refused here. So the client keeps the proxy's count too, and fetches as often as it takes
    /// to report the rows that its own count allows.
    Word rowsLeftThere_ = 0;
    /// The run has ended here, but the proxy still holds its last row.
    bool holdsEndedRow_ = false;
    ServiceClient connection_;
};

} // namespace orvo

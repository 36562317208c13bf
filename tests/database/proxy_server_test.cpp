// DatabaseProxyServer before a scripted client, with no database behind it.

#include "session.h"

namespace orvo::listing {
namespace {

Script asks(const std::string& payload, const std::string& reply) {
    return sendsCommand(payload) + Script{hears(reply)};
}

// Seven fields, empty but for the kind, 5, which needs no server. Empty numbers are accepted.
const Script kLoggedIn = logsIn(",,,5,,,");

TEST(ProxyServer, ServesUntilTheClientCloses) {
    const Script client =
        kLoggedIn + asks("Fetch", "250\n") + asks("Map 12,0", "4\n") +
        Script{says("anything"), hears("250 ")} +
        Script{says("8 bytes\n"), hears("250\n"), says("sel"), says("ect 1"), hears("250\n")} +
        sendsCommand("Close");
    // An empty column is sent as "250 ", hence the length 4, and what the client says to confirm
    // it is not examined. A length is read up to the first character that is no digit, and a
    // payload may arrive in pieces.
    EXPECT_EQ(proxyResult(client), ORVO_PROXY_CLOSED);
    // Whether its next send or its next receive notices the loss is a matter of timing.
    for (std::size_t steps = 0; steps < client.size(); ++steps) {
        EXPECT_THAT(proxyResult(firstSteps(client, steps)),
                    testing::AnyOf(ORVO_PROXY_SEND_FAILED, ORVO_PROXY_RECEIVE_FAILED));
    }
    // With all bits set this is no socket, and the greeting, which comes first, already fails.
    EXPECT_EQ(ENTRY_FUNCTION("release", DatabaseProxyServer)(~OrvoSocket{0}),
              ORVO_PROXY_SEND_FAILED);
}

TEST(ProxyServer, TakesNoValueForACommand) {
    Script client = kLoggedIn;
    for (const char* statement : {"select \"Close\"", "INSERT Fetch", " \n(SeLeCt Map 1,2)",
                                  "Close update", "with t as (select 1)"}) {
        client = client + asks(statement, "250\n");
    }
    // A statement word in upper or lower case makes the payload a statement, even one that begins
    // with "Close" or mentions "Fetch".
    EXPECT_EQ(proxyResult(client + sendsCommand("Close")), ORVO_PROXY_CLOSED);
}

TEST(ProxyServer, EndsAtWhatItCannotRead) {
    const Script clients[] = {
        {hears("250\n"), says("h,33x06,0,5,u,p,d\n")},
        {hears("250\n"), says("h,1,-2,5,u,p,d\n")},
        {hears("250\n"), says("h,1,0,5,u,p\n")},
        {hears("250\n"), says(std::string(1024, ','))},
        kLoggedIn + Script{says("1024\n"), hears("250\n")},
        kLoggedIn + Script{says("18446744073709551621\n"), hears("250\n")},
        kLoggedIn + sendsCommand("Map 12"),
        kLoggedIn + asks("SELECTED", "511\n"),
        kLoggedIn + asks("Close ", "511\n"),
        kLoggedIn + asks("", "511\n"),
    };
    // 18446744073709551621 is 2^64 + 5 and would wrap to 5 in 64 bits. "SELECTED" is refused
    // because the word must stand alone, and "Close " because a command must match exactly.
    for (const Script& client : clients)
        EXPECT_EQ(proxyResult(client + Script{hearsClose()}), ORVO_PROXY_RECEIVE_FAILED);
}

TEST(ProxyServer, HasNoMySqlInThePlainVariant) {
    // This login can be read, so it is answered with 450 and has a result of its own.
    EXPECT_EQ(proxyResult(logsIn("127.0.0.1,3306,0,0,u,p,d", "450\n")), ORVO_PROXY_LOGIN_REFUSED);
}

} // namespace
} // namespace orvo::listing

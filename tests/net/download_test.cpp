// Modules that come from a service host.

#include "support/peers.h"

namespace orvo::listing {
namespace {

// Offers a small module from scripted and real hosts on the local machine, and checks what a
// program prints that opens it by its network name. moduleImage supplies the bytes, useModule runs
// the opening program, and kRequest is the beginning that the scripted dialogues share. Exceptions
// show as numbers, which tells a failed greeting (!11) from a failed transfer (!14).
std::string moduleImage() {
    Program p;
    p.startUp();
    p.entry("hello");
    p.print("hello ");
    p(EndEntry);
    return readFile(p.save("module.ovx"));
}

/// Opens the module twice, which must fetch it once.
Outcome useModule(const std::string& name = "Orvo://127.0.0.1/a/b.ovx") {
    return run([&](Program& p) {
        showException(p, [&] {
            for (int time = 0; time < 2; ++time) {
                p(OpenModule, p.constant(name), 0);
                p(StoreInstanceId, f(0));
                p.callEntry(f(0), "hello");
            }
        });
    });
}

const Script kRequest = greets("Local L a/b.ovx\n", 'B');

TEST(Download, FromAScriptedHostAndARealOne) {
    const std::string image = moduleImage();
    {
        // The script answers one request and then expects the close, so a second fetch would find
        // no partner.
        const ScriptedServer host(
            kRequest + Script{says("1 size: "), says(std::to_string(image.size()) + "\n"),
                              hears("Download\n"), says(image), hearsClose()});
        EXPECT_EQ(useModule(), printed("hello hello "));
    }
    const Host host("127.0.0.2");
    EXPECT_EQ(useModule("from Orvo://127.0.0.2/module.ovx"), printed("hello hello "));
}

TEST(Download, EachFailureHasItsException) {
    // 4294967297 is 2^32 + 1 and would pass for a size of 1 if it were cut to 32 bits. The last
    // script promises 9 bytes and sends 5.
    const std::pair<Script, std::string> cases[] = {
        {{}, "!11 "},
        {{says("200 L\n"), hearsClose()}, "!11 "},
        {{says(std::string(256, '1')), hearsClose()}, "!11 "},
        {kRequest, "!14 "},
        {kRequest + Script{says("500 4\n"), hearsClose()}, "!14 "},
        {kRequest + Script{says("150\n"), hearsClose()}, "!14 "},
        {kRequest + Script{says("150 4294967295\n"), hearsClose()}, "!14 "},
        {kRequest + Script{says("150 4294967297\n"), hearsClose()}, "!14 "},
        {kRequest + Script{says("150 9\n"), hears("Download\n"), says("short")}, "!14 "},
    };
    for (const auto& [script, shown] : cases) {
        const ScriptedServer host(script);
        EXPECT_EQ(useModule(), printed(shown));
    }
    // The last scripted host is gone with the loop, so nobody answers at this address.
    EXPECT_EQ(useModule(), printed("!12 "));
}

TEST(Download, NamesThatDoNotFitARequestAreRefused) {
    const Host host;
    for (const std::string& name :
         std::vector<std::string>{"Orvo://", "Orvo://127.0.0.1", "Orvo://127.0.0.1/a\nb",
                                  "Orvo://127.0.0.1/" + std::string(247, 'x')})
        EXPECT_EQ(useModule(name), printed("!12 ")) << name;
    // One character less is accepted and sent; the host has no such file, hence 14 and not 12.
    EXPECT_EQ(useModule("Orvo://127.0.0.1/" + std::string(246, 'x')), printed("!14 "));
}

} // namespace
} // namespace orvo::listing

// The Linux library and the Windows one, under Wine, talk to each other.

#include "support/guests.h"
#include "support/peers.h"

namespace orvo::listing {
namespace {

using testing::HasSubstr;

class Across : public testing::Test {
protected:
    // The hosts below are members, so both have been constructed before the program is written.
    void SetUp() override { servedProgram().save("served.ovx"); }

    static std::string runOnWindows(const Program& program) {
        program.save("windows.ovx");
        // A failing exit status is reported without ending the test, so the output still reaches
        // the caller's own check.
        EXPECT_EQ(std::system("wine '" WINDOWS_DIRECTORY "/orvo.exe' windows.ovx >windows.out"), 0);
        return readFile("windows.out");
    }

    const Host linuxHost{"127.0.0.2"};
    const Host windowsHost{{"wine", WINDOWS_DIRECTORY "/orvo-host.exe", ".", "127.0.0.3"}};
};

TEST_F(Across, RemoteCalls) {
    EXPECT_EQ(run(callingProgram("127.0.0.3")), printed(kCallerOutput));
    EXPECT_THAT(windowsHost.waitFor("result 0"), HasSubstr("over"));
    EXPECT_THAT(runOnWindows(callingProgram("127.0.0.2")), HasSubstr(kCallerOutput));
    EXPECT_THAT(linuxHost.waitFor("result 0"), HasSubstr("over"));
}

// The traveller's output is awaited at the host whose address is passed second. The second run
// swaps the addresses, so that each host is the destination once.
TEST_F(Across, Travel) {
    EXPECT_EQ(run(travellingProgram("127.0.0.3", "127.0.0.2")), printed("\n"));
    linuxHost.waitFor(kTravellerOutput);
    windowsHost.waitFor("result 0");
    runOnWindows(travellingProgram("127.0.0.2", "127.0.0.3"));
    windowsHost.waitFor(kTravellerOutput);
}

} // namespace
} // namespace orvo::listing

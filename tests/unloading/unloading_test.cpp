// A host that unloads the library, in a process of its own.

#include "support/harness.h"

#include <cstdio>

namespace orvo::listing {
namespace {

Outcome reload(int rounds, const std::vector<Listing>& programs) {
    std::string arguments = libraryPath("release") + ' ' + std::to_string(rounds);
    for (std::size_t index = 0; index < programs.size(); ++index)
        arguments += ' ' + programWith(programs[index]).save(std::to_string(index) + ".ovx");
    return launch(arguments, "", "tests/reloading_host");
}

/// Leaves a server, both ends of a connection and a thread that waits for a worker to the machine.
void talkToItself(Program& p) {
    const Variable port = p.constant(4711);
    const Variable channel = p.global();
    p(CreateServer, f(0), f(4));
    p(Listen, port, f(8));
    p(CreateConnection, p.constant("127.0.0.1"), port, f(12));
    p(Connect, f(12));
    p(Accept, f(0));
    p(StartChannel, f(8), channel);
    p(StartChannel, f(12), f(16));
    p(TransferSocket, f(16), port, out(Int));
    p(TransferSocket, channel, f(20), Int);
    p.show(f(20));
    p.startThread(f(24), [&] { p(TransferSocket, channel, port, Int); });
    for (int turn = 0; turn < 5; ++turn)
        p(Yield);
}

/// The overflow is a C++ exception inside the library, and so is the jump.
void useConsoleFileAndExceptions(Program& p) {
    p(Console, f(0), Int);
    p.show(f(0));
    p(OpenFile, p.constant("left-open.txt"), f(4), p.constant(2));
    p(TransferFile, f(4), p.constant(Double, 0.5), out(Double));
    showException(p, [&] { p.call("endless", 64); });
    p.function("endless", [&] { p.call("endless", 64); });
    p(Jump, 1'000'000);
}

TEST(Unloading, LeavesNothingBehind) {
    constexpr int kRounds = 100;
    std::string out;
    std::string err;
    for (int round = 0; round < kRounds + kRounds / 10; ++round) {
        out += "4711 \n7 !1 \n";
        err += corrupted().err;
    }
    const Outcome outcome = reload(kRounds, {talkToItself, useConsoleFileAndExceptions});
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.err, err);
    ASSERT_THAT(outcome.out, testing::StartsWith(out));

    int handles = 0;
    int bytes = 0;
    const char* summary = outcome.out.c_str() + out.size();
    ASSERT_EQ(std::sscanf(summary, "kept 0 times; left %d handles and %d bytes", &handles, &bytes),
              2)
        << summary;
    // The DLL's thread library has a few records that nothing can free.
    const bool isWindows = libraryPath("release").ends_with(".dll");
    EXPECT_EQ(handles, 0);
    EXPECT_LE(bytes, isWindows ? 2 * kRounds * 1024 : 0);
}

TEST(Unloading, AConsoleReadThatNeverEndsHoldsUpNeitherTheRunNorTheProcess) {
    const auto leaveAReader = [](Program& p) {
        p(Console, f(0), Int);
        p.startThread(f(4), [&] { p(Console, p.global(), Int); });
        // Long enough for the worker to get into its read.
        p.countUp(f(20), 0, p.constant(100'000), [&] { p(Yield); });
        p.show(f(0));
    };
    const Outcome outcome = reload(1, {leaveAReader, [](Program& p) { p.print("next"); }});
    EXPECT_EQ(outcome.result, 0);
    EXPECT_THAT(outcome.out, testing::StartsWith("7 \nnext\nkept 1 times"));
    EXPECT_EQ(outcome.err, "");
}

} // namespace
} // namespace orvo::listing

// What programs and hosts are told when threads, descriptors or memory run out, or a send fails.

#include "database/session.h"
#include "faults/shortages.h"
#include "support/guests.h"

#include <unistd.h>

#include <fstream>
#include <iostream>

namespace orvo::listing {
namespace {

using testing::AnyOf;
using testing::ElementsAre;

constexpr std::uint16_t kPort = 4711;

/// Loading the library is not among the things that are made to fail.
const auto& kMachine = library();

int execute(const char* file) {
    return kMachine.function<decltype(lineExecute)>("lineExecute")(file, "", nullptr, nullptr);
}

// The machine is handed to the clean-up function only after a result of 0; any other result is
// returned as it came.
int serveCalls(OrvoSocket socket) {
    void* machine = nullptr;
    const int result = kMachine.function<decltype(lineRemoteCall)>("lineRemoteCall")(
        "served.ovx", socket, 0, &machine);
    if (result == 0)
        kMachine.function<decltype(RemoteCallEndCleanup)>("RemoteCallEndCleanup")(machine);
    return result;
}

void listen(Program& p, Variable id, Variable accepted) {
    p(CreateServer, id, p.global());
    p(Listen, p.constant(kPort), accepted);
}

// CreateConnection fills `socket` and Connect then uses it, so a failed Connect can be repeated
// alone on the same variable.
void connect(Program& p, Variable socket) {
    p(CreateConnection, p.constant("127.0.0.1"), p.constant(kPort), socket);
    p(Connect, socket);
}

void openModule(Program& p, int isRemote) {
    p(OpenModule, p.constant("Orvo://127.0.0.1/served.ovx"), isRemote);
}

/// A connection that passes through the proxy, with no database behind it.
void useProxy(Program& p) {
    Settings settings;
    settings.kindText = "127.0.0.1";
    settings.kind = 5;
    Session session(p, settings);
    session.value("select 1");
    session.close();
}

// Threads

Outcome runWithThreads(int granted, int denied, const Listing& body) {
    programWith(body).save("program.ovx");
    return capture([&] {
        const Shortage shortage(Request::NewThread, granted, denied);
        return execute("program.ovx");
    });
}

TEST(NoThread, WhatStartsAWorkerRaisesAndCanBeTriedAgain) {
    const auto body = [](Program& p) {
        listen(p, f(0), f(4));
        // Starts at a value other than 0, so that the 0 shown later must come from the failed
        // StartChannel.
        p.set(f(12), 1);
        showException(p, [&] { p(Console, f(8), Int); });
        showException(p, [&] { p(Accept, f(0)); });
        showException(p, [&] { connect(p, f(8)); });
        showException(p, [&] { p(StartChannel, f(8), f(12)); });
        p.show(f(12));
        p(Connect, f(8));
        p(Accept, f(0));
    };
    // Each of the four instructions uses up one denied thread and raises 26. The fifth request is
    // granted again, so the Connect and Accept at the end succeed on the same variables and print
    // nothing.
    EXPECT_EQ(runWithThreads(0, 4, body), printed("!26 !26 !26 !26 0 "));
}

TEST(NoThread, ATransferOfAnotherThreadFailsItsChannel) {
    const ScriptedServer peer({hearsClose()}, "127.0.0.1", kPort);
    const auto body = [](Program& p) {
        const Variable channel = p.global();
        connect(p, f(0));
        p(StartChannel, f(0), channel);
        p(Fork);
        p(PrepareCall);
        p(CallForked, p.offsetOf("receive"), Program::landingOf("receive"));
        p.function(
            "receive", [&] { showException(p, [&] { p(TransferSocket, channel, f(0), Int); }); },
            EndThread);
        // The yields give the forked thread its turn, so that its transfer can start before this
        // thread's own.
        p.countUp(f(4), 0, p.constant(100), [&] { p(Yield); });
        showException(p, [&] { p(TransferSocket, channel, f(0), out(Int)); });
    };
    // Request 0 is granted and request 1 is denied. That one refusal makes both transfers on the
    // channel fail, each with a different exception.
    EXPECT_EQ(runWithThreads(1, 1, body), printed("!14 !13 "));
}

// Descriptors

TEST(NoDescriptor, EachUseOfASocketHasItsException) {
    const auto body = [](Program& p) {
        showException(p, [&] {
            // Each round opens another descriptor and closes none, so the loop ends only by the
            // exception. The instructions after it then start with no descriptor left.
            p.label("again");
            p(OpenFile, p.constant("program.ovx"), f(0), p.constant(1));
            p(Jump, "again");
        });
        showException(p, [&] { listen(p, f(0), f(4)); });
        showException(p, [&] { openModule(p, 0); });
        showException(p, [&] { openModule(p, 1); });
        showException(p, [&] { connect(p, f(0)); });
        showException(p, [&] { p.travel("127.0.0.1"); });
    };
    // The host comes before the limit, because it needs descriptors of its own.
    const Host host;
    const Limit limit(RLIMIT_NOFILE, 32);
    EXPECT_EQ(run(body), printed("!4 !9 !9 !12 !12 !12 "));
}

// Sizes that do not fit

class NoRoom : public testing::Test {
protected:
    static constexpr int kTooMuch = 1 << 30;

    // The first number in statm is the process's whole address space in pages, so the product is
    // in bytes, as RLIMIT_AS counts.
    static rlim_t addressSpaceInUse() {
        rlim_t pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        return pages * getpagesize();
    }

    const std::string tooMuch = std::to_string(kTooMuch);
    // Leaves 2^28 bytes, or 256 MiB, beyond what is mapped when the fixture is built. Ordinary
    // work fits into that, while one block of 2^30 bytes cannot. The limit goes with the fixture,
    // after each test.
    const Limit limit{RLIMIT_AS, addressSpaceInUse() + kTooMuch / 4};
};

TEST_F(NoRoom, ForAProgramsMemoryOrItsObjects) {
    Program huge;
    huge.startUp({}, {}, kTooMuch);
    huge.main({});
    EXPECT_EQ(run(huge), unhandled("_EXCEPTION_MemoryException"));

    expectRun(printed("0 0 0 "), [](Program& p) {
        const Variable count = p.constant(kTooMuch);
        // Starts at 1, so that each 0 in the output was written by an allocation that failed.
        for (const Word offset : {0, 4, 8})
            p.set(f(offset), 1);
        p(New, f(0), f(0), 0, Byte{0}, kTooMuch);
        p(New, f(4), f(0), 0, Byte{NewFlags::kArray | NewFlags::kDimensions}, short{1}, short{1},
          count, Int);
        p(NewArray, f(8), 0, 1, 1, count, Int);
        for (const Word offset : {0, 4, 8})
            p.show(f(offset));
    });
}

TEST_F(NoRoom, ForADownloadOrTheBlocksOfACall) {
    {
        const ScriptedServer host(greets("Local L served.ovx\n") +
                                  Script{says("150 " + tooMuch + "\n"), hearsClose()});
        expectRun(printed("!14 "), [](Program& p) { showException(p, [&] { openModule(p, 0); }); });
    }
    const ScriptedServer host(greets("Remote L served.ovx\n") +
                              Script{says("200\n"), hears("Entry f 0\n"), says("204\n")});
    expectRun(printed("!1 "), [](Program& p) {
        openModule(p, 1);
        p(StoreInstanceId, f(0));
        // The script hears "Entry f 0" right after its 200, so the failed call may not send
        // anything. The next call then works on the same instance.
        showException(p, [&] { p.callRemote(f(0), "f", {{f(4), kTooMuch}}); });
        p.callRemote(f(0), "f");
    });
}

TEST_F(NoRoom, ForWhatAClientAnnounces) {
    servedProgram().save("served.ovx");
    // The announced argument size alone ends the conversation: the server returns 105 and closes
    // without a reply.
    EXPECT_EQ(
        serve({hears("200\n"), says("Entry add  1  " + tooMuch + "\n"), hearsClose()}, serveCalls),
        (Outcome{105, "", ""}));

    const Step goOn = hears("250\n");
    const Script upToRawBytes = {
        goOn, says(tooMuch + ",1,1:;\n"), goOn, says("/0,0,1;\n"), goOn, says(":;\n"), goOn};
    // The first variant announces too many raw bytes. In the second that count is 0, so the only
    // large number is the one in the first packet: it is acknowledged with 250 there and brings
    // the 551 only after the last packet.
    for (const Script& last : {Script{says(tooMuch)}, Script{says("0"), goOn, says("@")}})
        EXPECT_EQ(serve(upToRawBytes + last + Script{hears("551\n"), hearsClose()},
                        ENTRY_FUNCTION("release", TravelRemoteCommand)),
                  (Outcome{-3, "", ""}));
}

// A fault at each point of a conversation

/// Makes its call into the library under the shortage, and returns that call's result.
using Attempt = std::function<int(const std::function<int()>& call)>;

/// What `scene` comes to when the first request is denied, when the second is, and so on, up to and
/// including the time that it gets all that it asks for.
std::vector<Outcome> atEachRequest(Request request, int denied,
                                   const std::function<int(const Attempt&)>& scene) {
    std::vector<Outcome> outcomes;
    // Run n grants n requests before it denies any. A scene with three requests feels the shortage
    // in runs 0, 1 and 2 but not in run 3, which makes four outcomes. Each run must make its
    // attempt, since only that can clear `wasFelt` and end the loop.
    for (bool wasFelt = true; wasFelt;) {
        const Attempt attempt = [&](const std::function<int()>& call) {
            // Lives only around the call, so that the scene's own files, sockets and streams are
            // not denied anything.
            const Shortage shortage(request, static_cast<int>(outcomes.size()), denied);
            const int result = call();
            wasFelt = shortage.wasFelt();
            return result;
        };
        outcomes.push_back(capture([&] { return scene(attempt); }));
    }
    return outcomes;
}

// `request` is the line that the host hears first; `entryFunction` then takes over the socket for
// the rest of the conversation with `client`.
struct Service {
    std::string request;
    Program client;
    std::function<int(OrvoSocket)> entryFunction;
};

class EachPoint : public testing::Test {
protected:
    EachPoint() { servedProgram().save("served.ovx"); }

    static std::vector<int> serverResults(const Service& service, Request request, int denied) {
        service.client.save("client.ovx");
        std::vector<int> results;
        atEachRequest(request, denied, [&](const Attempt& attempt) {
            // The attempt is made inside the script's step, so the shortage falls on the thread
            // that serves and not on the one that executes the client.
            const Step serves = [&](platform::Socket& socket) {
                results.push_back(attempt([&] { return service.entryFunction(socket.handle()); }));
                return true;
            };
            const ScriptedServer host(greets(service.request) + Script{serves});
            return execute("client.ovx");
        });
        return results;
    }

    static std::vector<Outcome> outcomesOf(const Program& program, Request request, int denied) {
        program.save("client.ovx");
        return atEachRequest(request, denied, [](const Attempt& attempt) {
            std::istringstream input("a-word-that-needs-memory-of-its-own");
            std::streambuf* const before = std::cin.rdbuf(input.rdbuf());
            const int result = attempt([] { return execute("client.ovx"); });
            // Must come before `input` ends, or std::cin would keep a pointer to a destroyed
            // buffer.
            std::cin.rdbuf(before);
            return result;
        });
    }

    const Service calls{"Remote L served.ovx\n", callingProgram("127.0.0.1"), serveCalls};
    /// Its second journey leads nowhere, and the thread catches that.
    const Service travel{"Travel L\n", travellingProgram("127.0.0.1", "127.0.0.9"),
                         ENTRY_FUNCTION("release", TravelRemoteCommand)};
    const Service proxy{"Database L\n", programWith(useProxy),
                        ENTRY_FUNCTION("release", DatabaseProxyServer)};
    const Program download = programWith([](Program& p) { openModule(p, 0); });
};

TEST_F(EachPoint, AServerNamesTheSendThatFailed) {
    // Item n is the result when send n fails: twenty sends, then the 0 of the run in which all of
    // them succeed.
    EXPECT_THAT(serverResults(calls, Request::Sending, 1),
                ElementsAre(100, 104, 113, 115, 104, 113, 115,      // two sums
                            104, 106, 111, 106, 108, 106,           // the caller's items
                            113, 115, 117, 119, 117, 119, 121, 0)); // the result's
    const Service noResult{calls.request, programWith([](Program& p) {
                               openModule(p, 1);
                               p(StoreInstanceId, f(0));
                               p.callRemote(f(0), "nothing");
                           }),
                           serveCalls};
    // Only 100 and 122 belong to failed sends. The 101 is from the third run, in which no send was
    // denied.
    EXPECT_THAT(serverResults(noResult, Request::Sending, 1), ElementsAre(100, 122, 101));

    for (const Service* service : {&travel, &proxy}) {
        const std::vector<int> results = serverResults(*service, Request::Sending, 1);
        // A journey takes seven sends and the proxy's conversation ten. Each failure gives -1, and
        // one last run gives 0.
        std::vector<int> expected(service == &travel ? 7 : 10, -1);
        expected.push_back(0);
        EXPECT_EQ(results, expected) << service->request;
    }
}

TEST_F(EachPoint, AClientWhoseSendFailsGetsAnException) {
    const Host host;
    const auto failures = [](const Program& client) {
        std::vector<Outcome> outcomes = outcomesOf(client, Request::Sending, 1);
        std::vector<std::string> errors;
        // Keeps one of each row of equal messages, so that the number of sends does not matter,
        // only the order in which the errors change.
        for (const Outcome& outcome : outcomes)
            if (errors.empty() || errors.back() != outcome.err) errors.push_back(outcome.err);
        return errors;
    };
    const std::string sendError = unhandled("_EXCEPTION_SendError").err;
    EXPECT_THAT(failures(download), ElementsAre(sendError, ""));
    EXPECT_THAT(failures(programWith([](Program& p) { p.travel("127.0.0.1"); })),
                ElementsAre(sendError, ""));
    // The earliest sends belong to opening the module, so their failure is a ConnectError; the
    // later ones raise a SendError.
    EXPECT_THAT(failures(calls.client),
                ElementsAre(unhandled("_EXCEPTION_ConnectError").err, sendError, ""));
}

// An exception that left the library or a worker would end these, and the sanitizers find leaks.

TEST_F(EachPoint, AServerSurvivesALackOfMemory) {
    for (const Service* service : {&calls, &travel, &proxy}) {
        // With 1, the requests after the failed one succeed again; INT_MAX keeps memory away for
        // the rest of the attempt.
        for (const int denied : {1, INT_MAX}) {
            const std::vector<int> results = serverResults(*service, Request::Allocation, denied);
            EXPECT_EQ(results.front(), service == &travel ? -3 : ORVO_ABORTED) << service->request;
            EXPECT_EQ(results.back(), 0) << service->request;
        }
    }
}

TEST_F(EachPoint, AProgramSurvivesALackOfMemory) {
    const Host host;
    // Puts console input, accepting, connecting and a transfer between both ends of a local
    // connection into one program.
    const Program workers = programWith([](Program& p) {
        const Variable channel = p.global();
        const Variable text = p.constant("");
        p(Console, text, String);
        listen(p, f(0), f(4));
        connect(p, f(8));
        p(Accept, f(0));
        p(StartChannel, f(4), f(12));
        p(StartChannel, f(8), channel);
        p.startThread(f(16), [&] {
            p(Yield);
            p(TransferSocket, channel, text, out(String));
        });
        p(TransferSocket, f(12), p.constant(""), String);
    });
    for (const Program* program :
         {&workers, &download, &calls.client, &travel.client, &proxy.client}) {
        for (const int denied : {1, INT_MAX}) {
            const std::vector<Outcome> outcomes = outcomesOf(*program, Request::Allocation, denied);
            // Which of the three results comes depends on the allocation that failed. Only the
            // ends are fixed: denying the very first one aborts the program, and the last run
            // lacks nothing.
            for (const Outcome& outcome : outcomes)
                EXPECT_THAT(outcome.result, AnyOf(ORVO_OK, ORVO_FAILED, ORVO_ABORTED)) << outcome;
            EXPECT_EQ(outcomes.front().result, ORVO_ABORTED);
            EXPECT_EQ(outcomes.back().result, ORVO_OK);
        }
    }
}

} // namespace
} // namespace orvo::listing

// Stops, breakpoints and steps, and the ways in which a debugged run ends.

#include "debugging.h"
#include "support/dialog_builder.h"

#include <future>
#include <thread>

namespace orvo::listing {
namespace {

using testing::ElementsAre;

enum Command { kRun, kTerminate, kInto, kOver, kOverPast, kOut, kOutPast = 8 };

/// The lines run in the order 1 2 10 11 20 21 12 3 4, and line 3 calls `leaf` twice: 30 30.
void nestedCalls(Program& p) {
    const auto function = [&](const std::string& name, int first, const Program::Code& body) {
        p.function(name, [&] {
            p(EnterFunction, name, first, "S");
            line(p, first);
            body();
            p(LeaveFunction);
        });
    };
    function("leaf", 30, [] {});
    function("inner", 20, [&] { line(p, 21); });
    function("outer", 10, [&] {
        line(p, 11);
        p.call("inner");
        line(p, 12);
    });
    line(p, 1);
    line(p, 2);
    p.call("outer");
    line(p, 3);
    p.call("leaf");
    p(FunctionReference, f(8), p.offsetOf("leaf"), Program::landingOf("leaf"));
    p(PrepareCall);
    p(CallReference, f(8));
    line(p, 4);
}

TEST(Stepping, EachCommandStopsWhereItShould) {
    const std::tuple<std::vector<uint32_t>, std::deque<int>, std::string> cases[] = {
        {{}, {}, "-97 a:1"},
        {{1, 30, 20}, {kRun, 6, 7, -3}, "-10 a:1, -14 a:20, -14 a:30, -14 a:30"},
        {{},
         {kInto, kInto, kInto, kInto, kInto, kInto, kInto, kInto, kRun},
         "-97 a:1, -12 a:2, -12 a:10, -12 a:11, -12 a:20, -12 a:21, -1 a:11, -12 a:12, -12 a:3"},
        {{}, {kOver, kOver, kOver}, "-97 a:1, -10 a:2, -15 a:3, -15 a:4"},
        {{20}, {kOver, kOver}, "-97 a:1, -10 a:2, -10 a:20"},
        {{20}, {kOverPast, kOverPast, kOverPast}, "-97 a:1, -10 a:2, -15 a:3, -15 a:4"},
        {{}, {kInto, kInto, kOut}, "-97 a:1, -12 a:2, -12 a:10, -15 a:3"},
        {{21}, {kInto, kInto, kOut}, "-97 a:1, -12 a:2, -12 a:10, -13 a:21"},
        {{21}, {kInto, kInto, kOutPast}, "-97 a:1, -12 a:2, -12 a:10, -15 a:3"},
        {{},
         {kInto, kInto, kInto, kInto, kOut},
         "-97 a:1, -12 a:2, -12 a:10, -12 a:11, -12 a:20, -1 a:11"}};
    for (const auto& [breakpoints, commands, stops] : cases) {
        Session session;
        if (!breakpoints.empty())
            session.setBreakpoints({{"A", {2}}, {"a", breakpoints}, {"b", {3}}});
        session.commands = commands;
        EXPECT_EQ(session.debug(nestedCalls), 0);
        EXPECT_EQ(session.stops, stops);
    }
}

TEST(Stepping, BreakpointsMayChangeAtAStop) {
    Session session;
    session.setBreakpoints({{"a", {2}}});
    session.atStop = [&] { session.setBreakpoints({{"a", {12}}}); };
    session.debug(nestedCalls);
    EXPECT_EQ(session.stops, "-97 a:1, -14 a:12");
}

TEST(Stepping, TheEndOfAForkedCallOrOfAHandlerIsAReturn) {
    const Listing forks = [](Program& p) {
        const Variable isDone = p.global();
        p.function(
            "forked", [&] { p.set(isDone, 1); }, EndThread);
        p(Fork);
        p(PrepareCall);
        p(CallForked, p.offsetOf("forked"), Program::landingOf("forked"));
        p.label("wait");
        p(JumpIfFalse, isDone, "wait");
    };
    // A delivery is no call, so its end takes the record of the call around the send.
    const Listing sends = [](Program& p) {
        const Variable server = p.global(16);
        p.function("handler", {}, EndMessage);
        p.function("sender", [&] { p.send("handler", server, f(0), 4, f(0)); });
        p.startThread(server, [&] { p.serveMessages(); });
        p.call("sender", 4);
    };
    const std::pair<Listing, std::string> cases[] = {{forks, "-97 a:1, -12 a:2, -1 a:2"},
                                                     {sends, "-97 a:1, -12 a:2, -1 a:2, -1 a:2"}};
    for (const auto& [listing, stops] : cases) {
        Session session;
        session.commands = {kInto, kInto, kInto, kInto, kInto};
        session.debug([&, body = listing](Program& p) {
            line(p, 1);
            p.function("around", [&] {
                line(p, 2);
                body(p);
                p(End);
            });
            p.call("around", 16);
        });
        EXPECT_EQ(session.stops, stops);
    }
}

TEST(Stops, AFailedAssertionStopsAndTerminateEndsTheRun) {
    Session session;
    session.commands = {kRun, kTerminate};
    const int result = session.debug([](Program& p) {
        for (const int holds : {1, 0}) {
            line(p, 10 + holds);
            p(Assert, p.constant(holds));
        }
        p.print("not reached");
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(session.stops, "-97 a:11, -14 a:10");
    EXPECT_THAT(session.texts, ElementsAre(kNoLeaks));
}

TEST(Stops, AnUnhandledExceptionEndsTheRunAsTheAnswerSays) {
    for (const int command : {kTerminate, kInto}) {
        Session session;
        session.commands = {command};
        session.atStop = [&] {
            EXPECT_EQ(session.callStack(), "Module Startup:-1 in Global(s=kept)");
        };
        const Outcome outcome = capture([&] {
            return session.debug([](Program& p) {
                p(DescribeVariable, p.constant("kept"), "s", "string");
                p.raise(2);
            });
        });
        EXPECT_EQ(outcome, (Outcome{command == kTerminate ? 1 : 0, "",
                                    "\nUnhandled exception ===> _EXCEPTION_DivisionByZero\n"}));
        EXPECT_EQ(session.stops, "1 :0");
    }
}

TEST(Stops, ARequestEndsARunThatWouldNeverEnd) {
    const Listing endless[] = {[](Program& p) {
                                   p.label("again");
                                   p(Jump, "again");
                               },
                               [](Program& p) { p(AwaitReply, 1); },
                               [](Program& p) {
                                   DialogListing(p).open("Waits", {0, 0, 99, 99}, {}, [] {});
                               }};
    for (const Listing& listing : endless) {
        for (const int command : {kTerminate, kRun}) {
            // The file shows that the program has had its last exchange with the environment.
            std::remove("started");
            Session session;
            session.commands = {command};
            const auto stopper = std::async(std::launch::async, [&] {
                while (readFile("started").empty())
                    std::this_thread::yield();
                session.requestStop();
            });
            const int result = session.debug([&](Program& p) {
                p(OpenFile, p.constant("started"), f(0), p.constant(2));
                p(TransferFile, f(0), p.constant(1), out(Int));
                p(CloseFile, f(0));
                listing(p);
                p.print("not reached");
            });
            EXPECT_EQ(result, command == kTerminate ? 1 : 0);
            EXPECT_EQ(session.stops, "1 :0");
            EXPECT_THAT(session.texts, ElementsAre(kNoLeaks));
        }
    }
}

TEST(Stops, ARequestIsNotLostToTheNextHandshake) {
    Session session;
    session.stopsAtText = true;
    session.debug([](Program& p) {
        p.print(std::string(1500, 'x'));
        p.print("not reached");
    });
    EXPECT_EQ(session.stops, "1 :0");
    EXPECT_EQ(session.texts.size(), 3U);
}

} // namespace
} // namespace orvo::listing

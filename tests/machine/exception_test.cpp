// Raising, catching, cleaning up, retrying and resuming.

#include "support/harness.h"

namespace orvo::listing {
namespace {

TEST(Exceptions, AnUnhandledOneIsReportedByName) {
    const std::pair<int, std::string> cases[] = {{0, "_EXCEPTION_UnknownException"},
                                                 {68, "_EXCEPTION_DATABASE_FetchFailed"},
                                                 {300, "_INTERRUPTION_UnknownInterruption"},
                                                 {27, "User_Defined Exception : 27"},
                                                 {-5, "User_Defined Exception : -5"}};
    for (const auto& [code, name] : cases)
        expectRun(unhandled(name), [exception = code](Program& p) { p.raise(exception); });
}

TEST(Exceptions, TheBaseLevelCatchesNothing) {
    Program p;
    p.startUp();
    p.entry("main");
    p.tryCatch([&] { p.raise(2); }, [&] { p.print("caught"); });
    p(EndEntry);
    EXPECT_EQ(run(p), unhandled("_EXCEPTION_DivisionByZero"));
}

TEST(Exceptions, TheyPassThroughCleanUpsAndFrames) {
    expectRun(printed("calm tidy helped !33 "), [](Program& p) {
        p.function("helper", [&] { p.print("helped "); });
        const auto tidy = [&] {
            const std::string raised = p.newLabel();
            const std::string end = p.newLabel();
            p(JumpIfException, raised);
            p.print("calm ");
            p(Jump, end);
            p.label(raised);
            p.print("tidy ");
            p.call("helper"); // its return must not bring the exception back early
            p.label(end);
        };
        p.function("inner", [&] {
            p(LoadString, f(4), "owned by the frame");
            p.cleanUp([&] { p.raise(33); }, tidy);
            p.print("not reached ");
        });
        p.cleanUp({}, tidy);
        showException(p, [&] { p.call("inner", 8); });
    });
}

TEST(Exceptions, ACatchBlockMatchesRangesAndMayPassOn) {
    expectRun(unhandled("User_Defined Exception : 50", "0 1 0 1 0 0 0 1 0 "), [](Program& p) {
        p(DefineEnum, 1, 0, 2, 40, 50);
        p(OpenResumeLevel);
        p(PushFinally, "handler");
        p.raise(50);
        p.label("handler");
        p.set(f(0), 0);
        for (const auto& [mode, index] :
             {std::pair(0, 0), {0, 1}, {2, 0}, {1, 0}, {0, 2}, {2, 2}, {7, 0}, {2, 1}, {2, -1}}) {
            p(MatchException, f(0), mode, index, 1);
            p.show(f(0));
        }
        p(PopHandler);
        p(CloseResumeLevel);
        p(EndFinally);
        p.print("not reached");
    });
}

TEST(Exceptions, AnInstructionOrACallIsRetriedOrResumed) {
    for (const bool insideCall : {false, true}) {
        for (const Opcode way : {Retry, Resume}) {
            expectRun(printed(way == Retry ? "mended 5 " : "mended 10 "), [&](Program& p) {
                const Variable value = p.constant(10);
                const Variable divisor = p.constant(0);
                const auto divide = [&] { p(Divide, value, divisor, both(Int)); };
                p.function("divide", divide);
                p.tryCatch(
                    [&] {
                        insideCall ? p.call("divide", 4) : divide();
                        p.show(value);
                    },
                    [&] {
                        p.print("mended ");
                        p.set(divisor, 2);
                        p(way);
                    });
            });
        }
    }
}

TEST(Exceptions, AnUnfinishedCallIsSetAsideAndBroughtBack) {
    expectRun(printed("handler sees 7 text 6 8 "), [](Program& p) {
        p.function("scribble", [&] {
            for (const Word offset : {0, 4, 8, 12})
                p.set(f(offset), -1);
        });
        p.function("callee", [&] {
            p.show(f(4), String);
            p.show(f(12));
            p(Increment, f(8), Int);
        });
        p.set(f(0), 7);
        p.set(f(4), 0);
        p.tryCatch(
            [&] {
                p.call("callee", 4, [&] {
                    p(LoadString, f(4), "text");
                    p(DeclareReference, f(8), f(0));
                    p(LoadConstant, f(12), Int, 12);
                    p(Divide, f(12), f(4), both(Int));
                });
            },
            [&] {
                p.print("handler sees ");
                p.show(f(0));
                p(OpenResumeLevel); // or the retry would be of this call
                p.call("scribble", 16);
                p(CloseResumeLevel);
                p.set(f(4), 2);
                p(Retry);
            });
        p.show(f(0));
    });
}

TEST(Exceptions, AHandlerStartsWithNothingHalfDone) {
    expectRun(printed("!18 !2 5 other thread ran"), [](Program& p) {
        const Variable hasRun = p.constant(0);
        p(NewCollection, f(4), 0, 0);
        showException(p, [&] {
            p(SetPendingScale, 4);
            p(AddressOf, f(4));
            p(AddressCollectionElement, 0);
        });
        p(Delete, f(4), Collection);
        p(FreeValue, f(12), Enumeration);
        p.set(f(4), 5);
        showException(p, [&] {
            p(PrepareSend);
            p(SelectInstance, f(4));
            p(BeginNativeCall, Int);
            p(PrepareCall);
            p(Divide, f(0), hasRun, both(Int));
        });
        p.show(f(4));

        // This only ends if all four locks were given back.
        p.startThread(p.global(16), [&] { p.set(hasRun, 1); });
        p.label("wait");
        p(JumpIfFalse, hasRun, "wait");
        p.print("other thread ran");
    });
}

} // namespace
} // namespace orvo::listing

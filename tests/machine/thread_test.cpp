// The schedule, forks, messages and events.

#include "support/harness.h"

#include <future>

namespace orvo::listing {
namespace {

/// The top word of main's frame, which a message's reply is copied back to.
constexpr Variable kData = f(Program::kMainFrame - 4);

/// `count` instructions, each of which prints `letter`.
void printEach(Program& p, const char* letter, int count) {
    // The loop runs while the program is being built. The machine gets `count` separate
    // instructions and no jump, so the letters printed measure the length of a turn.
    while (count-- != 0)
        p.print(letter);
}

// Gives up the turn at least once before it looks at the condition. Another thread has to set the
// condition, or the loop has no end.
void yieldUntil(Program& p, Variable condition) {
    const std::string again = p.newLabel();
    p.label(again);
    p(Yield);
    p(JumpIfFalse, condition, again);
}

// The 16-byte global that identifies the thread is also the address that messages are sent to, so
// it is what the caller gets back.
Variable startServer(Program& p) {
    const Variable server = p.global(16);
    p.startThread(server, [&] { p.serveMessages(); });
    return server;
}

// Fork, PrepareCall and CallForked belong together in this order. `arguments` adds the
// instructions that fill the new thread's arguments between the last two; without it the child
// gets none.
void fork(Program& p, const std::string& name, const Program::Code& arguments = {}) {
    p(Fork);
    p(PrepareCall);
    if (arguments) arguments();
    p(CallForked, p.offsetOf(name), Program::landingOf(name));
}

TEST(Schedule, ThreeThreadsTakeTurnsInstructionForInstruction) {
    const auto run = [](char letter, int count) { return std::string(count, letter); };
    // The turns of b add up to 18 + 19 + 3 = 40 letters and those of a to 19 + 19 + 12 = 50, which
    // is all they have. Of c's 150 letters 84 appear.
    const std::string expected = run('b', 18) + run('c', 19) + run('a', 19) + // one is the switch
                                 run('b', 19) + run('c', 1 + 30 + 16) +       // 30 under a lock
                                 run('a', 19) + run('b', 3) + run('c', 18) + run('a', 12);
    expectRun(printed(expected), [](Program& p) {
        // PrepareSend also takes a lock that keeps the turn with this thread, so both others exist
        // before either prints. AwaitReply 0 gives the lock back and Yield passes the turn on.
        p(PrepareSend);
        p.startThread(p.global(16), [&] { printEach(p, "b", 40); });
        p.startThread(p.global(16), [&] {
            printEach(p, "c", 20);
            p(PrepareSend);
            // These thirty are more than the 19 letters of a full turn, yet they come out in one
            // piece because the lock holds off the switch.
            printEach(p, "c", 30);
            p(AwaitReply, 0);
            p(AwaitReply, 0); // unlocking at 0 stays 0
            printEach(p, "c", 100);
        });
        p(AwaitReply, 0);
        p(Yield);
        printEach(p, "a", 50);
        // Ends the whole run and not just this thread, which cuts c off with 66 letters to go.
        p(End);
    });
}

TEST(Threads, AForkOwnsItsArgumentsAndRunsFirst) {
    expectRun(printed("child parent text 5 2 by reference "), [](Program& p) {
        // A variable outside the frames, so that parent and child see the same one. f(0) is a
        // different word in each.
        const Variable isDone = p.constant(0);
        p.function(
            "child",
            [&] {
                p.print("child ");
                // Lets the parent run on before the child has used its arguments, which must
                // therefore belong to the child.
                p(Yield);
                p.show(f(4), String);
                p.show(f(8));
                p(Increment, f(12), Int);
                p.set(isDone, 1);
            },
            EndThread);
        p.set(f(0), 1);
        fork(p, "child", [&] {
            p(Grow, 4);
            p(LoadString, f(4), "text");
            p(LoadConstant, f(8), Int, 5);
            // A reference to the parent's f(0), while the text and the 5 are the child's own. The
            // child's Increment turns the parent's 1 into 2.
            p(DeclareReference, f(12), f(0));
        });
        p.print("parent ");
        yieldUntil(p, isDone);
        p.show(f(0));

        p.function(
            "other", [&] { p.print("by reference "); }, EndThread);
        p(FunctionReference, f(8), p.offsetOf("other"), Program::landingOf("other"));
        // No wait follows here: a fork runs before its parent goes on, so the text is out before
        // the program ends.
        p(Fork);
        p(PrepareCall);
        p(CallReferenceForked, f(8));
    });
}

TEST(Threads, AForksExceptionReachesItsParentBeforeItsNextInstruction) {
    expectRun(printed("caught"), [](Program& p) {
        p.function(
            "child", [&] { p.raise(9); }, EndThread);
        p(PushFinally, "handler");
        fork(p, "child");
        // The exception has to arrive before this instruction. One instruction later the handler
        // would be gone and "caught" would not be printed.
        p(PopHandler);
        p(Return);
        p.label("handler");
        p(EndException);
        p.print("caught");
    });
}

TEST(Threads, RecursionIsBoundedOnAStartedThread) {
    Program p;
    p.startUp({}, {}, 1'000'000);
    // Calls itself with no condition to stop, so the limit has to come from the machine, as an
    // exception that the program leaves unhandled and not as a crash of the host.
    p.function("deeper", [&] {
        p.set(f(4), 1);
        p.call("deeper", 8);
    });
    p.main([&] {
        p.startThread(p.global(16), [&] { p.call("deeper", 8); });
        p(AwaitReply, 1);
    });
    EXPECT_EQ(run(p), unhandled("_EXCEPTION_MemoryException"));
}

TEST(Threads, AreKilledAndTheLastOneEndsTheRun) {
    expectRun(printed("victim global text"), [](Program& p) {
        const Variable victim = p.global(16);
        const Variable last = p.global(16);
        p.function("hoard", [&] {
            p(LoadString, f(4), "owned");
            p.print("victim ");
            p(PrepareSend); // a lock dies with its thread
            // Hands the turn back to the first thread in the middle of a call, with a text in the
            // frame and the lock taken. The kill finds the victim in this state.
            p(Yield);
            p.print("survived ");
        });
        p(PrepareSend);
        p.startThread(victim, [&] { p.call("hoard"); });
        p(Yield);
        p(KillThread, victim);
        // The second kill meets a thread that is already dead and must change nothing.
        p(KillThread, victim);
        p.startThread(last, [&] {
            p(Yield);
            p.print("global text"); // set up by the first thread, which has ended
            // A thread can kill itself: the print after this is not reached. As no other thread is
            // left, the run ends here.
            p(KillThread, last);
            p.print("survived");
        });
        // Ends this thread alone, where End would stop the run before `last` has printed.
        p(EndThread);
    });
}

TEST(Threads, AKilledReaderGetsNothingAndTheRunDoesNotWaitForIt) {
    programWith([](Program& p) {
        const Variable reader = p.global(16);
        const Variable value = p.constant(7);
        p(PrepareSend);
        p.startThread(reader, [&] { p(Console, value, Int); });
        // Lets the reader begin its read, so that the kill hits a thread which is waiting for the
        // console.
        p(Yield);
        p(KillThread, reader);
        p(Console, f(0), Int);
        p.show(f(0));
        p.show(value);
    }).save("reader.ovx");
    // Both inputs are 5, so the first thread reads 5 whether or not the killed read used up one of
    // them. `value` must still be 7.
    EXPECT_EQ(launch("reader.ovx", "5 5"), printed("5 7 "));
}

TEST(Messages, DataComesBackAndArgumentsAreReferences) {
    expectRun(printed("36 1 2 8 "), [](Program& p) {
        const Variable server = startServer(p);
        const Variable other = startServer(p);
        const Variable shared = p.constant(7);
        p.function(
            "count", [&] { p(Increment, f(4), Int); }, EndMessage);
        // In a handler f(0) is the data and f(4) a reference to the sender's argument. 6 * 6 = 36
        // goes back into kData, and the increment turns main's f(0) from 0 to 1.
        p.function(
            "square",
            [&] {
                p(Multiply, f(0), f(0), both(Int));
                p(Increment, f(4), Int);
            },
            EndMessage);
        // A handler that sends a message of another size still answers with its own.
        p.function(
            "relay",
            [&] {
                p(Grow, 4);
                // Passes on the reference in f(4), so "count" adds to the f(0) of main. The 2 set
                // afterwards is what must reach kData.
                p.send("count", other, f(8), 4, f(4));
                p.set(f(0), 2);
            },
            EndMessage);
        p.function(
            "expose", [&] { p(ReturnReference, shared); }, EndMessage);

        p.set(f(0), 0);
        p.set(kData, 6);
        p.send("square", server, kData, 4, f(0));
        p.show(kData);
        p.show(f(0));
        p.send("relay", server, kData, 4, f(0));
        p.show(kData);
        p.send("expose", server, kData, 4, f(0));
        // Takes the reference that "expose" returned. Incrementing f(8) therefore changes `shared`
        // itself, from 7 to 8.
        p(TakeHandedPointer, f(8));
        p(Increment, f(8), Int);
        p.show(shared);
    });
}

TEST(Messages, AHandlerIsNotHandedWhatAnEarlierOneLeft) {
    expectRun(printed("1 "), [](Program& p) {
        const Variable server = startServer(p);
        const Variable other = startServer(p);
        p.function(
            "expose", [&] { p(ReturnReference, p.constant(2)); }, EndMessage);
        // The server sends a message itself and receives a pointer to the 2, which it does not
        // take.
        p.function(
            "leave", [&] { p.send("expose", other, f(4), 4, f(0)); }, EndMessage);
        // Nothing is handed over for this message, so f(4) stays the argument, a reference to 1. A
        // 2 here would be the pointer left by "leave".
        p.function(
            "take", [&] { p(TakeHandedPointer, f(4)), p.show(f(4)); }, EndMessage);
        p.send("leave", server, kData, 4, f(0));
        p.send("take", server, kData, 4, p.constant(1));
    });
}

TEST(Messages, QueueUpInOrderUntilTheReceiverIsIdle) {
    expectRun(printed("1 2 3 30 "), [](Program& p) {
        const Variable server = p.global(16);
        p.function(
            "show", [&] { p.show(f(0)); }, EndMessage);
        // The lock is held until all four messages are posted, so the server finds them queued
        // when it first collects.
        p(PrepareSend);
        p.startThread(server, [&] {
            p(CollectMessages);
            p(StartMessageLoop);
            p.label("next");
            p(DeliverMessage);
            p(CountDown, "next");
            p.serveMessages();
        });
        const auto post = [&](Variable data, int size) {
            p(Send, p.offsetOf("show"), server, SendFlags::kNoSender, Program::landingOf("show"));
            p(MessageData, data, size, 1);
            p(MessageArgument, data, -1);
        };
        for (const int number : {1, 2, 3})
            post(p.constant(number), 4);
        // A size of 0 sends no copy. The handler reads f(0) itself and so shows the 30 that is set
        // after posting.
        post(f(0), 0); // by reference
        p.set(f(0), 30);
        p(AwaitReply, 0);

        // Messages without a sender bring no reply to wait for. Main has to ask until the server
        // is idle, or the run could end with messages still unhandled.
        p.label("wait");
        p(JumpIfIdle, server, "idle");
        p(Jump, "wait");
        p.label("idle");
        p(CollectMessages); // the first thread has no mailbox, and so no messages
        p(DeliverMessage);
    });
}

TEST(Messages, AnExceptionGoesBackToTheSenderWhichCanRetry) {
    expectRun(printed("caught 5 "), [](Program& p) {
        const Variable server = startServer(p);
        p.function(
            "divide", [&] { p(Divide, f(0), f(4), both(Int)); }, EndMessage);
        p.set(f(0), 0);
        p.set(kData, 10);
        // Without a sender the exception is dropped, and the server goes on.
        p(Send, p.offsetOf("divide"), server, SendFlags::kNoSender, Program::landingOf("divide"));
        p(MessageData, kData, 4, 1);
        p(MessageArgument, f(0), 1);
        p.tryCatch([&] { p.send("divide", server, kData, 4, f(0)); },
                   [&] {
                       p.print("caught ");
                       // Retry runs the send again, which would fail without end if the divisor
                       // stayed 0. The failed try left kData at 10, so the second gives 10 / 2 =
                       // 5.
                       p.set(f(0), 2);
                       p(Retry);
                   });
        p.show(kData);
    });
}

TEST(Messages, AForkedSenderGetsItsOwnReplyAndAKilledOneNone) {
    expectRun(printed("8 1 still here "), [](Program& p) {
        const Variable server = startServer(p);
        const Variable sender = p.global(16);
        const Variable isDone = p.constant(0);
        p.function(
            "double", [&] { p(Add, f(0), f(0), both(Int)); }, EndMessage);
        p.function(
            "child",
            [&] {
                p(LoadConstant, f(0), Int, 4);
                p.send("double", server, f(0), 4, f(0));
                p.show(f(0));
                p.set(isDone, 1);
            },
            EndThread);
        // The child sends from its own frame, so its 8 must come back there. Main's 1 shows that
        // the reply did not land in main's top word.
        p.set(kData, 1);
        fork(p, "child");
        yieldUntil(p, isDone);
        p.show(kData);

        p.function(
            "kill",
            [&] {
                p(KillThread, sender);
                // The text belongs to the sender that was just killed, and must last as long as
                // the handler refers to it.
                p.show(f(4), String);
                p.set(isDone, 1);
                p.raise(9);
            },
            EndMessage);
        // Set back to 0 because the first half left it at 1, and the wait below would end at once.
        p.set(isDone, 0);
        p.startThread(sender, [&] {
            p(LoadString, f(4), "still here");
            p.send("kill", server, f(0), 4, f(4));
        });
        yieldUntil(p, isDone);
        // `isDone` is set before the handler raises, so the server gets one more turn to reach
        // raise(9). With its sender dead, that exception has to vanish.
        p(Yield);
    });
}

TEST(Messages, ASenderThatHoldsALockGetsItsReply) {
    expectRun(printed("2 "), [](Program& p) {
        const Variable server = startServer(p);
        p.function(
            "next", [&] { p(Increment, f(0), Int); }, EndMessage);
        p.set(kData, 1);
        // This extra lock is still held while main waits for its reply. Waiting must let the
        // server run all the same, or neither would move again.
        p(PrepareSend);
        p.send("next", server, kData, 4, f(0));
        p.show(kData);
    });
}

TEST(Messages, MoreArgumentsThanAnnouncedAreMalformed) {
    expectRun(corrupted(), [](Program& p) {
        const Variable server = startServer(p);
        p(PrepareSend);
        p(Send, f(0), server, 0, 0);
        // The last operand announces the arguments: the other messages built by hand give 1 and
        // add one. Here -1 is followed by two, and the run has to end as corrupted.
        p(MessageData, f(0), 1, -1);
        p(MessageArgument, f(0), 0);
        p(MessageArgument, f(0), 1);
    });
}

TEST(Events, AreTakenAsOftenAsTheyWereRaised) {
    expectRun(printed("1 1 0 "), [](Program& p) {
        p(DefineEnum, 1, 0, 2, -1, 801);
        p(AwaitEvent, f(4), 0, 1);
        p(LoadEnum, f(8), 1, 1);
        // f(4) is raised twice, with f(8) in between. Two takes of f(4) therefore give 1 and the
        // third gives 0, which also shows that f(8) is not counted for it.
        for (const Variable event : {f(4), f(8), f(4)})
            p(RaiseEvent, event);
        p.set(f(0), 0);
        for (int times = 0; times < 3; ++times) {
            p(TakeEvent, f(4), f(0));
            p.show(f(0));
        }
    });
}

TEST(Machines, RunSideBySideOnHostThreads) {
    programWith([](Program& p) {
        const Variable server = startServer(p);
        p.function(
            "add", [&] { p(Add, f(4), f(0), both(Int)); }, EndMessage);
        p.set(f(4), 0);
        p.countUp(f(0), 0, p.constant(5000), [&] {
            // The counter is sent as a copy, because the reply is written over the data that was
            // sent.
            p(Assign, kData, f(0), both(Int));
            p.send("add", server, kData, 4, f(4));
        });
        // The numbers 0 to 4999 add up to 5000 * 4999 / 2 = 12497500. A lost or doubled message
        // changes the sum and makes the run fail.
        p.when(NotEqual, f(4), p.constant(5000 * 4999 / 2), [&] { p.raise(99); });
    }).save("parallel.ovx");

    const Outcome outcome = capture([] {
        std::vector<std::future<int>> runs(6);
        // std::launch::async gives each run a host thread of its own; without it a run could be
        // put off until get() and nothing would overlap.
        for (auto& each : runs) {
            each = std::async(std::launch::async, ENTRY_FUNCTION("release", lineExecute),
                              "parallel.ovx", "", nullptr, nullptr);
        }
        // The result is the number of runs that failed, so it has to be 0.
        return std::ranges::count_if(runs, [](auto& each) { return each.get() != 0; });
    });
    EXPECT_EQ(outcome.result, 0) << outcome;
}

} // namespace
} // namespace orvo::listing

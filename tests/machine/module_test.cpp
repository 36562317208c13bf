// Programs opened as local modules.

#include "support/harness.h"

namespace orvo::listing {
namespace {

/// Keeps a total. Each entry takes one int by reference.
class Modules : public testing::Test {
    // Writes module.ovx anew before each test. The second block runs when an instance is ended and
    // prints its total, so the expected outputs below show which instance was ended, in what
    // order, and what had been added to it.
    void SetUp() override {
        Program p;
        const Variable total = p.constant(0);
        const Variable table = p.global();
        p.startUp(
            [&] {
                // The table's one entry refers to the total, and the closing block prints through
                // the table instead of naming the total. An instance that used another one's table
                // would therefore print the wrong number.
                p(NewJumpTable, table, 1);
                p(AddJumpEntry, total, 0, 0);
            },
            [&] {
                p(AddressOf, table);
                p(SelectByIndex, 0);
                p(Console, table, out(Int));
                p.print("; ");
            });
        // Wraps a body so that f(0) is the caller's variable while it runs. The label behind the
        // body is also a landing: "divide" passes it to its inner call, so that the argument is
        // still dropped after the function returns.
        const auto entry = [&](const std::string& name, const Program::Code& body) {
            p.entry(name);
            p(TakeArgument, f(0));
            body();
            p.label(name + " ends");
            p(DropArgument, f(0));
            p(SetUsedSize, 0);
            p(EndEntry);
        };
        // The sum is written back through the argument, so a caller's 10 added to a total of 1
        // leaves 11 on both sides.
        entry("add", [&] {
            p(Add, total, f(0), both(Int));
            p(Assign, f(0), total, both(Int));
        });
        // The yield comes before the addition, so another thread can run while this one is inside
        // the instance and has not changed the total yet.
        entry("add-slowly", [&] {
            p(Yield);
            p(Add, total, f(0), both(Int));
        });
        // The division happens one call deeper than the entry and with a string held in that
        // frame, so an exception has to leave both frames. The function has its own f(0), which is
        // why it reads the entry's argument as absolute(0).
        entry("divide", [&] {
            p.function("divide", [&] {
                p(LoadString, f(4), "owned");
                p(Divide, total, absolute(0), both(Int));
            });
            p(PrepareCall);
            p(Call, p.offsetOf("divide"), "divide ends");
        });
        p.save("module.ovx");
    }
};

Variable openModule(Program& p, const std::string& name = "module.ovx") {
    const Variable instance = p.global();
    p(OpenModule, p.constant(name), 0);
    p(StoreInstanceId, instance);
    return instance;
}

// EndInstance names no instance, so the selection has to come first.
void endInstance(Program& p, Variable instance) {
    p(SelectInstance, instance);
    p(EndInstance);
}

TEST_F(Modules, InstancesHaveTheirOwnGlobalsAndJumpTables) {
    expectRun(printed("11 11; 100; 0; "), [](Program& p) {
        const Variable first = openModule(p);
        const Variable second = openModule(p);
        p.callEntry(first, "add", {p.constant(1)});
        p.callEntry(second, "add", {p.constant(100)});
        p.set(f(0), 10);
        // The way a compiler passes blocks: through a stub's reference arguments.
        p.function("stub", [&] { p(CallEntry, "add"); });
        // The second instance was used last, so the first is selected again before the stub's
        // call, which names only the entry.
        p(SelectInstance, first);
        p.call("stub", 0, [&] {
            p(DeclareReference, f(0), f(0));
            p(AddArgumentBlock, f(0), 4);
        });
        p.show(f(0));
        endInstance(p, first);
        endInstance(p, second);
        // Ending the same instance twice must print nothing more: "100; " is expected once.
        endInstance(p, second);
        endInstance(p, openModule(p));
        openModule(p); // left open
    });
}

TEST_F(Modules, EveryExceptionIsCarriedOutOfACall) {
    expectRun(printed("!2 !2 !2 4; "), [](Program& p) {
        const Variable instance = openModule(p);
        p.callEntry(instance, "add", {p.constant(12)});
        // The zeros raise exception 2 and leave the total alone, before and after a call that
        // succeeds. Only the 3 counts, so 12 / 3 = 4 is printed at the end.
        for (const int divisor : {0, 0, 3, 0})
            showException(p, [&] { p.callEntry(instance, "divide", {p.constant(divisor)}); });
        endInstance(p, instance);
    });
}

TEST_F(Modules, FailuresToOpenOrCall) {
    writeFile("empty.ovx", "");
    writeFile("other.ovx", "not a program");
    // The version word, and then an entry table without its mark or without its end.
    const std::string header = std::string("\0\x80", 2) + std::string(14, '\0');
    // The entry name lacks the quotation mark in front. In cut.ovx the mark is there, but the file
    // stops within the name.
    writeFile("unmarked.ovx", header + "main 0 0");
    writeFile("cut.ovx", header + "\"main");
    // The last three fail at the call, not at the opening: an entry that the module lacks, a call
    // with no instance opened, and an entry that takes an argument but is given none.
    const std::pair<Listing, Outcome> cases[] = {
        {[](Program& p) { openModule(p, "absent.ovx"); },
         {0, "\n", "Connot open file : absent.ovx\n"}},
        {[](Program& p) { openModule(p, "empty.ovx"); },
         {0, "\n", "Connot read file : empty.ovx\n"}},
        {[](Program& p) { openModule(p, "other.ovx"); },
         {1, "\n", "Incompatable ovx. Please rebuild the application.\n"}},
        {[](Program& p) { openModule(p, "unmarked.ovx"); }, corrupted()},
        {[](Program& p) { openModule(p, "cut.ovx"); }, corrupted()},
        {[](Program& p) { p.callEntry(openModule(p), "absent"); }, {1, "\n", ""}},
        {[](Program& p) { p(CallEntry, "add"); }, {1, "\n", ""}},
        {[](Program& p) { p.callEntry(openModule(p), "add"); }, {10003, "\n", "Internal 10003\n"}}};
    for (const auto& [listing, outcome] : cases)
        expectRun(outcome, listing);
}

TEST_F(Modules, OneOpenedWithTheRemoteFlagIsNeverShared) {
    Program changed;
    changed.startUp({}, [&] { changed.print("new; "); });
    changed.entry("unused");
    changed(EndEntry);
    const std::string code = readFile(changed.save("changed.ovx"));
    // The first "0; " comes from the local instance. It still has the old code, although the file
    // has changed and the remote instance has loaded the new code by then.
    expectRun(printed("0; new; 0; "), [&](Program& p) {
        const Variable old = openModule(p);
        // The file changes while the old code is still open.
        const Variable file = p.global();
        p.set(f(0), 2 | 4 | 16); // write, truncate, binary
        p(OpenFile, p.constant("module.ovx"), file, f(0));
        // Without the cast a byte such as 0x80 would become -128 where char is signed, instead of
        // 128.
        for (const char byte : code)
            p(TransferFile, file, p.constant(static_cast<unsigned char>(byte)), out(RawByte));
        // The file is closed before it is opened as a module, so that its new content is complete.
        p(CloseFile, file);
        const Variable remote = p.global();
        p(OpenModule, p.constant("module.ovx"), 1);
        p(StoreInstanceId, remote);
        const Variable local = openModule(p);
        endInstance(p, local);
        endInstance(p, remote);
        endInstance(p, old);
    });
}

TEST_F(Modules, OpeningOneHidesTheRunsArguments) {
    programWith([](Program& p) {
        openModule(p);
        p(JumpIfArguments, "end");
        p.print("hidden");
        p.label("end");
    }).save("arguments.ovx");
    // The run is given x, so the jump would be taken and nothing printed if the opening left the
    // arguments visible.
    EXPECT_EQ(launch("arguments.ovx main x"), printed("hidden"));
}

TEST_F(Modules, ThreadsKeepTheirOwnInstanceAndTakeTurnsInAShared) {
    for (const bool shares : {false, true}) {
        // A shared total gets 50 * 1 + 50 * 1000 = 50050, and the second ending of that instance
        // prints nothing. Separate instances print 50 and 50000.
        expectRun(printed(shares ? "50050; " : "50; 50000; "), [&](Program& p) {
            const Variable first = openModule(p);
            const Variable second = shares ? first : openModule(p);
            const Variable isDone = p.constant(0);
            const auto add = [&](Variable instance, int amount) {
                p.countUp(f(0), 0, p.constant(50),
                          [&] { p.callEntry(instance, "add-slowly", {p.constant(amount)}); });
            };
            p.startThread(p.global(16), [&] {
                add(second, 1000);
                p.set(isDone, 1);
            });
            add(first, 1);
            // Both instances must stay open until the other thread has made its last call.
            p.label("wait");
            p(JumpIfFalse, isDone, "wait");
            endInstance(p, first);
            endInstance(p, second);
        });
    }
}

TEST_F(Modules, AnInstanceOutlivesAThreadKilledInsideIt) {
    expectRun(printed("5; "), [](Program& p) {
        const Variable instance = openModule(p);
        const Variable victim = p.global(16);
        p(PrepareSend);
        p.startThread(victim, [&] { p.callEntry(instance, "add-slowly", {f(0)}); });
        // Lets the victim enter add-slowly and stop at the yield in there. It is killed before it
        // adds anything, so the total is exactly 5.
        p(Yield);
        p(KillThread, victim);
        p.callEntry(instance, "add", {p.constant(5)});
        endInstance(p, instance);
    });
}

TEST_F(Modules, AMessageCallsIntoAnInstance) {
    expectRun(printed("!2 7; "), [](Program& p) {
        const Variable server = p.global(16);
        const Variable instance = openModule(p);
        p.startThread(server, [&] { p.serveMessages(); });
        // The id of the server takes 16 bytes, and the instance that the message is meant for is
        // put at byte 8.
        p(Assign, server + 8, instance, both(Int));
        // The message carries the offset of a stub, which calls the entry of the same name on the
        // receiving side. The reply is awaited before the sender goes on, so an exception raised
        // there reaches the sender's own handler.
        const auto send = [&](const std::string& entry, int value) {
            p.function(
                entry, [&] { p(CallEntry, entry); }, EndMessage);
            p(PrepareSend);
            p(Send, p.offsetOf(entry), server, SendFlags::kToInstance, Program::landingOf(entry));
            p(MessageData, p.constant(value), 4, 0);
            p(MessageArgument, f(0), -1);
            p(AwaitReply, 1);
        };
        send("add", 7);
        showException(p, [&] { send("divide", 0); });
        endInstance(p, instance);
    });
}

} // namespace
} // namespace orvo::listing

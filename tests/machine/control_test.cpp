// Jumps, loops, calls, frames and reference slots, and what is done about programs that break them.

#include "support/harness.h"

namespace orvo::listing {
namespace {

// Where main's next call puts the callee's frame while main's used size is unchanged. Main can
// read the callee's slots there after the return: its f(8) is kResult + 8.
constexpr Variable kResult = f(Program::kMainFrame);

/// Prints the frame's used size: the distance to the frame that a call would enter.
void showUsedSize(Program& p) {
    const Variable start = p.global();
    const Variable end = p.global();
    // Each use writes its own small function into the program, so it needs a fresh name. The
    // function stores its address in a global because its own frame ends with it.
    const std::string name = p.newLabel();
    p(TakeAddress, start, f(0));
    p.function(name, [&] { p(TakeAddress, end, f(0)); });
    p.call(name);
    p(Subtract, end, start, both(UInt));
    p.show(end);
}

TEST(Control, LoopsCountDownAndBreak) {
    expectRun(printed("abbabbabb|c|d"), [](Program& p) {
        // A loop started with n runs n + 1 times: 2 gives three rounds of "a", and the inner 1
        // gives two of "b" in each.
        p(StartLoop, 2);
        p.label("outer");
        p.print("a");
        p(StartLoop, 1);
        p.label("inner");
        p.print("b");
        p(CountDown, "inner");
        // Each break drops one counter, and only looks at the first byte.
        p(StartLoop, 50);
        p(StartLoop, 50);
        // The first byte of 256 is 0, so this counts as false although the whole value is not. A
        // break that is not taken must keep its counter, or the CountDown below would use the
        // wrong one.
        p(BreakIfTrue, p.constant(256), "wrong");
        p(BreakIfFalse, p.constant(256), "once");
        p.label("once");
        p(BreakIfFalse, p.constant(1), "wrong");
        p(BreakIfTrue, p.constant(1), "twice");
        p.label("twice");
        p(CountDown, "outer");
        p.print("|c");
        p(JumpUnlessServed, "local");
        p.label("wrong");
        p.print("wrong");
        p.label("local");
        p(JumpIfSameByteOrder, "end");
        p.print("wrong");
        p.label("end");
        p.print("|d");
    });
}

TEST(Control, TheUsedSizeFollowsDeclarations) {
    expectRun(printed("10 14 40 48 14 30 30 "), [](Program& p) {
        p(SetUsedSize, 0);
        p(LoadConstant, f(0), Char, 1);
        // A Double at f(2) ends at 10, the first size shown.
        p(LoadConstant, f(2), Double, 1);
        showUsedSize(p);
        p(SkipDeclare);
        p(LoadWord, f(10), 1); // grows regardless, and leaves the mark
        // The mark left by SkipDeclare is spent here, so this byte at 14 does not count and the
        // size stays 14.
        p(LoadByte, f(14), 1);
        showUsedSize(p);
        p(SaveFrame);
        // From here the slots end at 22, 23, 28, 32, 36 and 40, then Grow makes 48, and
        // RestoreFrame returns to the saved 14.
        p(LoadPairWord, f(14), 1);
        p(LoadByte, f(22), 1);
        p(LoadString, f(24), "");
        p(LoadEnum, f(28), 0, 0);
        p(DeclareReference, f(32), f(0));
        p(BindReference, f(36), f(0));
        showUsedSize(p);
        p(Grow, 8);
        showUsedSize(p);
        p(RestoreFrame);
        showUsedSize(p);
        p(MarkLoopSize);
        p(StartLoop, 1);
        p.label("again");
        p(Grow, 16);
        showUsedSize(p);
        // Goes back to the marked size of 14 before the second round, which therefore shows 14 +
        // 16 = 30 again and not 46.
        p(NextIteration, "again");
    });
}

TEST(Control, ReferenceArgumentsReachTheCallersVariables) {
    expectRun(printed("12 10 7 "), [](Program& p) {
        p.function("increase", [&] { p(Increment, f(4), Int); });
        p.function("twice", [&] {
            // The slot refers to an argument that is itself a reference, so the increment reaches
            // main's f(0), turning 10 into 11; the clean-up makes it 12.
            p.call("increase", 0, [&] { p(DeclareReference, f(4), f(0)); });
            p.cleanUp([&] { p(Increment, f(0), Int); }, {}); // also inside a handler's scope
            p.set(f(4), 7);                                  // a reference only in the callee
            p(Assign, f(8), f(4), both(Int));
        });
        p.set(f(0), 10);
        p.set(f(4), 10);
        p.call("twice", 12, [&] { p(DeclareReference, f(0), f(0)); });
        p.show(f(0));
        p.show(f(4));
        p.show(kResult + 8);
    });
}

TEST(Control, ReferenceSlotsAreMadeAndForgotten) {
    expectRun(printed("6 7 8 8 100 9 "), [](Program& p) {
        p.set(f(0), 5);
        p(SaveFrame);
        p(TakeAddress, f(4), f(0));
        p(MarkReference, f(4));
        p(Increment, f(4), Int);
        p.show(f(0));
        p(TransferPendingPointer, f(0), 0);
        // The pointer taken up from f(0) is put down in f(8) as a reference, so the next increment
        // changes f(0) from 6 to 7.
        p(TransferPendingPointer, f(8), 1);
        p(Increment, f(8), Int);
        p.show(f(0));
        p.function("increase", [&] { p(Increment, f(0), Int); });
        p.call("increase", 4, [&] { p(PassPendingPointer, f(0)); });
        p.show(f(0));
        // Restoring the frame makes f(4) a plain slot again. Otherwise the 100 would be written
        // through it into f(0), which must still show 8.
        p(RestoreFrame);
        p.set(f(4), 100);
        p.show(f(0));
        p.show(f(4));
        const Variable global = p.global();
        p(DeclareReference, global, f(0));
        p(Increment, global, Int);
        p.show(f(0));
    });
}

TEST(Control, FunctionsReturnReferencesStringsAndBlocks) {
    expectRun(printed("42 kept 5 "), [](Program& p) {
        const Variable global = p.constant(41);
        p.function("reference", [&] { p(ReturnReference, global); });
        p.call("reference");
        // kResult holds a reference, so this changes the global itself from 41 to 42.
        p(Increment, kResult, Int);
        p.show(global);

        // Moves the next callee's frame up by 4, so its result is found at kResult + 4 and the
        // slot holding the reference is left alone.
        p(Grow, 4);
        p.function("text", [&] { p(LoadString, f(0), "kept"); });
        p.call("text");
        p.show(kResult + 4, String);

        p.function("pointer", [&] {
            p(TakeAddress, f(4), p.constant(5));
            p(Copy, f(0), f(4), 4, CopyKind::ReturnedBlock);
        });
        // With a used size of 0 the callee's frame starts at main's own f(0), which is where the
        // copied block with the 5 is read.
        p(SetUsedSize, 0);
        p.call("pointer");
        p.show(f(0));
    });
}

TEST(Control, CallsGoThroughReferencesAndTheCallersFrame) {
    expectRun(printed("called called called 3 "), [](Program& p) {
        p.function("target", [&] { p.print("called "); });
        p(FunctionReference, f(8), p.offsetOf("target"), Program::landingOf("target"));
        p(PrepareCall);
        p(CallReference, f(8));
        p(LoadWord, f(16), "target");
        p(PrepareCall);
        // The two address instructions make the f(0) of the Call stand for offset 16 in the
        // caller's frame, where the target was stored.
        p(AddressCallerFrame);
        p(AddressField, 16);
        p(Call, f(0), Program::landingOf("target"));
        // Main's frame begins the block, so an absolute operand names its variables.
        p.function("absolute", [&] {
            p.call("target");
            p(Add, absolute(20), absolute(24), both(Int));
        });
        p.set(f(20), 1);
        p.set(f(24), 2);
        p.call("absolute");
        p.show(f(20));
    });
}

TEST(Control, ALargeUsedSizeAloneIsNoFault) {
    Program p;
    p.startUp([&] {
        p(Grow, 60000);
        p(LoadString, f(0), "base level");
        p.show(f(0), String);
    });
    p.main({});
    EXPECT_EQ(run(p), printed("base level "));
}

TEST(Control, EndlessRecursionRaisesAndLeavesTheGlobalsAlone) {
    // A size of 0 shows that the depth is limited even when the frames take no room.
    for (const Word frameSize : {0, 8, 1000}) {
        expectRun(printed("!1 77 "), [&](Program& p) {
            const Variable first = p.constant(77);
            p.function("deeper", [&] {
                // The last bytes of a record, reached through an address register.
                if (frameSize != 0) {
                    p(AddressOf, f(1));
                    // Starting from f(1), the added offset gives frameSize - 4, so the four
                    // cleared bytes are the last of the record: 4 to 7 for a size of 8.
                    p(AddressField, frameSize - 5);
                    p(Clear, f(1), Int);
                }
                p.call("deeper", frameSize);
            });
            showException(p, [&] { p.call("deeper", frameSize); });
            p.show(first);
        });
    }
}

TEST(Control, AVariableMustEndInsideTheFrameArea) {
    // What is left of the area for a function called from main. A Double at kRoom - 8 ends exactly
    // on the limit, one at kRoom - 4 passes it by four bytes, and an argument at kRoom starts
    // beyond it.
    constexpr Word kRoom = 21504 - Program::kMainFrame;
    expectRun(printed("fits !1 !1 "), [](Program& p) {
        p.function("fits", [&] { p.set(f(kRoom - 8), 1, Double); });
        p.function("straddles", [&] { p.set(f(kRoom - 4), 1, Double); });
        p.call("fits");
        p.print("fits ");
        showException(p, [&] { p.call("straddles"); });
        showException(p, [&] { p.call("fits", 0, [&] { p.set(f(kRoom), 1); }); });
    });
}

TEST(Control, MemoryThatCannotBeHadRaises) {
    Program p;
    p.startUp({}, {}, 0xFFFFFF00);
    p.main({});
    EXPECT_EQ(run(p), unhandled("_EXCEPTION_MemoryException"));
}

TEST(Control, AMalformedStreamEndsTheRun) {
    const Listing cases[] = {
        [](Program& p) { p(Jump, 1'000'000); },
        [](Program& p) { p(Call, p.constant(1'000'000), 0); },
        [](Program& p) { p.set(p.global() + 4096, 1); },
        [](Program& p) { p.set(absolute(0xFFFFF), 1); },
        [](Program& p) { p(CountDown, 0); },
        [](Program& p) { p(PopHandler); },
        [](Program& p) { p(CloseResumeLevel); },
        [](Program& p) { p(Retry); },
        [](Program& p) { p(PopOffset); },
        [](Program& p) { p(AddressFollow); },
        [](Program& p) { p(AddressOf, f(4)), p(AddressOf, f(8)), p(AddressOf, f(12)); },
        [](Program& p) { p(Console, p.constant(0), out(String)); },
        [](Program& p) { p(MessageData, f(0), 4, 1); },
        [](Program& p) { p(PrepareCall), p(CallForked, p.offsetOf("main"), 0); },
    };
    // The loop must take each listing by reference, since the case number is worked out from its
    // address within the array.
    for (const Listing& listing : cases)
        EXPECT_EQ(run(listing), corrupted()) << "case " << &listing - cases;
}

} // namespace
} // namespace orvo::listing

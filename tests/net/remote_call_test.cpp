// Both sides of a remote call against literal bytes, and against each other.

#include "support/guests.h"
#include "support/peers.h"

namespace orvo::listing {
namespace {

using testing::HasSubstr;

/// Where a block holds pointers, its bytes cannot be known.
Step hearsAny(std::size_t count) {
    // Reads single bytes so as not to swallow what the next step expects. If the peer closes
    // early, `heard` stays below `count`, which fails the test and ends the script.
    return [count](platform::Socket& socket) {
        char byte = 0;
        std::size_t heard = 0;
        while (heard < count && socket.receive(&byte, 1) == 1)
            ++heard;
        EXPECT_EQ(heard, count);
        return heard == count;
    };
}

TEST(RemoteCall, CarriesStringsAndEnumerationValuesBothWays) {
    servedProgram().save("served.ovx");
    const Host host("127.0.0.2");
    EXPECT_EQ(run(callingProgram("127.0.0.2")), printed(kCallerOutput));
    // First both real sides talk to each other, and the host's log has to show a call that ended
    // with 0.
    EXPECT_THAT(host.waitFor("result 0"), HasSubstr("over"));

    // Now a literal client plays the caller. It announces B to a host that greets with L, so the
    // entry "order" has to answer 1.
    playClient({hears("100 L Orvo service host\n"), says("Remote B served.ovx\n"), hears("200\n"),
                says("Entry order  1  -4\n"), hears("202\n"), says(bytesOf(0)), hears("206\n"),
                says("206\n"), hears(bytesOf(1))},
               "127.0.0.2");
    // The client leaves without "End", which the host reports as 101, the same result as in the
    // first row of kSwap.
    host.waitFor("\"Remote B served.ovx\": result 101");
}

// The calling side

const Script kOpened = greets("Remote L served.ovx\n") + Script{says("200\n")};

/// Runs `calls` with the instance in f(0), and ends it.
Outcome call(const Script& server, const Listing& calls) {
    const ScriptedServer host(server);
    return run([&](Program& p) {
        // The opening is inside as well, so a host that refuses it also shows as a number. An
        // exception in `calls` skips the end of the instance.
        showException(p, [&] {
            p(OpenModule, p.constant("Orvo://127.0.0.1/served.ovx"), 1);
            p(StoreInstanceId, f(0));
            calls(p);
            p(SelectInstance, f(0));
            p(EndInstance);
        });
    });
}

TEST(RemoteCaller, SpeaksTheProtocol) {
    // Two calls of "add" and one of "swap". A negative size marks what comes back: 4 and -4 send 8
    // bytes and receive 4. The reply "206" arrives in two pieces and must be put together. An
    // item's header gives the length of its data, and the data begins with its offset in the
    // block: "4  5 a, b$" is 10 characters, with a text of 5 for offset 4. In the reply the text
    // has moved to offset 0 and the enumeration value to 4, which is the swap.
    const ScriptedServer host(kOpened + Script{hears("Entry add  2  4  -4\n"),
                                               says("202\n"),
                                               hearsAny(8),
                                               says("20"),
                                               says("6\n"),
                                               hears("206\n"),
                                               says(bytesOf(5)),
                                               hears("Entry add  2  4  -4\n"),
                                               says("202\n"),
                                               hears(bytesOf(7, 5)),
                                               says("206\n"),
                                               hears("206\n"),
                                               says(bytesOf(12)),
                                               hears("Entire swap  2  8  -8\n"),
                                               says("202\n"),
                                               hearsAny(16),
                                               says("220\n"),
                                               hears("Enum  8\n"),
                                               says("222\n"),
                                               hears("0  2  7\n"),
                                               says("220\n"),
                                               hears("String  10\n"),
                                               says("222\n"),
                                               hears("4  5 a, b$"),
                                               says("220\n"),
                                               hears("Done\n"),
                                               says("210\n"),
                                               hears("206\n"),
                                               says(bytesOf(1, 1)),
                                               hears("220\n"),
                                               says("String  10\n"),
                                               hears("222\n"),
                                               says("0  5 a, b$"),
                                               hears("220\n"),
                                               says("Enum  8\n"),
                                               hears("222\n"),
                                               says("4  2  7\n"),
                                               hears("220\n"),
                                               says("Done\n"),
                                               hears("End\n"),
                                               hearsClose()});
    EXPECT_EQ(run(callingProgram("127.0.0.1")), printed(kCallerOutput));
}

TEST(RemoteCaller, KnowsThePeersByteOrderAndWhereAResultGoes) {
    const Script server =
        greets("Remote L served.ovx\n", 'B') + Script{says("200\n"),    hears("Entire none 0\n"),
                                                      says("204\n"),    hears("Entry get  1  -4\n"),
                                                      says("202\n"),    hears(bytesOf(3)),
                                                      says("204\n"),    hears("Entry get  1  -4\n"),
                                                      says("202\n"),    hears(bytesOf(3)),
                                                      says("206\n"),    hears("206\n"),
                                                      says(bytesOf(9)), hears("End\n")};
    const auto calls = [](Program& p) {
        // The host greets with B, so the jump is not taken and "swapped" is printed. The caller
        // still sends its bytes in its own order, as bytesOf(3) shows.
        p(JumpIfSameByteOrder, "same");
        p.print("swapped ");
        p.label("same");
        p.callRemote(f(0), "none", {}, {0});
        p.set(f(4), 3);
        // The reply is 204, without data, so f(4) has to keep its 3.
        p.callRemote(f(0), "get", {{f(4), -4}});

        // Directs the result of the next call to f(8). The 9 goes there, although the block refers
        // to f(4), which still shows 3 afterwards.
        p(TransferPendingPointer, f(8), 0);
        p(SelectInstance, f(0));
        p.call("stub", 0, [&] {
            p(DeclareReference, f(0), f(4));
            p(AddArgumentBlock, f(0), -4);
        });
        p.function("stub", [&] { p(CallEntry, "get"); });
        p.show(f(4));
        p.show(f(8));
    };
    EXPECT_EQ(call(server, calls), printed("swapped 3 9 "));
}

TEST(RemoteCaller, RefusesWhatCannotBeSentAndStaysUsable) {
    // The longest text that fits: "0  1015 " takes 8 characters, and 8 + 1015 = 1023 is the
    // largest item. One more x would make it 1024.
    const std::string longest(1015, 'x');
    // Holds the dialogue of the fifth call alone. The four refused calls must not send a byte, or
    // the script would hear something else first.
    const Script server = kOpened + Script{hears("Entire f  1  4\n"),
                                           says("202\n"),
                                           hearsAny(4),
                                           says("220\n"),
                                           hears("String  1023\n"),
                                           says("222\n"),
                                           hears("0  1015 " + longest),
                                           says("220\n"),
                                           hears("Done\n"),
                                           says("204\n"),
                                           hears("End\n")};
    const auto calls = [&](Program& p) {
        showException(p, [&] { p.callRemote(f(0), "f", {{p.constant(longest + "x"), 4}}, {0}); });
        showException(p, [&] { p.callRemote(f(0), "f", {{p.constant("text"), 4}}, {1}); });
        showException(p, [&] { p.callRemote(f(0), "f", {{f(4), 0}}); });
        showException(p, [&] { p.callRemote(f(0), longest + "xx"); });
        p.callRemote(f(0), "f", {{p.constant(longest), 4}}, {0});
    };
    EXPECT_EQ(call(server, calls), printed("!1 !1 !1 !1 "));
}

/// A call with an item each way. After a failure the result is as it was, and the next call fails.
void callThatFails(Program& p) {
    // An empty text to begin with, so the length 0 shown after the failure proves that nothing was
    // stored.
    p(LoadString, f(4), "");
    showException(p, [&] { p.callRemote(f(0), "f", {{f(4), -4}}, {0}); });
    p(Length, f(8), f(4));
    p.show(f(8));
    // Not wrapped here: the exception goes to the showException in `call`, which prints the 13 and
    // leaves out the end of the instance.
    p.callRemote(f(0), "f");
}

// The text sent is empty, so its item is "0  0 ", which is 5 characters.
const Script kUpToReply = kOpened + Script{hears("Entire f  1  -4\n"),
                                           says("202\n"),
                                           hearsAny(4),
                                           says("220\n"),
                                           hears("String  5\n"),
                                           says("222\n"),
                                           hears("0  0 "),
                                           says("220\n"),
                                           hears("Done\n")};
const Script kUpToItem =
    kUpToReply + Script{says("210\n"), hears("206\n"), says(bytesOf(1)), hears("220\n")};

TEST(RemoteCaller, AServerThatClosesAtAnyStepRaisesAnException) {
    // Even the whole script stops before the server's "Done". The text "x" has arrived by then,
    // but the reply is not complete.
    const Script whole =
        kUpToItem + Script{says("String  6\n"), hears("222\n"), says("0  1 x"), hears("220\n")};
    // Cuts the script after each step in turn. While the module is being opened the loss shows as
    // 12. Later the call raises 14, its result keeps length 0, and the next call raises 13.
    for (std::size_t steps = 0; steps <= whole.size(); ++steps)
        EXPECT_EQ(call(firstSteps(whole, steps), callThatFails),
                  printed(steps < kOpened.size() ? "!12 " : "!14 0 !13 "))
            << steps << " steps";
}

TEST(RemoteCaller, ChecksWhatTheServerSays) {
    // Puts one bad item where the server's first would come. The caller asks for the data after
    // each header before the error shows.
    const auto item = [](const std::string& header, const std::string& data) {
        return kUpToItem + Script{says(header), hears("222\n"), says(data), hearsClose()};
    };
    // Two wrong replies, then six bad items: a length of 1024, one more than allowed; a negative
    // length; an offset of 1 in a block of 4 bytes; a text said to have 2 characters where 1
    // follows; a negative offset; and an enumeration value with one of its three numbers absent.
    for (const Script& server :
         {kUpToReply + Script{says("507\n"), hearsClose()},
          kUpToReply + Script{says("209\n"), hearsClose()}, item("String  1024\n", ""),
          item("String  -1\n", ""), item("String  6\n", "1  1 x"), item("String  6\n", "0  2 x"),
          item("Enum  9\n", "-4  1  1\n"), item("Enum  5\n", "0  1\n")})
        EXPECT_EQ(call(server, callThatFails), printed("!14 0 !13 "));

    // An unknown item command is answered with 515 before the caller gives up, and raises 13
    // instead of 14.
    EXPECT_EQ(
        call(kUpToItem + Script{says("Other\n"), hears("515 Expecting StringEnum/Done command.\n")},
             callThatFails),
        printed("!13 0 !13 "));
    // A refusal while opening ends `calls` before it begins, so the 12 stands alone.
    EXPECT_EQ(
        call(greets("Remote L served.ovx\n") + Script{says("500\n"), hearsClose()}, callThatFails),
        printed("!12 "));
    // A result that was not asked for has nowhere to go.
    EXPECT_EQ(call(kOpened + Script{hears("Entry f 0\n"), says("206\n"), hearsClose()},
                   [](Program& p) { p.callRemote(f(0), "f"); }),
              printed("!14 "));
}

// The serving side

Outcome serveFile(const std::string& path, const Script& caller, Word flags = 0,
                  const std::string& variant = "release") {
    // The server's entry point runs on the accepted socket, while `caller` is played from the
    // other end.
    return serve(caller, [&](OrvoSocket socket) {
        void* machine = nullptr;
        const int result =
            ENTRY_FUNCTION(variant, lineRemoteCall)(path.c_str(), socket, flags, &machine);
        // `machine` is set even when the call fails, but it goes to the cleanup only after a
        // result of 0. Otherwise the cleanup gets null and has to accept it.
        EXPECT_NE(machine, nullptr);
        ENTRY_FUNCTION(variant, RemoteCallEndCleanup)(result == 0 ? machine : nullptr);
        return result;
    });
}

// The 200 that the server says once the program is loaded comes first, so `calls` begins with a
// command.
Outcome serveCalls(const Script& calls, Word flags = 0) {
    return serveFile(servedProgram().save("served.ovx"), Script{hears("200\n")} + calls, flags);
}

// `total` is the sum that the served program keeps between calls. The block's second word is sent
// as 0, so add(7, 12) after add(5, 5) holds only if the 5 was kept on the server's side.
Script add(int amount, int total) {
    return {says("Entry add  2  4  -4\n"),
            hears("202\n"),
            says(bytesOf(amount, 0)),
            hears("206\n"),
            says("206\n"),
            hears(bytesOf(total))};
}

/// Each step of the caller, with the result when the caller closes in place of taking it.
const std::vector<std::pair<Script, int>> kSwap = {
    {{says("Entire swap  2  8  -8\n"), hears("202\n")}, 101},
    {{says(bytesOf(0, 0, 0, 0)), hears("220\n")}, 105},
    {{says("Enum  9\n"), hears("222\n")}, 107},
    {{says("0  -2  7\n"), hears("220\n")}, 112},
    {{says("String  8\n"), hears("222\n")}, 107},
    {{says(std::string("4  3 \n\0 ", 8)), hears("220\n")}, 109},
    {{says("Done\n"), hears("210\n")}, 107},
    {{says("206\n"), hearsAny(8)}, 114},
    {{says("220\n"), hears("String  8\n")}, 116},
    {{says("222\n"), hears(std::string("0  3 \n\0 ", 8))}, 118},
    {{says("220\n"), hears("Enum  9\n")}, 116},
    {{says("222\n"), hears("4  -2  7\n")}, 118},
    {{says("220\n"), hears("Done\n")}, 120},
};

TEST(RemoteServer, SpeaksTheProtocolAndNamesTheStepAtWhichTheCallerLeft) {
    Script script = add(5, 5);
    // Runs the dialogue up to, but not including, `step`. The caller closes there, and the result
    // names the point the server had reached. Only then is the step added for the next round, so
    // the script grows from one finished "add" to a full "swap".
    for (const auto& [step, result] : kSwap) {
        EXPECT_EQ(serveCalls(script), (Outcome{result, "", ""})) << script.size() << " steps";
        script = script + step;
    }
    // Arguments that an entry leaves are not those of the next, and neither are its items.
    script = script + Script{says("Entire nothing  1  4\n"),
                             hears("202\n"),
                             says(bytesOf(100)),
                             hears("220\n"),
                             says("Done\n"),
                             hears("204\n"),
                             says("Entry nothing 0\n"),
                             hears("204\n")};
    // 5 + 7 = 12 shows that the 100 left behind by "nothing" did not get into the sum. "End" turns
    // the result from 101 into 0 and lets the program print "over".
    EXPECT_EQ(serveCalls(script + add(7, 12) + Script{says("End\n"), hearsClose()}),
              (Outcome{0, "over", ""}));
}

TEST(RemoteServer, TheDebuggingBuildServesAlike) {
    const Script caller = Script{hears("200\n")} + add(5, 5) + Script{says("End\n")};
    EXPECT_EQ(serveFile(servedProgram().save("served.ovx"), caller, 0, "debug"),
              (Outcome{0, "over", ""}));
}

TEST(RemoteServer, OnlyOneFlagSaysThatTheByteOrderDiffers) {
    // ~0x40 sets all the other bits at once, so the answer 0 shows that none of them is taken for
    // this one. The check is in the bytes heard; the result of the run is not looked at.
    for (const Word flags : {0x40U, ~0x40U})
        serveCalls({says("Entry order  1  -4\n"), hears("202\n"), says(bytesOf(0)), hears("206\n"),
                    says("206\n"), hears(bytesOf(flags == 0x40 ? 1 : 0))},
                   flags);
}

TEST(RemoteServer, RefusesBadCommands) {
    const std::string badSizes = "505 Insufficient arguments.\n";
    // Several sizes aim at 32-bit arithmetic. 4294967297 is 2^32 + 1 and would pass for a count of
    // 1. 2147483647 + 2147483647 + 6 is 2^32 + 4, a block of 4 bytes if it wrapped. -2147483648
    // has no positive counterpart. The 1024 letters have no line end and get no reply.
    const std::tuple<std::string, std::string, int> cases[] = {
        {"Ending\n", "500 Expecting Entry/Entire/End commands.\n", 102},
        {"Entry add  2  4\n", badSizes, 103},
        {"Entry add  -1\n", badSizes, 103},
        {"Entry add  2  -4  4\n", badSizes, 103},
        {"Entry add  4294967297  4\n", badSizes, 103},
        {"Entry add  3  2147483647  2147483647  6\n", badSizes, 103},
        {"Entry add  1  -2147483648\n", badSizes, 103},
        {std::string(1024, 'E'), "", 101},
        {"Entry absent 0\n", "507\n", 17},
        {"Entry add 0\n", "506\n", ORVO_NO_ARGUMENT},
        {"Entry raise 0\n", "506\n", ORVO_FAILED},
        {"Entry end 0\n", "506\n", 18},
    };
    for (const auto& [command, reply, result] : cases)
        EXPECT_EQ(serveCalls({says(command), hears(reply), hearsClose()}).result, result)
            << command;
}

TEST(RemoteServer, RefusesBadItems) {
    // Leaves the server waiting for an item, after a block of four words, that is 16 bytes.
    const Script upToItem = kSwap[0].first + kSwap[1].first;
    // Offset 13 lies inside the 16 bytes, but the 4 bytes of a pointer would end at 17. "0  9 x"
    // promises 9 characters and brings 1. 4294967295 is -1 when cut to 32 bits, and is refused
    // like the -1 written out.
    const std::tuple<std::string, std::string, int> cases[] = {
        {"String  1024\n", "", 109},      {"String  7\n", "13  1 x", 109},
        {"String  6\n", "0  9 x", 109},   {"String  7\n", "0  -1 x", 109},
        {"Enum  9\n", "-1  1  1\n", 112}, {"Enum  17\n", "4294967295  1  1\n", 112},
    };
    for (const auto& [header, data, result] : cases)
        EXPECT_EQ(
            serveCalls(upToItem + Script{says(header), hears("222\n"), says(data), hearsClose()})
                .result,
            result)
            << header << data;
    EXPECT_EQ(serveCalls(upToItem +
                         Script{says("Other\n"), hears("515 Expecting StringEnum/Done command.\n")})
                  .result,
              110);
    // Without the caller's items the result's pointers are null.
    EXPECT_EQ(serveCalls(upToItem + Script{says("Done\n"), hears("506\n"), hearsClose()}).result,
              117);
}

TEST(RemoteServer, RefusesProgramsThatCannotServe) {
    // The length 2 is given because the first byte is zero and would end the text at once. With
    // the 14 blanks the header has 16 bytes.
    const std::string header = std::string("\x00\x80", 2) + std::string(14, ' ');
    // A program that ends as soon as it is started, so no instance remains to take calls; the
    // result is 16.
    Program endsAtOnce;
    endsAtOnce.entry("main");
    endsAtOnce(End);
    const std::pair<std::string, Outcome> cases[] = {
        {"", {11, "", ""}},
        {header + "x", {12, "", "Corrupted object file.\n"}},
        {header + "\"\"", {13, "", "No entry points found.\n"}},
        {"ab", {14, "", "Incompatable ovx. Please rebuild the application.\n"}},
        {readFile(endsAtOnce.save("ends.ovx")), {16, "", ""}},
    };
    for (const auto& [content, outcome] : cases) {
        writeFile("refused.ovx", content);
        // The caller hears the same 500 each time. What was wrong shows in the result and the
        // error text alone.
        EXPECT_EQ(serveFile("refused.ovx", {hears("500\n"), hearsClose()}), outcome);
    }
    EXPECT_EQ(serveFile("absent.ovx", {hears("500\n")}).result, 10);
}

TEST(RemoteServer, ASocketThatCannotSendIsAResultAndNoSignal) {
    const auto unconnected = platform::Socket::create();
    void* machine = nullptr;
    servedProgram().save("served.ovx");
    // On POSIX systems, sending on a stream socket without a connection can raise SIGPIPE, which
    // by default ends the process. The test gets as far as comparing 100 and -1 only if the signal
    // is held back.
    EXPECT_EQ(
        ENTRY_FUNCTION("release", lineRemoteCall)("served.ovx", unconnected.handle(), 0, &machine),
        100);
    EXPECT_EQ(ENTRY_FUNCTION("release", TravelRemoteCommand)(unconnected.handle()), -1);
}

} // namespace
} // namespace orvo::listing

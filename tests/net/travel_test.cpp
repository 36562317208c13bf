// Both sides of a travel against literal bytes, and against each other.

#include "support/guests.h"
#include "support/peers.h"

namespace orvo::listing {
namespace {

using std::to_string;
using namespace std::string_literals;

TEST(Travel, TwiceWithAnOpenHandlerAStringAndABlock) {
    const Host first("127.0.0.2");
    const Host second("127.0.0.3");
    EXPECT_EQ(run(travellingProgram("127.0.0.2", "127.0.0.3")), printed("\n"));
    second.waitFor(kTravellerOutput);
    second.waitFor("\"Travel L\": result 0");
    EXPECT_THAT(first.waitFor("result 0"), testing::Not(testing::HasSubstr("caught")));
}

/// The messages of one travel, in their order.
struct Messages {
    std::string header, frameState, objects, rawTotal, rawData, handlers, image;

    /// Each message with the "250" before it, as the side that `takes` the messages plays them.
    Script script(Step (*takes)(std::string), Step (*answers)(std::string)) const {
        Script steps;
        for (const std::string& message :
             {header, frameState, objects, rawTotal, rawData, handlers, image})
            if (!message.empty()) steps = steps + Script{answers("250\n"), takes(message)};
        return steps;
    }

    Script asHost() const { return greets("Travel L\n") + script(hears, says); }
    Script asSender() const { return script(says, hears); }
};

std::string variable(int offset, TypeCode type, const std::string& value) {
    return '%' + to_string(offset) + ',' + static_cast<char>(type) + ',' + value + '$';
}

/// A thread with one variable of every kind, and what it says when it travels.
class Travelling : public testing::Test {
protected:
    void SetUp() override {
        p.startUp({}, [&] { p.print("end"); });
        p.entry("main");
        p.call("main", Program::kMainFrame);
        p.label("back");
        p.print("back ");
        p(EndEntry);
        p.function("main", [&] { writeMain(); });

        sent.image = readFile(p.save("traveller.ovx"));
        sent.header = to_string(sent.image.size()) + ',' + at("behind") + ',' + at("arrive") + ':' +
                      at("back") + ";\n";
        sent.frameState = "/128,140," + at("main.landing") + ";\n";
        sent.objects = ":0@" + at("main.landing") + variable(4, String, "4,a,b$") +
                       variable(8, String, "0,0") + variable(12, Enumeration, "1,7") +
                       variable(16, Char, "-3") + variable(18, UShort, "65535") +
                       variable(20, UInt, "-2") + variable(24, Float, "1.5") +
                       variable(28, Float, "16777216") +
                       variable(32, Double, "0.30000000000000004") +
                       variable(40, Double, "5.e-002") + ":140#" + at("caught") + ",64,60" +
                       variable(48, Structure, "4") + variable(52, Structure, "2") + ";\n";
        sent.rawTotal = "6";
        sent.rawData = bytesOf(77, short{88});
        sent.handlers = "#//:" + at("retry") + ",140;\n";
    }

    void writeMain() {
        p(SaveFrame);
        p(LoadString, f(4), "a,b$");
        p(LoadString, f(8), "");
        p(LoadEnum, f(12), 1, 7);
        for (const Word offset : {4, 8})
            p(TravelsAsValue, f(offset), String);
        p(TravelsAsValue, f(12), Enumeration);
        for (const auto& [offset, type, value] : kNumbers) {
            p.set(f(offset), value, type);
            p(TravelsAsValue, f(offset), type);
        }
        p(OpenResumeLevel);
        p(OpenResumeLevel);
        p(PushFinally, "caught");
        for (const Word item : {60, 64})
            p(BindRecord, f(item), f(4), 0, 0, f(0));
        p.set(f(48), 77);
        p.set(f(52), 88, Short);
        p(TravelsAsBlock, f(48), 4);
        p(TravelsAsBlock, f(52), 2);
        p.label("retry");
        p.call("nothing");
        p.function("nothing", {});
        p(Travel, p.constant("127.0.0.1"), "arrive", "main.landing");
        p.label("behind");
        showVariables();
        p(Return);

        p.label("caught");
        p(EndFinally);
        p.label("arrive");
        p(BeginArrival);
        for (int typed = 0; typed < 10; ++typed)
            p(RestoreValue);
        p.restoreBlock(f(48), 4, f(68));
        p.restoreBlock(f(52), 2, f(72));
        p.restoreBlock(f(48), 4, f(76)); // none is left
        p(RestoreValue);
        p(EndArrival);
    }

    void showVariables() {
        for (const Word offset : {4, 8})
            p.show(f(offset), String);
        for (const auto& [offset, type, value] : kNumbers) {
            const std::string same = p.newLabel();
            p(Equal, f(offset), p.constant(type, value), f(80), both(type));
            p(JumpIfTrue, f(80), same);
            p.print("changed:" + to_string(offset));
            p.label(same);
        }
        p.show(f(48));
        p.show(f(52), Short);
    }

    std::string at(const std::string& label) const { return to_string(p.offsetInFile(label)); }

    static Outcome receive(const Script& sender) {
        return serve(sender, ENTRY_FUNCTION("release", TravelRemoteCommand));
    }

    static constexpr std::tuple<Word, TypeCode, double> kNumbers[] = {
        {16, Char, -3},        {18, UShort, 65535},     {20, UInt, 4294967294.0}, {24, Float, 1.5},
        {28, Float, 16777216}, {32, Double, 0.1 + 0.2}, {40, Double, 0.05}};

    Program p;
    Messages sent;
};

TEST_F(Travelling, TheSenderSpeaksTheProtocolAndEnds) {
    const ScriptedServer host(sent.asHost() + Script{hearsClose()});
    EXPECT_EQ(run(p), printed("end"));
}

TEST_F(Travelling, TheReceiverSpeaksTheProtocolAndCarriesOn) {
    EXPECT_EQ(receive(sent.asSender() + Script{hearsClose()}),
              (Outcome{0, "a,b$  77 88 back end", ""}));
}

TEST_F(Travelling, TheDebuggingBuildReceivesAlike) {
    EXPECT_EQ(serve(sent.asSender(), ENTRY_FUNCTION("debug", TravelRemoteCommand)),
              receive(sent.asSender()));
}

TEST_F(Travelling, ASenderThatClosesAtAnyStepEndsTheReceiver) {
    const Script whole = sent.asSender();
    for (std::size_t steps = 1; steps < whole.size(); steps += 2)
        EXPECT_EQ(receive(firstSteps(whole, steps)), (Outcome{-2, "", ""})) << steps << " steps";
}

TEST_F(Travelling, TheReceiverChecksWhatItIsSent) {
    const auto refuses = [&](std::size_t steps, const std::string& message,
                             const std::string& reply) {
        return receive(firstSteps(sent.asSender(), steps) +
                       Script{says(message), hears(reply), hearsClose()})
            .result;
    };
    for (const std::string header : {"9,x,1:1;\n", "9,1,1,1;\n", "9,9,1:1;\n", "9,1,9:1;\n",
                                     "9,1,1:1,9;\n", "4294967305,1,1:1;\n"})
        EXPECT_EQ(refuses(1, header, ""), -2) << header;
    EXPECT_EQ(refuses(5, std::string(1023, ':'), ""), -2);
    EXPECT_EQ(refuses(7, "-1", ""), -2);
    EXPECT_EQ(refuses(7, "4294967295", "551\n"), -3);
    sent.header = "4294967295,1,1:;\n";
    EXPECT_EQ(refuses(11, "@", "551\n"), -3);
}

TEST_F(Travelling, WhatDoesNotFitTheFrameOrTheImageIsCorrupt) {
    const std::string outside = to_string(sent.image.size());
    const auto only = [](const std::string& text) { return ":0@20" + text + ";\n"; };
    const std::pair<std::string Messages::*, std::string> cases[] = {
        {&Messages::frameState, "/99999,0,20;\n"},
        {&Messages::frameState, "/0,99999,20;\n"},
        {&Messages::frameState, "/0,0," + outside + ";\n"},
        {&Messages::objects, ":99999@20;\n"},
        {&Messages::objects, ":0#" + outside + ";\n"},
        {&Messages::objects, only(variable(21501, Int, "1"))},
        {&Messages::objects, only("%4294967295,\x0c,1$")},
        {&Messages::objects, only(variable(4, String, "900,ab"))},
        {&Messages::objects, only(variable(4, Structure, "7"))},
        {&Messages::objects, only("%4,\x0c,1")},
        {&Messages::handlers, "#/:" + outside + ",0;\n"},
        {&Messages::handlers, "#/:20,99999;\n"},
        {&Messages::image, std::string(sent.image.size(), 'x')},
    };
    for (const auto& [message, text] : cases) {
        Messages changed = sent;
        changed.*message = text;
        EXPECT_EQ(receive(changed.asSender()),
                  (Outcome{ORVO_CORRUPT, "", "Corrupted object file.\n"}))
            << text;
    }
}

/// Steps over one of the sender's texts.
Step hearsSection() {
    return [](platform::Socket& socket) {
        std::string text;
        for (char next = 0; !text.ends_with(";\n") && socket.receive(&next, 1) == 1;)
            text += next;
        return text.ends_with(";\n");
    };
}

const Script kUpToObjects =
    greets("Travel L\n") +
    Script{says("250\n"), hearsSection(), says("250\n"), hearsSection(), says("250\n")};
const Script kUpToHandlers =
    kUpToObjects + Script{hearsSection(), says("250\n"), hears("0"), says("250\n")};

Outcome tryToTravel(const Listing& prepare = {}) {
    return run([&](Program& p) {
        if (prepare) prepare(p);
        showException(p, [&] { p.travel("127.0.0.1"); });
        p.print("stayed");
    });
}

TEST(Travel, AThreadThatCannotLeaveGetsAnExceptionAndStays) {
    EXPECT_EQ(tryToTravel(), printed("!12 stayed"));

    const Script whole = kUpToHandlers + Script{hears("#/;\n")};
    std::vector<std::pair<Script, std::string>> cases = {
        {{says("500\n"), hearsClose()}, "!12 "},
        {greets("Travel L\n") + Script{says("500\n"), hearsClose()}, "!14 "},
        {whole + Script{says("551\n"), hearsClose()}, "!1 "},
    };
    for (std::size_t steps = 0; steps <= whole.size(); ++steps)
        cases.emplace_back(firstSteps(whole, steps), "!14 ");
    for (const auto& [script, shown] : cases) {
        const ScriptedServer host(script);
        EXPECT_EQ(tryToTravel(), printed(shown + "stayed")) << script.size() << " steps";
    }
}

TEST(Travel, AnImageThatCannotBeSentRaisesAnException) {
    const ScriptedServer host(kUpToHandlers +
                              Script{hears("#/;\n"), says("250\n"), hears("\x00\x80"s)});
    // More than the system takes on before the other side has read it.
    const auto large = [](Program& p) {
        p.function("unused", [&] { p(NativeLibrary, std::string(16'000'000, 'x')); });
    };
    EXPECT_THAT(tryToTravel(large), testing::Eq(printed("!13 stayed")));
}

TEST(Travel, ASectionGivesUpDigitsBeforeItIsTooLong) {
    const auto thirds = [](Word count) {
        return [count](Program& p) {
            p.set(f(0), 1.0 / 3, Double);
            for (Word index = 0; index < count; ++index)
                p(TravelsAsValue, f(0), Double);
        };
    };
    const Program p = programWith([&](Program& q) {
        thirds(60)(q);
        q.travel("127.0.0.1");
    });
    std::string objects = ":0@" + to_string(p.offsetInFile("main.landing"));
    for (int index = 0; index < 60; ++index)
        objects += variable(0, Double, "0.3333333");
    {
        const ScriptedServer host(kUpToObjects + Script{hears(objects + ";\n")});
        run(p);
    }
    const ScriptedServer host(kUpToObjects + Script{hearsClose()});
    EXPECT_EQ(tryToTravel(thirds(70)), printed("!1 stayed"));
}

TEST(Travel, FromADownloadedModuleTheCallerStaysAndThePaddingGoesAlong) {
    Program module;
    module.startUp();
    module.main([&] {
        module(PushHandler, "tidy");
        module(BindRecord, f(8), f(0), 0, 0, f(0));
        module.travel("127.0.0.1", {}, "tidy");
        module.print("moved on ");
        module.label("tidy");
        module(JumpUnlessBound, f(8), "main.landing");
        module.print("tidied ");
    });
    std::string image = readFile(module.save("module.ovx"));
    image.resize(1024, '\x01');

    const ScriptedServer source(greets("Local L module.ovx\n") +
                                    Script{says("150 1024\n"), hears("Download\n"), says(image)},
                                "127.0.0.2");
    const ScriptedServer host(kUpToHandlers + Script{hears("@"), says("250\n"),
                                                     hears(image + std::string(1024, '\0')),
                                                     hearsClose()});
    expectRun(printed("tidied stayed"), [](Program& p) {
        p(OpenModule, p.constant("Orvo://127.0.0.2/module.ovx"), 0);
        p(StoreInstanceId, f(0));
        p.callEntry(f(0), "main");
        p.print("stayed");
    });
}

} // namespace
} // namespace orvo::listing

// The servers, connections and channels that programs open.

#include "support/peers.h"

namespace orvo::listing {
namespace {

using namespace std::string_literals;

constexpr std::uint16_t kPort = 4711;

/// The variables of a socket and its channel, which all threads can reach.
struct Link {
    explicit Link(Program& program) : p(program) {}

    void connect() const {
        p(CreateConnection, p.constant("127.0.0.1"), p.constant(kPort), socket);
        p(Connect, socket);
        p(StartChannel, socket, channel);
    }

    void listen() const {
        p(CreateServer, serverId, server);
        p(Listen, p.constant(kPort), socket);
    }

    void accept() const {
        p(Accept, serverId);
        p(StartChannel, socket, channel);
    }

    void send(Variable value, TypeCode type = Int) const {
        p(TransferSocket, channel, value, out(type));
    }

    /// Prints the value, or the exception.
    void receive(TypeCode type = Int) const {
        const Variable value = type == String ? p.constant("old") : p.global(8);
        showException(p, [&] {
            p(TransferSocket, channel, value, type);
            p.show(value, type);
        });
    }

    Program& p;
    Variable serverId = p.global();
    Variable server = p.global();
    Variable socket = p.global();
    Variable channel = p.global();
};

/// Another thread, whose `body` can catch exceptions.
class Thread {
public:
    Thread(Program& p, const Program::Code& body)
        : handle(p.global(16)), p_(p), hasEnded_(p.global()) {
        p.startThread(handle, [&] {
            const std::string name = p.newLabel();
            p.call(name);
            p.function(name, body);
            p.set(hasEnded_, 1);
        });
        // Enough for it to get to its first wait.
        for (int turn = 0; turn < 5; ++turn)
            p(Yield);
    }

    void join() const {
        const std::string again = p_.newLabel();
        p_.label(again);
        p_(Yield);
        p_(JumpIfFalse, hasEnded_, again);
    }

    Variable handle;

private:
    Program& p_;
    Variable hasEnded_;
};

/// Runs a program that connects to a scripted peer.
Outcome talkTo(const Script& script, const std::function<void(Program&, const Link&)>& body) {
    const ScriptedServer peer(script, "127.0.0.1", kPort);
    return run([&](Program& p) {
        const Link link(p);
        link.connect();
        body(p, link);
    });
}

TEST(Channels, SendEachTypeAsItsBytes) {
    const Script peer = {hears(bytesOf('a', short{-2}, 3, 1.5F, 2.5) + "abc\0\0"s), hearsClose()};
    EXPECT_EQ(
        talkTo(
            peer,
            [](Program& p, const Link& link) {
                for (const auto& [type, value] :
                     {std::pair{Char, 97.0}, {Short, -2}, {ULong, 3}, {Float, 1.5}, {Double, 2.5}})
                    link.send(p.constant(type, value), type);
                link.send(f(0), Structure);
                link.send(p.constant("abc"), String);
                link.send(p.constant(""), String);
            }),
        printed(""));
}

TEST(Channels, ValuesKeepTheirBoundsHoweverTheyArrive) {
    const std::string longest(1022, 'x');
    const Script peer = {says("one\0\0two\0"s + bytesOf(4, short{5})), hears(bytesOf(1)),
                         says(bytesOf(short{0}) + "th"),
                         says("ree\0"s + longest + '\0' + bytesOf(0.5))};
    EXPECT_EQ(talkTo(peer,
                     [](Program& p, const Link& link) {
                         for (const TypeCode type : {String, String, String, Int})
                             link.receive(type);
                         // The peer completes the next number only when this thread's receive has
                         // had to wait.
                         const Thread receiver(p, [&] { link.receive(); });
                         link.send(p.constant(1));
                         receiver.join();
                         for (const TypeCode type : {String, String, Double})
                             link.receive(type);
                     }),
              printed("one  two 4 5 three " + longest + " 0.5 "));
}

TEST(Channels, ALongSendIsContinued) {
    const std::string piece(1000, 'x');
    std::string text;
    for (int count = 0; count < 1 << 13; ++count)
        text += piece;
    const Script peer = {hears(text + '\0'), says(bytesOf(1))};
    EXPECT_EQ(talkTo(peer,
                     [&](Program& p, const Link& link) {
                         const Variable doubled = p.constant(piece);
                         for (int time = 0; time < 13; ++time)
                             p(Add, doubled, doubled, both(String));
                         link.send(doubled, String);
                         link.receive();
                     }),
              printed("1 "));
}

TEST(Channels, AFailedChannelGoesOnFailing) {
    const auto receiveText = [](Program& p, const Link& link) {
        const Variable text = p.constant("old");
        showException(p, [&] { p(TransferSocket, link.channel, text, String); });
        p(Length, f(0), text);
        p.show(f(0));
        link.receive();
        showException(p, [&] { link.send(f(0)); });
        p(StopChannel, link.channel);
        link.receive();
    };
    EXPECT_EQ(talkTo({says("ab")}, receiveText), printed("!14 2 !14 !13 !14 "));
    EXPECT_EQ(talkTo({says(std::string(1023, 'x') + '\0' + bytesOf(1))}, receiveText),
              printed("!15 1023 !14 !13 !14 "));
}

TEST(Channels, SendingToAClosedPeerRaisesAnException) {
    EXPECT_EQ(talkTo({},
                     [](Program& p, const Link& link) {
                         showException(p, [&] {
                             p.label("again");
                             link.send(f(0));
                             p(Jump, "again");
                         });
                     }),
              printed("!13 "));
}

TEST(Channels, StoppingOrClosingEndsAPendingTransfer) {
    for (const bool stops : {true, false}) {
        EXPECT_EQ(talkTo({hearsClose()},
                         [&](Program& p, const Link& link) {
                             const Thread receiver(p, [&] { link.receive(); });
                             stops ? p(StopChannel, link.channel)
                                   : p(CloseSocket, link.socket, SocketKind::Connection);
                             receiver.join();
                         }),
                  printed("!14 "));
    }
}

TEST(Channels, AThreadThatIsGoneTakesNothingAndHoldsNothingUp) {
    EXPECT_EQ(talkTo({hears(bytesOf(1)), says(bytesOf(2)), hearsClose()},
                     [](Program& p, const Link& link) {
                         const Thread killed(p, [&] { link.receive(); });
                         p(KillThread, killed.handle);
                         link.send(p.constant(1));
                         link.receive();
                         const Thread waitingAtTheEnd(p, [&] { link.receive(); });
                     }),
              printed("2 "));
}

TEST(Servers, AcceptConnectionsAndCloseThem) {
    expectRun(printed("5 1 10 !14 11 !14 !12 "), [](Program& p) {
        const Link server(p);
        const Link client(p);
        server.listen();
        p.show(server.serverId);
        int value = 10;
        for (const SocketKind kind : {SocketKind::Connection, SocketKind::Server}) {
            client.connect();
            server.accept();
            if (value == 10) p.show(server.server);
            // Neither of these names anything of its kind.
            p(CloseSocket, client.socket, SocketKind::Server);
            p(CloseSocket, server.serverId, SocketKind::Connection);
            // The client's channel is not the one that was started last.
            server.send(p.constant(value++));
            client.receive();
            p(CloseSocket, server.socket, kind);
            client.receive();
        }
        p(CloseSocket, server.serverId, SocketKind::Server);
        showException(p, [&] { client.connect(); });
        server.listen();
    });
}

TEST(Servers, AnEventEndsAnAcceptAndFreesThePort) {
    expectRun(printed("waiting stopped again "), [](Program& p) {
        const Link link(p);
        p(DefineEnum, 1, 0, 2, 801, 802);
        const Thread server(p, [&] {
            link.listen();
            p(AwaitEvent, p.global(), 1, 1);
            p(Accept, link.serverId);
            p.print("stopped ");
        });
        for (const int index : {0, 1}) {
            p(LoadEnum, f(4), index, 1);
            p(RaiseEvent, f(4));
            p(Yield);
            if (index == 0) p.print("waiting ");
        }
        link.listen();
        p.print("again ");
    });
}

TEST(Servers, ClosingOneEndsItsAccept) {
    expectRun(printed("!11 "), [](Program& p) {
        const Link link(p);
        link.listen();
        const Thread acceptor(p, [&] { showException(p, [&] { link.accept(); }); });
        p(CloseSocket, link.serverId, SocketKind::Server);
        acceptor.join();
    });
}

TEST(Servers, FailuresHaveTheirExceptions) {
    expectRun(printed("!10 !11 !26 8 !19 8 resumed"), [](Program& p) {
        const Link link(p);
        link.listen();
        showException(p, [&] { link.listen(); });
        showException(p, [&] { link.accept(); });
        p(CloseSocket, link.serverId, SocketKind::Server);
        showException(p, [&] { link.accept(); });
        for (int more = 0; more < 2; ++more)
            p(CreateServer, link.serverId, link.server);
        p.show(link.serverId);
        showException(p, [&] { p(CreateServer, link.serverId, link.server); });
        p.tryCatch(
            [&] {
                p(CreateServer, link.serverId, link.server);
                p.show(link.serverId);
                p.print("resumed");
            },
            [&] { p(Resume); });
    });
}

TEST(Servers, OnlyOneMachineOfAProcessHasThemAtATime) {
    const Program second =
        programWith([](Program& p) { showException(p, [&] { p(CreateServer, f(0), f(4)); }); });
    second.save("second.ovx");
    const Step runsSecond = [](platform::Socket&) {
        return ENTRY_FUNCTION("release", lineExecute)("second.ovx", "", nullptr, nullptr) == 0;
    };
    EXPECT_EQ(talkTo({hears(bytesOf(1)), runsSecond, says(bytesOf(2))},
                     [](Program& p, const Link& link) {
                         p(CreateServer, f(0), f(4));
                         link.send(p.constant(1));
                         link.receive();
                     }),
              printed("!19 \n2 "));
    EXPECT_EQ(run(second), printed(""));
}

} // namespace
} // namespace orvo::listing

// Both sides of a remote call.

#include "fuzz/scripted_peer.h"
#include "fuzz/targets.h"
#include "net/remote_call_client.h"
#include "net/remote_call_server.h"

namespace orvo::fuzz {
namespace {

/// A block that needs both kinds of item.
struct Record {
    const String* text = nullptr;
    const EnumValue* choice = nullptr;
    Word number = 0;

    bool operator==(const Record&) const = default;
};

const std::vector<ItemOffset> kRecordItems = {0, -4};

/// Stands in for an entry: it writes all its arguments, and "record" returns one of those.
CallStep runEntry(ServedCall& call) {
    const Command& command = call.command();
    const std::vector<Address> arguments = call.arguments();
    REQUIRE(arguments.size() == command.sizes.size());
    for (Word index = 0; index < arguments.size(); ++index)
        std::memset(arguments[index], 0, blockSize(command.sizes[index]));
    if (command.entry != "record") return call.answer({});

    const String text("text");
    const EnumValue choice{1, 2};
    if (command.resultSize() >= sizeof(Record)) store(arguments.back(), Record{&text, &choice});
    return call.answer(kRecordItems);
}

/// A server that is told what `host` has heard finds `sent` in its first argument.
void requireArrival(const ScriptedPeer& host, const Record& sent) {
    const ScriptedPeer client(host.relayed());
    Conversation caller = ScriptedPeer::accept();
    ServedCall call(caller);
    REQUIRE(call.receive() == CallStep::Done);
    const auto arrived = load<Record>(call.arguments().front());
    REQUIRE(arrived.text->bytes() == sent.text->bytes());
    REQUIRE(arrived.choice->first == sent.choice->first);
    REQUIRE(arrived.choice->second == sent.choice->second);
    REQUIRE(arrived.number == sent.number);
}

} // namespace

/// The caller's packets.
void callServer(std::string_view input) {
    const ScriptedPeer client(packetsOf(input));
    Conversation caller = ScriptedPeer::accept();
    for (;;) {
        ServedCall call(caller);
        if (call.receive() != CallStep::Done || call.command().kind == Command::Kind::End) return;
        if (runEntry(call) != CallStep::Done) return;
    }
}

/// A string argument, then the host's packets.
void callClient(std::string_view input) {
    std::string bytes = takePiece(input);
    const String text(bytes.size(), bytes.data());
    bytes.resize(2 * kWordSize);
    const EnumValue choice{load<Word>(bytes.data()), load<Word>(bytes.data() + kWordSize)};
    Record argument{&text, &choice, text.length()};

    const ScriptedPeer host(packetsOf(input));
    RemoteCallClient client;
    if (!client.remoteOpen("Orvo://127.0.0.1/served.ovx")) return;

    constexpr std::int32_t kSize = sizeof(Record);
    Record result;
    CallArguments arguments;
    arguments.blocks.push({pointerFrom(wordOf(&argument)), kSize});
    arguments.blocks.push({pointerFrom(wordOf(&result)), -kSize});
    arguments.itemOffsets = kRecordItems;
    const auto failure = client.remoteCall("record", arguments, nullptr);
    if (failure) {
        REQUIRE(result == Record{});
    } else {
        requireArrival(host, argument);
    }

    // Only a call that was never sent leaves the instance usable. This one has no result to take.
    const bool isClosed = failure && failure != ExceptionCode::MemoryException;
    const auto next = client.remoteCall("nothing", arguments, nullptr);
    REQUIRE(!isClosed || next == ExceptionCode::SendError);
    client.remoteEnd();
}

} // namespace orvo::fuzz

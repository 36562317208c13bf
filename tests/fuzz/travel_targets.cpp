// Both sides of a thread's journey, from one context's frame to another's.

#include "fuzz/scripted_peer.h"
#include "fuzz/targets.h"
#include "machine/context/travel.h"
#include "net/travel_protocol.h"

#include <cmath>

namespace orvo::fuzz {
namespace {

constexpr Word kImageSize = 64;
constexpr Word kSlotSize = 16;

/// What start-up code would do.
void startUp(ExecutionContext& context, ReceivedImage image) {
    context.image.attachReceived(std::move(image.buffer), image.length);
    context.allocateMemory(0, 0, RunMode::Ordinary);
}

/// What arrival code would do. It takes a variable for a block when `blocks` has a 'b' for it.
bool arrive(ExecutionContext& context, Traveller traveller, std::string_view blocks) try {
    startUp(context, std::move(traveller.image));
    Arrival arrival(std::move(traveller.sections));
    arrival.restoreTravelFrame(context);
    for (const char kind : blocks) {
        if (kind != 'b') {
            arrival.restoreTravelItem(context);
        } else if (arrival.restoreTravelBlockItem(context)) {
            const VariableRecord block = context.scopes.notes().back().record;
            std::memcpy(context.frameBase() + block.offset, context.pendingPointer, block.size);
        }
    }
    arrival.finish(context);
    return true;
} catch (const CorruptProgram&) {
    return false;
}

/// The sanitizers cannot tell frames from globals, which share one block.
void requireInBounds(ExecutionContext& context) {
    const ProgramMemory& memory = context.memory();
    REQUIRE(std::all_of(memory.block.get() + context.frameAreaLimit(),
                        memory.block.get() + memory.size, [](Byte each) { return each == 0; }));
    REQUIRE(context.usedSize <= context.frameRoom());
    for (Word index = 1; index < context.scopes.entryCount(); ++index) {
        const ScopeEntry& entry = context.scopes.at(index);
        REQUIRE(entry.stackTop <= context.frameRoom());
        REQUIRE(entry.target < context.image.program().size());
    }
}

/// A piece is a type code and the value's bytes. Every variable has a slot of its own.
TravelVariable variableOf(std::string_view piece, Word offset) {
    const auto type = static_cast<TypeCode>(piece.front());
    std::string content(piece.substr(1, type == TypeCode::String ? piece.size() : kSlotSize));
    if (type == TypeCode::Enumeration) {
        content.resize(sizeof(EnumValue));
    } else if (type != TypeCode::String && !travelsRaw(type)) {
        content.resize(plainSize(type));
    }
    return {offset, type, content};
}

/// Variables between '~' characters. An empty piece opens a catch statement instead.
TravelFrame frameOf(std::string_view description) {
    TravelFrame frame{0, kSlotSize, 1, {TravelEntry{}}, {}};
    while (!description.empty()) {
        const std::string_view piece = description.substr(0, description.find('~'));
        description.remove_prefix(std::min(piece.size() + 1, description.size()));
        if (piece.empty()) {
            frame.entries.push_back({frame.usedSize, true, 2, {frame.usedSize}, {}});
            frame.resumeLevels.push_back({{3, frame.usedSize}});
        } else {
            frame.entries.back().variables.push_back(variableOf(piece, frame.usedSize));
            frame.usedSize += kSlotSize;
        }
    }
    return frame;
}

std::vector<TravelVariable> variablesOf(const TravelFrame& frame) {
    std::vector<TravelVariable> variables;
    for (const TravelEntry& entry : frame.entries)
        variables.insert(variables.end(), entry.variables.begin(), entry.variables.end());
    return variables;
}

bool isNotANumber(const TravelVariable& variable) {
    return std::isnan(
        loadNumber<double>(pointerFrom(wordOf(variable.content.data())), variable.type));
}

/// A receiver that is told what `host` has heard has the values of `sent`, ready to travel on.
void requireArrival(const ScriptedPeer& host, const TravelFrame& sent, bool isExact) {
    const std::vector<TravelVariable> before = variablesOf(sent);
    std::string blocks;
    for (const TravelVariable& variable : before)
        blocks += travelsRaw(variable.type) ? 'b' : 'v';

    const ScriptedPeer sender(host.relayed());
    Conversation conversation = ScriptedPeer::accept();
    Traveller traveller;
    REQUIRE(receiveTraveller(conversation, traveller) == Reception::Complete);
    ExecutionContext context;
    REQUIRE(arrive(context, std::move(traveller), blocks));

    const TravelFrame arrived = packTravelFrame(context);
    REQUIRE(arrived.usedSize == sent.usedSize);
    REQUIRE(formatSections(arrived).handlers == formatSections(sent).handlers);
    const std::vector<TravelVariable> after = variablesOf(arrived);
    REQUIRE(after.size() == before.size());
    for (Word index = 0; index < before.size(); ++index) {
        const TravelVariable& old = before[index];
        const TravelVariable& now = after[index];
        REQUIRE(now.offset == old.offset && now.type == old.type);
        if (!isExact && (old.type == TypeCode::Float || old.type == TypeCode::Double)) continue;
        REQUIRE(now.content == old.content || (isNotANumber(old) && isNotANumber(now)));
    }
}

} // namespace

/// Which variables the arrival code takes for blocks, then the sender's packets.
void travelReceiver(std::string_view input) {
    const std::string blocks = takePiece(input);
    const ScriptedPeer sender(packetsOf(input));
    Conversation conversation = ScriptedPeer::accept();
    Traveller traveller;
    if (receiveTraveller(conversation, traveller) != Reception::Complete) return;

    ExecutionContext context;
    if (!arrive(context, std::move(traveller), blocks)) return;
    requireInBounds(context);
    context.unwindToFrame();
}

/// The frame, then the host's packets.
void travelSender(std::string_view input) {
    const TravelFrame frame = frameOf(takePiece(input));
    const TravelSections sections = formatSections(frame);
    const Byte image[kImageSize] = {};
    const ScriptedPeer host(packetsOf(input));
    if (sendTraveller("127.0.0.1", {kImageSize, 1, 2, {3, 4}}, sections, image)) return;

    // Numbers are only rounded when the section has no room for all their digits.
    constexpr Word kMostFurtherDigits = 20;
    const Word room = kLongestSection - sections.objects.size();
    requireArrival(host, frame, variablesOf(frame).size() * kMostFurtherDigits <= room);
}

} // namespace orvo::fuzz

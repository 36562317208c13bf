/*
 * Packs the frame that a context is in, with its scope entries, their items and variables and the
 * retry points, and rebuilds it on arrival. restoreTravelFrame comes first, since it parses the
 * sections and enters the frame. Then restoreTravelItem and restoreTravelBlockItem take one
 * variable a call through a shared cursor, which pushes an entry's handler on reaching it. finish
 * runs the cursor to its end and drops the packed data. The unwinding functions give up handlers
 * and whole frames.
 */
#include "machine/context/travel.h"

namespace orvo {
namespace {

/// How many bytes of its frame a variable takes, unless it is a block.
Word slotSize(TypeCode type) {
    return type == TypeCode::String || type == TypeCode::Enumeration ? kWordSize : plainSize(type);
}

TravelVariable packVariable(const ExecutionContext& context, VariableRecord record) {
    const Word size = travelsRaw(record.type) ? record.size : slotSize(record.type);
    const Address variable = context.frameSlot(record.offset, size);
    std::string_view content(asText(variable), size);
    // A string's or enumeration's slot holds only a pointer, which means nothing on arrival, so
    // what it points to travels instead.
    if (record.type == TypeCode::String) content = required(load<String*>(variable)).bytes();
    if (record.type == TypeCode::Enumeration)
        content = {asText(&required(load<Address>(variable))), sizeof(EnumValue)};
    return {record.offset, record.type, std::string(content)};
}

Word checkedSize(const ExecutionContext& context, std::uint64_t size) {
    if (size > context.frameRoom()) failCorrupt();
    return static_cast<Word>(size);
}

Word checkedPosition(const ExecutionContext& context, Word position) {
    if (position >= context.image.program().size()) failCorrupt();
    return position;
}

Address checkedSlot(const ExecutionContext& context, Word offset, Word size) {
    // The sum is taken in 64 bits, so that a huge offset cannot wrap round to a small one and
    // pass.
    checkedSize(context, std::uint64_t{offset} + size);
    return context.frameBase() + offset;
}

} // namespace

TravelFrame packTravelFrame(const ExecutionContext& context) {
    const ScopeStack& scopes = context.scopes;
    // Index of the top level's lowest entry: with 5 entries and a top depth of 3 it is 2, and
    // entries 2 to 4 are packed.
    const Word first = scopes.entryCount() - scopes.topDepth();
    TravelFrame frame{
        context.frameSnapshot.usedSize, context.usedSize, scopes.at(first).target, {}, {}};

    for (Word index = first; index < scopes.entryCount(); ++index) {
        const ScopeEntry& scope = scopes.at(index);
        TravelEntry entry{scope.stackTop, scope.kind == ScopeKind::Finally, scope.target, {}, {}};
        for (const ScopeStack::Note& note : scopes.notes()) {
            if (note.entry != index) continue;
            if (note.isItem) {
                entry.items.insert(entry.items.begin(), note.record.offset);
            } else {
                entry.variables.push_back(packVariable(context, note.record));
            }
        }
        frame.entries.push_back(std::move(entry));
    }

    for (const auto& records : context.resumeLevels) {
        auto& level = frame.resumeLevels.emplace_back();
        for (const ResumeRecord& record : records)
            level.push_back({record.retry.position, record.retry.usedSize});
    }
    return frame;
}

// Handlers open on the base level itself stay, because unwindToFrame does nothing there.
void ExecutionContext::unwindAll() {
    for (unwindToFrame(); !scopes.isBaseLevel(); unwindToFrame()) {
        forgetVariablesIn({frameBase_, frameAreaEnd_}, debugState);
        returnPositions.pop();
        leaveFrame();
    }
    resumeLevels.clear();
}

void ExecutionContext::unwindToFrame() {
    while (!scopes.isBaseLevel() && scopes.topDepth() != 1) {
        if (scopes.top().kind == ScopeKind::Finally) exceptionState_ &= ~kPending;
        // The code that the thread goes on with asks the frame what is to be tidied.
        scopes.moveNotesOutward();
        // Popping an entry drops its notes, so they must have moved by now.
        popHandler();
    }
}

void Arrival::restoreTravelFrame(ExecutionContext& context) {
    auto frame = parseSections(std::exchange(sections_, {}));
    if (!frame) failCorrupt();
    frame_ = std::move(*frame);

    // save reads usedSize, so the snapshot's size stands there for that one call.
    context.usedSize = checkedSize(context, frame_.snapshotSize);
    context.save(context.frameSnapshot);
    // The frame begins where the one below it does.
    context.usedSize = 0;
    // Pending slots go to the next frame that opens its set, so leftovers would mark variables of
    // this one as references.
    context.references.pending.clear();
    context.enterFrame();
    context.enterCallScope(ScopeKind::Frame, checkedPosition(context, frame_.landing), 0);
    context.usedSize = checkedSize(context, frame_.usedSize);
}

bool Arrival::restoreTravelItem(ExecutionContext& context) {
    const TravelVariable* variable = nextVariable(context, true);
    if (!variable) return false;
    const auto& [offset, type, content] = *variable;
    const Address slot = checkedSlot(context, offset, travelsRaw(type) ? 0 : slotSize(type));
    // A block gets a record of size 0 here and its bytes are passed over; restoreTravelBlockItem
    // is what delivers them.
    context.scopes.addRecord({offset, type, 0});

    if (type == TypeCode::String) {
        store(slot, context.owned.own(std::make_unique<String>(content.size(), content.data())));
    } else if (type == TypeCode::Enumeration) {
        store(slot,
              context.owned.own(std::make_unique<EnumValue>(load<EnumValue>(content.data()))));
    } else if (!travelsRaw(type)) {
        content.copy(asText(slot), content.size());
    }
    return true;
}

bool Arrival::restoreTravelBlockItem(ExecutionContext& context) {
    const Word entriesBefore = entriesDone_;
    TravelVariable* variable = nextVariable(context, false);
    // nextVariable leaves usedSize at the stack top of the last entry it opened, which need not be
    // the frame's full size.
    if (variable || entriesDone_ != entriesBefore) context.usedSize = frame_.usedSize;
    if (!variable) return false;

    auto& [offset, type, content] = *variable;
    if (!travelsRaw(type)) failCorrupt();
    checkedSlot(context, offset, content.size());
    context.scopes.addRecord({offset, type, content.size()});
    // This points into frame_ itself, so the bytes stay readable only until finish or another
    // restoreTravelFrame replaces it.
    context.pendingPointer = pointerFrom(wordOf(content.data()));
    return true;
}

void Arrival::finish(ExecutionContext& context) {
    while (restoreTravelItem(context)) {
    }
    restoreTravelResumeRecords(context);
    context.usedSize = frame_.usedSize;
    // It may point at a block of ours, and a remote call would put its result there.
    context.pendingPointer = nullptr;
    *this = {};
}

// The entry in hand is entriesDone_ - 1. With two entries of 0 and 2 variables, the first call
// pushes both handlers and returns the second entry's first variable, the next call returns its
// other one, and the third returns null.
TravelVariable* Arrival::nextVariable(ExecutionContext& context, bool keepsItems) {
    while (entriesDone_ == 0 ||
           variablesDone_ == frame_.entries[entriesDone_ - 1].variables.size()) {
        if (entriesDone_ == frame_.entries.size()) return nullptr;
        const TravelEntry& entry = frame_.entries[entriesDone_++];
        variablesDone_ = 0;
        context.usedSize = checkedSize(context, entry.stackTop);
        context.pushHandler(entry.isFinally ? ScopeKind::Finally : ScopeKind::Handler,
                            checkedPosition(context, entry.target), 0);
        if (!keepsItems) continue;
        for (const Word item : entry.items)
            context.scopes.addItem(item);
    }
    return &frame_.entries[entriesDone_ - 1].variables[variablesDone_++];
}

void Arrival::restoreTravelResumeRecords(ExecutionContext& context) const {
    for (const auto& level : frame_.resumeLevels) {
        auto& records = context.resumeLevels.emplace_back();
        for (const auto& [position, usedSize] : level) {
            const ResumePoint retry{checkedPosition(context, position),
                                    checkedSize(context, usedSize)};
            // Only retry points travel, so an arriving record has neither a resume point nor an
            // interrupted call.
            records.push({retry, std::nullopt, nullptr});
        }
    }
}

} // namespace orvo

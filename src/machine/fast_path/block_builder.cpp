#include "machine/fast_path/block_builder.h"

namespace orvo::fast {
namespace {

constexpr Address kZero = nullptr;

/// Variables that reach further into a frame than this are left to the general interpreter.
constexpr std::uint64_t kFarthest = 1U << 30;

Location fixed(const void* address) {
    return {&kZero, wordOf(address)};
}

void addOnce(std::vector<Word>& set, Word offset) {
    if (!ReferenceSets::holds(set, offset)) set.push_back(offset);
}

} // namespace

BlockBuilder::BlockBuilder(RunState& state, Block& block)
    : state_(state), block_(block), frameAreaLimit_(state.context->frameAreaLimit()),
      snapshot_(state.context->frameSnapshot.references) {
    const auto head = state.context->references.head();
    progress.headReferences.assign(head.begin(), head.end());
    progress.pieces = block.shape.pieces;
    progress.position = progress.lastInstruction = block.position;
}

void BlockBuilder::beginInstruction() {
    before = progress;
    progress.lastInstruction = progress.position;
    if (!progress.call) ++progress.counted;
    firstStep_ = block_.steps.size();
    runnerBefore_ = firstStep_ != 0 ? block_.steps.back().run : nullptr;
    fallback_ = nullptr;
    unjoined_.reset();
}

void BlockBuilder::dropInstruction() {
    progress = before;
    block_.steps.resize(firstStep_);
    ownRunners_.resize(firstStep_);
    if (runnerBefore_) block_.steps.back().run = runnerBefore_;
    if (unjoined_) block_.steps[unjoined_->first].run = unjoined_->second;
    unjoined_.reset();
}

void BlockBuilder::join(Joint joint) {
    const std::size_t previous = block_.steps.size() - 2;
    const bool isJoinedBefore =
        previous != 0 && block_.steps[previous - 1].run != ownRunners_[previous - 1];
    if (isJoinedBefore && !joint.handsOnValue) return;
    if (isJoinedBefore) {
        if (previous - 1 < firstStep_ && !unjoined_)
            unjoined_ = {previous - 1, block_.steps[previous - 1].run};
        block_.steps[previous - 1].run = ownRunners_[previous - 1];
    }
    block_.steps[previous].run = joint.run;
}

Step& BlockBuilder::addRunner(Step::Runner runner, Location first, Location second, Location third,
                              Word value) {
    if (!fallback_) fallback_ = &block_.exits.emplace_back(Exit{before});
    ownRunners_.push_back(runner);
    return block_.steps.emplace_back(Step{runner, first, second, third, value, fallback_, &state_});
}

void BlockBuilder::addMove(Location to, Location from, Word size) {
    switch (size) {
    case 1: addFrequent<Move<1>, Move<4>>(to, from); break;
    case 2: add<Move<2>>(to, from); break;
    case 4: addFrequent<Move<4>, Move<4>>(to, from); break;
    case 8: addFrequent<Move<8>, Move<8>>(to, from); break;
    default: add<MoveBytes>(to, from, {}, size);
    }
}

const Exit* BlockBuilder::exitTo(Word target) {
    if (target >= state_.context->image.program().size()) throw Unsupported{};
    Exit& exit = block_.exits.emplace_back(Exit{progress, progress.isPlain()});
    exit.progress.position = target;
    return &exit;
}

void BlockBuilder::addCall(Location entry, Location landing, Word position) {
    const Progress::Call prepared = *std::exchange(progress.call, std::nullopt);
    if (!progress.isPlain()) throw Unsupported{};
    Progress inside = progress;
    inside.position = kAtRunTime;
    inside.usedSize = UsedSize::exactly(prepared.usedSize);
    inside.headReferences = prepared.references;
    inside.pieces.clear();

    addRunner(callRunner(entry, landing), entry, landing, {}, progress.usedSize.added);
    addRunner(nullptr).exit = &block_.exits.emplace_back(Exit{inside, true});
    progress.lastInstruction = kAtRunTime;
    addRunner(nullptr).exit = exitTo(position);
}

/// The landing of a plain call is a cell, and its callee's variable mostly lies in the new frame
/// or among the globals.
Step::Runner BlockBuilder::callRunner(Location entry, Location landing) const {
    Step operands;
    operands.first = entry;
    operands.second = landing;
    if (reaches({Reach::Frame, Reach::Fixed, Reach::Anywhere}, operands))
        return call<Reach::Frame, Reach::Fixed>;
    if (reaches({Reach::Fixed, Reach::Fixed, Reach::Anywhere}, operands))
        return call<Reach::Fixed, Reach::Fixed>;
    return call<Reach::Anywhere, Reach::Anywhere>;
}

Location BlockBuilder::cell(std::uint64_t value) {
    return fixed(&block_.cells.emplace_back(value));
}

Location BlockBuilder::text(std::string value) {
    return fixed(block_.texts.emplace_back(std::move(value)).c_str());
}

Location BlockBuilder::pointeeOf(Location cell) {
    return {pointerFrom<Address>(cell.offset), 0};
}

Location BlockBuilder::destination(Operand operand, Word size) {
    if (!progress.call) return source(operand, size);
    if (operand.offset >= frameAreaLimit_) throw Unsupported{};
    const Location argument{&state_.frame, progress.usedSize.added + operand.offset};
    return checked({operand, argument, Place::Area::Frames}, size);
}

Location BlockBuilder::source(Operand operand, Word size) {
    if (const auto location = takeRegister(operand, size)) return *location;
    return checked(placeOf(operand), size);
}

Location BlockBuilder::callee(Operand operand, bool isFunctionReference) {
    const Word size = isFunctionReference ? sizeof(WordPair) : kWordSize;
    if (operand.isAbsolute) throw Unsupported{};
    if (const auto location = takeRegister(operand, size)) return *location;
    const bool isInNewFrame = operand.offset < frameAreaLimit_ && !isFunctionReference;
    if (isInNewFrame && !ReferenceSets::holds(progress.call->references, operand.offset))
        return destination(operand, size);
    if (isInNewFrame || isReference(operand)) throw Unsupported{};
    return checked(placeOf(operand), size);
}

void BlockBuilder::pushRegister(Operand operand) {
    const bool isGlobal = operand.offset >= frameAreaLimit_;
    if (isGlobal && (operand.isAbsolute || isReference(operand))) throw Unsupported{};
    const Progress::Register place = placeOf(operand);
    checked(place, 0);
    push(place);
}

void BlockBuilder::pushCallerFrameRegister() {
    if (!progress.call) throw Unsupported{};
    push({kCallerFrameKey, {&state_.frame, 0}, Place::Area::Frames});
}

Progress::Register& BlockBuilder::topRegister() {
    if (progress.registers.empty()) throw Unsupported{};
    return progress.registers.back();
}

/// From here on the block knows the used size, and is only entered with the one that it has now.
Word BlockBuilder::knownUsedSize() {
    if (progress.usedSize.keptBits == 0) return progress.usedSize.added;
    if (!followsUsedSize_) throw Unsupported{};
    block_.usedSizeMask = ~Word{0};
    block_.expectedUsedSize = state_.usedSize;
    progress.usedSize = UsedSize::exactly(progress.usedSize.given(state_.usedSize));
    return progress.usedSize.added;
}

/// The callee's frame lies behind the used size, and ends the pieces of this one.
void BlockBuilder::prepareCall() {
    if (progress.call) throw Unsupported{};
    const Word usedSize = knownUsedSize();
    checked({{}, {&state_.frame, usedSize}, Place::Area::Frames}, 1);
    cutPieces(progress.pieces, usedSize);
    progress.call = {before.position, 0, {}};
}

void BlockBuilder::addReference(Operand slot) {
    addOnce(progress.call ? progress.call->references : progress.headReferences, slot.offset);
}

void BlockBuilder::grow(Word size) {
    (progress.call ? progress.call->usedSize : progress.usedSize.added) += size;
}

void BlockBuilder::growPiece(Word size) {
    if (!progress.call) addPiece(progress.pieces, knownUsedSize(), size);
    grow(size);
}

void BlockBuilder::setUsedSize(Word size) {
    if (progress.call) throw Unsupported{};
    progress.usedSize = UsedSize::exactly(size);
    cutPieces(progress.pieces, size);
}

void BlockBuilder::declare(Word size) {
    if (!std::exchange(progress.skipsNextDeclare, false)) grow(size);
}

void BlockBuilder::saveSnapshot() {
    if (progress.call) throw Unsupported{};
    add<SaveSnapshot>();
    snapshot_ = progress.headReferences;
}

void BlockBuilder::restoreSnapshot() {
    if (progress.call) throw Unsupported{};
    progress.usedSize = {};
    followsUsedSize_ = false;
    progress.headReferences = std::exchange(snapshot_, {});
    add<RestoreSnapshot>({}, {}, {}, wordOf(&exitTo(progress.position)->progress));
}

bool BlockBuilder::reaches(std::array<Reach, 3> reaches, const Step& step) const {
    const auto allows = [&](Reach reach, Location location) {
        return reach == Reach::Anywhere || !location.base ||
               location.base == (reach == Reach::Frame ? &state_.frame : &kZero);
    };
    return allows(reaches[0], step.first) && allows(reaches[1], step.second) &&
           allows(reaches[2], step.third);
}

bool BlockBuilder::isReference(Operand operand) const {
    const Shape& shape = block_.shape;
    const bool isInHead = ReferenceSets::holds(progress.headReferences, operand.offset);
    const bool isInTail =
        shape.headIsTail ? isInHead : ReferenceSets::holds(shape.tail, operand.offset);
    if (operand.isAbsolute) return isInTail;
    if (operand.offset >= frameAreaLimit_) return isInHead || isInTail;
    const auto outer = std::span(shape.frame).first(shape.frame.size() - shape.headSize);
    return isInHead || ReferenceSets::holds(outer, operand.offset);
}

Progress::Register BlockBuilder::placeOf(Operand operand) {
    Progress::Register slot{operand, {&state_.frame, operand.offset}, Place::Area::Frames};
    if (operand.isAbsolute || operand.offset >= frameAreaLimit_) {
        const Address block = state_.context->memory().block.get();
        slot = {operand, fixed(displaced(block, operand.offset)), Place::Area::Block};
    }
    if (!isReference(operand)) return slot;
    const Location address = cell();
    addFrequent<Move<kWordSize>, Move<kWordSize>>(address, checked(slot, kWordSize));
    return {operand, pointeeOf(address), Place::Area::Unknown};
}

void BlockBuilder::push(Progress::Register addressRegister) {
    if (progress.registers.size() == AddressRegisters::kCount) throw Unsupported{};
    progress.registers.push_back(addressRegister);
}

std::optional<Location> BlockBuilder::takeRegister(Operand operand, Word size) {
    auto& registers = progress.registers;
    for (auto each = registers.begin(); each != registers.end(); ++each) {
        if (!AddressRegisters::standsInFor(each->key, operand)) continue;
        const Location location = checked(*each, size);
        registers.erase(each);
        return location;
    }
    return std::nullopt;
}

/// A fixed place is checked now, one in the frame when the block is entered, and any other by a
/// step.
Location BlockBuilder::checked(const Progress::Register& place, Word size) {
    const auto [key, location, area] = place;
    if (location.base == &kZero) {
        if (!state_.context->fits({location.address(), area}, size)) throw Unsupported{};
    } else if (location.base == &state_.frame) {
        if (std::uint64_t{location.offset} + size > kFarthest) throw Unsupported{};
        block_.extent = std::max(block_.extent, location.offset + size);
    } else if (area == Place::Area::Frames) {
        addFrequent<FitsArea<Place::Area::Frames>, AddScaled>(location, {}, {}, size);
    } else if (area == Place::Area::Block) {
        addFrequent<FitsArea<Place::Area::Block>, AddScaled>(location, {}, {}, size);
    }
    return location;
}

} // namespace orvo::fast

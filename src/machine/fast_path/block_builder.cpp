#include "machine/fast_path/block_builder.h"

namespace orvo::fast {
namespace {

constexpr Address kZero = nullptr;
const std::unique_ptr<Block> kNoBlock;

/// Variables that reach further than this are left to the general interpreter.
constexpr std::uint64_t kFarthest = 1U << 30;

void extend(Word& extent, Location location, Word size) {
    if (std::uint64_t{location.offset} + size > kFarthest) throw Unsupported{};
    extent = std::max(extent, location.offset + size);
}

} // namespace

BlockBuilder::BlockBuilder(RunState& state, Block& block, Word position)
    : state_(state), block_(block), frameAreaLimit_(state.context->frameAreaLimit()),
      references_(block.checkedVariables) {
    progress.position = progress.lastInstruction = position;
}

void BlockBuilder::beginInstruction() {
    before = progress;
    progress.lastInstruction = progress.position;
    if (!progress.call) ++progress.counted;
    firstStep_ = block_.steps.size();
    runnerBefore_ = firstStep_ != 0 ? block_.steps.back().run : nullptr;
    fallback_ = nullptr;
}

void BlockBuilder::dropInstruction() {
    progress = before;
    block_.steps.resize(firstStep_);
    if (runnerBefore_) block_.steps.back().run = runnerBefore_;
}

Step& BlockBuilder::addRunner(Step::Runner runner, Location first, Location second, Location third,
                              Word value) {
    if (!fallback_) fallback_ = &block_.exits.emplace_back(Exit{before, &kNoBlock});
    return block_.steps.emplace_back(Step{runner, first, second, third, value, fallback_, &state_});
}

const Exit* BlockBuilder::exitTo(Word target) {
    if (target >= state_.blocks.size()) throw Unsupported{};
    Exit exit{progress, progress.isPlain() ? &state_.blocks[target] : &kNoBlock};
    exit.progress.position = target;
    return &block_.exits.emplace_back(std::move(exit));
}

Location BlockBuilder::cell(std::uint64_t value) {
    return fixed(&block_.cells.emplace_back(value));
}

Location BlockBuilder::fixed(const void* address) {
    return {&kZero, wordOf(address)};
}

Location BlockBuilder::pointeeOf(Location cell) {
    return {pointerFrom<Address>(cell.offset), 0};
}

Location BlockBuilder::destination(Operand operand, Word size) {
    if (!progress.call) return source(operand, size);
    if (operand.offset >= frameAreaLimit_) throw Unsupported{};
    const Location location{&state_.callee, operand.offset};
    extend(block_.steps[calleeStep_].value, location, size);
    return location;
}

Location BlockBuilder::source(Operand operand, Word size) {
    if (const auto location = takeRegister(operand, size)) return *location;
    if (!mayBeReference(operand)) return checked(slotOf(operand), size);
    return resolved<false>(operand, checked(slotOf(operand), std::max(size, kWordSize)));
}

Location BlockBuilder::callee(Operand operand, bool isReference) {
    const Word size = isReference ? sizeof(WordPair) : kWordSize;
    if (operand.isAbsolute) throw Unsupported{};
    if (const auto location = takeRegister(operand, size)) return *location;
    const bool isGlobal = operand.offset >= frameAreaLimit_;
    if (isGlobal ? mayBeReference(operand) : !isReference) throw Unsupported{};
    return checked(slotOf(operand), size);
}

void BlockBuilder::pushRegister(Operand operand) {
    const bool isGlobal = operand.offset >= frameAreaLimit_;
    if (isGlobal && (operand.isAbsolute || mayBeReference(operand))) throw Unsupported{};
    const Progress::Register slot = slotOf(operand);
    const Location location = checked(slot, kWordSize);
    if (!mayBeReference(operand)) return push(slot);
    push({operand, resolved<true>(operand, location), Place::Area::Unknown});
}

void BlockBuilder::pushCallerFrameRegister() {
    if (!progress.call) throw Unsupported{};
    push({kCallerFrameKey, {&state_.frame, 0}, Place::Area::Frames});
}

Progress::Register& BlockBuilder::topRegister() {
    if (progress.registers.empty()) throw Unsupported{};
    return progress.registers.back();
}

void BlockBuilder::beginCall() {
    if (progress.call) throw Unsupported{};
    calleeStep_ = block_.steps.size();
    add<placeCallee>({});
    progress.call = {before.position, 0, {}};
}

void BlockBuilder::addReference(Operand slot) {
    if (progress.call) {
        std::vector<Word>& pending = progress.call->references;
        if (!ReferenceSets::holds(pending, slot.offset)) pending.push_back(slot.offset);
    } else {
        add<fast::addReference>({}, {}, {}, slot.offset);
        references_ |= maskOf(slot.offset, frameAreaLimit_);
    }
}

void BlockBuilder::grow(Word size) {
    (progress.call ? progress.call->usedSize : progress.usedSize.added) += size;
}

void BlockBuilder::declare(Word size) {
    if (!std::exchange(progress.skipsNextDeclare, false)) grow(size);
}

bool BlockBuilder::mayBeReference(Operand operand) {
    const ReferenceMask bit = maskOf(operand.offset, frameAreaLimit_);
    if (operand.isAbsolute || (references_ & bit) != 0) return true;
    block_.plainVariables |= bit;
    return false;
}

template <bool MustBeReference>
Location BlockBuilder::resolved(Operand operand, Location slot) {
    const Location address = cell();
    const Step::Runner runner =
        operand.isAbsolute                  ? run<resolve<SlotKind::Absolute, MustBeReference>>
        : operand.offset >= frameAreaLimit_ ? run<resolve<SlotKind::Global, MustBeReference>>
                                            : run<resolve<SlotKind::Frame, MustBeReference>>;
    addRunner(runner, address, slot, {}, operand.offset);
    return pointeeOf(address);
}

Progress::Register BlockBuilder::slotOf(Operand operand) const {
    if (!operand.isAbsolute && operand.offset < frameAreaLimit_)
        return {operand, {&state_.frame, operand.offset}, Place::Area::Frames};
    const Address block = state_.context->memory().block.get();
    return {operand, fixed(displaced(block, operand.offset)), Place::Area::Block};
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
        extend(block_.extent, location, size);
    } else if (area == Place::Area::Frames) {
        add<fitsArea<Place::Area::Frames>, addScaled>(location, {}, {}, size);
    } else if (area == Place::Area::Block) {
        add<fitsArea<Place::Area::Block>, addScaled>(location, {}, {}, size);
    }
    return location;
}

} // namespace orvo::fast

// From an operand to the address of its variable.

#include "machine/context/execution_context.h"

namespace orvo {

Address ExecutionContext::sourceAddress(Operand operand, Word size) {
    if (isCallerFrameMode || !registers.isEmpty() || !references.isEmpty())
        return unusualSourceAddress(operand, size);
    const bool isInBlock = operand.isAbsolute || operand.offset >= frameAreaLimit_;
    return isInBlock ? blockSlot(operand.offset, size) : frameSlot(operand.offset, size);
}

Address ExecutionContext::argumentAddress(Operand operand, Word size) {
    // Counted from a frame at the very start of the block, a global's offset still names it.
    if (operand.offset >= frameAreaLimit_ && frameBase_ == memory().block.get())
        return blockSlot(operand.offset, size);
    return frameSlot(operand.offset, size);
}

Address ExecutionContext::unusualSourceAddress(Operand operand, Word size) {
    if (const auto place = registers.take(operand)) return checked(*place, size);
    return checked(variablePlace(operand, true), size);
}

Address ExecutionContext::callerAddress(Operand operand, Word size) {
    if (const auto place = registers.take({operand.offset})) return checked(*place, size);
    if (operand.isAbsolute || operand.offset >= frameAreaLimit_)
        return checked(variablePlace(operand, true), size);
    return checked({displaced(frames_.top().callerBase, operand.offset), Place::Area::Frames},
                   size);
}

Address ExecutionContext::sourceBlockAddress(Operand operand, Word size) {
    if (const auto place = registers.take({operand.offset})) return checked(*place, size);
    if (operand.isAbsolute || operand.offset >= frameAreaLimit_)
        return blockSlot(operand.offset, size);
    return frameSlot(operand.offset, size);
}

Address ExecutionContext::frameSlot(Word offset, Word size) const {
    if (!liesWithin(offset, size, frameRoom())) failFrameOverflow();
    return frameBase_ + offset;
}

Address ExecutionContext::blockSlot(Word offset, Word size) const {
    if (!memory_ || !liesWithin(offset, size, memory_->size)) failCorrupt();
    return memory_->block.get() + offset;
}

Address ExecutionContext::checked(Place place, Word size) const {
    if (fits(place, size)) return place.address;
    if (place.area == Place::Area::Frames) failFrameOverflow();
    failCorrupt();
}

void ExecutionContext::pushAddressRegister(Operand operand) {
    const bool isGlobal = operand.offset >= frameAreaLimit_;
    if (isGlobal) operand.isAbsolute = false;
    // While a call is set up, only the innermost set can make a global a reference.
    const bool follows =
        !isGlobal || !isCallerFrameMode || ReferenceSets::holds(references.head(), operand.offset);
    registers.push(operand, variablePlace(operand, follows));
}

void ExecutionContext::addReference(Operand slot) {
    if (isCallerFrameMode) {
        references.addPending(slot.offset);
    } else {
        references.addToHead(slot.offset);
    }
}

void ExecutionContext::storeBaseReference(Operand slot, const void* argument) {
    assign(slot, argument);
    usedSize += kWordSize;
    references.addToTail(slot.offset);
}

Place ExecutionContext::variablePlace(Operand operand, bool followsBlockReference) const {
    if (operand.isAbsolute || operand.offset >= frameAreaLimit_) {
        if (followsBlockReference && isBlockReference(operand))
            return {load<Address>(blockSlot(operand.offset, kWordSize))};
        return {blockSlot(operand.offset, 0), Place::Area::Block};
    }
    const Address base = isCallerFrameMode ? frames_.back().callerBase : frameBase_;
    const Place slot{displaced(base, operand.offset), Place::Area::Frames};
    if (ReferenceSets::holds(frameReferences(), operand.offset))
        return {load<Address>(checked(slot, kWordSize))};
    return slot;
}

} // namespace orvo

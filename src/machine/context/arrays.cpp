#include "machine/context/arrays.h"

#include "core/string.h"
#include "machine/program/faults.h"

namespace orvo {

std::unique_ptr<ArrayDescriptor> ArrayDescriptor::create(Word elementSize,
                                                         std::vector<Word> dimensions) {
    // The product saturates, so that one which overflows cannot pass for a small array.
    constexpr std::uint64_t kTooMany = std::numeric_limits<Word>::max();
    std::uint64_t count = 1;
    for (const Word dimension : dimensions)
        count = std::min(count * dimension, kTooMany);

    OwnedBlock data(allocateBlock(count * elementSize));
    if (!data) return nullptr;
    return std::make_unique<ArrayDescriptor>(
        ArrayDescriptor{static_cast<std::uint16_t>(elementSize), static_cast<Word>(count),
                        std::move(dimensions), std::move(data)});
}

std::unique_ptr<ArrayDescriptor> ArrayDescriptor::emptyCopy() const {
    OwnedBlock copy(allocateBlock(std::uint64_t{elementCount} * elementSize));
    if (!copy) return nullptr;
    return std::make_unique<ArrayDescriptor>(
        ArrayDescriptor{elementSize, elementCount, dimensions, std::move(copy)});
}

void ArrayDescriptor::releaseElements(TypeCode type) {
    while (elementCount != 0) {
        const Address pointer = element(--elementCount);
        if (type == TypeCode::String) {
            delete load<String*>(pointer);
        } else {
            freeBlock(load<Address>(pointer));
        }
    }
}

bool ArrayDescriptor::operator==(const ArrayDescriptor& other) const {
    return dimensions == other.dimensions &&
           std::equal(element(0), element(elementCount), other.element(0),
                      other.element(other.elementCount));
}

void JumpTable::setEntry(JumpTableEntry entry) {
    if (filled_ < count_) entries_.at(filled_++) = entry;
}

Word JumpTable::variableAt(Word index) {
    if (index >= count_) failCorrupt();
    return entries_.at(index).variable;
}

Word JumpTable::variableForKey(Word key) {
    for (Word index = 0; index < count_; ++index) {
        if (entries_.at(index).key == key) return entries_.at(index).variable;
    }
    return variableAt(0);
}

} // namespace orvo

#pragma once

#include "machine/context/arrays.h"
#include "machine/context/flat_stack.h"
#include "machine/program/operand_decoder.h"

#include <array>
#include <optional>

namespace orvo {

/// An address, and the area that it must not leave.
struct Place {
    enum class Area : Byte { Frames, Block, Unknown };

    Address address = nullptr;
    Area area = Area::Unknown;
};

/// The key of the register that points at the caller's frame.
constexpr Operand kCallerFrameKey{1};

/// Up to two computed addresses. Each stands in, once, for the operand that it began from.
class AddressRegisters {
public:
    static constexpr Word kCount = 2;

    bool isEmpty() const { return count_ == 0; }
    void clear() { count_ = 0; }

    void push(Operand key, Place place) {
        if (count_ == kCount) failCorrupt();
        slots_[count_++] = {key, place};
    }

    Place& top() {
        if (isEmpty()) failCorrupt();
        return slots_[count_ - 1].place;
    }

    /// Null when none is in use.
    Place* first() { return isEmpty() ? nullptr : &slots_[0].place; }

    /// Whether a register pushed for `key` stands in for `operand`.
    static bool standsInFor(Operand key, Operand operand) {
        return operand.offset != 0 && key.offset == operand.offset &&
               (key.isAbsolute || !operand.isAbsolute);
    }

    std::optional<Place> take(Operand operand) {
        for (Word index = 0; index < count_; ++index) {
            if (!standsInFor(slots_[index].key, operand)) continue;
            const Place place = slots_[index].place;
            slots_[index] = slots_[--count_];
            return place;
        }
        return std::nullopt;
    }

    /// The arrays that the registers were last led into.
    ArrayDescriptor* firstArray = nullptr;
    ArrayDescriptor* secondArray = nullptr;

private:
    struct Slot {
        Operand key;
        Place place;
    };

    std::array<Slot, kCount> slots_;
    Word count_ = 0;
};

/// Sums up member offsets across nested blocks of a record, in 16 bits.
class OffsetStack {
public:
    void pushOffsetBlock(std::uint16_t distance) {
        offsets_.push(topOffset() + distance);
        sizes_.push(0);
    }

    void popOffsetBlock() {
        offsets_.pop();
        const std::uint16_t size = sizes_.pop();
        if (!sizes_.empty()) sizes_.top() += size;
        if (!offsets_.empty()) offsets_.top() += size;
    }

    void addToBoth(std::uint16_t distance) {
        offsets_.top() += distance;
        sizes_.top() += distance;
    }

    void addToOffset(int distance) { offsets_.top() += distance; }
    void pushZeroOffset() { offsets_.push(0); }
    void popOffset() { offsets_.pop(); }
    std::uint16_t topOffset() const { return offsets_.empty() ? 0 : offsets_.back(); }

private:
    FlatStack<std::uint16_t> offsets_;
    FlatStack<std::uint16_t> sizes_;
};

} // namespace orvo

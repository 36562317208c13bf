// The structures that array, collection and jump-table variables point to.
#pragma once

#include "core/block.h"
#include "core/segmented_array.h"
#include "core/type_codes.h"

#include <vector>

namespace orvo {

/// An array whose first index varies fastest.
struct ArrayDescriptor {
    /// An array of zeroed elements, or null when there is no room for it. Elements lie the low 16
    /// bits of `elementSize` apart.
    static std::unique_ptr<ArrayDescriptor> create(Word elementSize, std::vector<Word> dimensions);
    /// One of the same shape, with zeroed elements. Its count is this one's, which need not be
    /// the product of the dimensions once the elements were released.
    std::unique_ptr<ArrayDescriptor> emptyCopy() const;

    Address element(Word index) const { return displaced(data.get(), index * elementSize); }

    /// How far `index` steps lead along the dimension that follows the first `skipped` ones.
    Word elementOffset(Word index, Word skipped) const {
        Word offset = index * elementSize;
        for (Word n = 0; n < skipped && n < dimensions.size(); ++n)
            offset *= dimensions[n];
        return offset;
    }

    /// 0 when the array has no such dimension.
    Word dimension(Word n) const { return n < dimensions.size() ? dimensions[n] : 0; }

    /// Frees what the elements point to, and leaves none.
    void releaseElements(TypeCode type);

    bool operator==(const ArrayDescriptor& other) const;

    std::uint16_t elementSize;
    Word elementCount;
    std::vector<Word> dimensions;
    OwnedBlock data;
};

/// The slots of a collection. One outside it reads as null and ignores what is stored.
class ObjectArray {
public:
    explicit ObjectArray(Word count) : count_(count), elements_(count) {}

    Word count() const { return count_; }
    Address elementAt(Word index) { return index < count_ ? elements_.at(index) : nullptr; }

    void setElement(Word index, Address element) {
        if (index < count_) elements_.at(index) = element;
    }

private:
    Word count_;
    ChunkedPointerArray elements_;
};

struct JumpTableEntry {
    Word variable;
    Word key;
};

/// Maps an index or a key to a variable's offset in the memory block.
class JumpTable {
public:
    explicit JumpTable(Word count) : count_(count), entries_(count) {}

    /// Fills the next entry. One too many is ignored.
    void setEntry(JumpTableEntry entry);
    Word variableAt(Word index);
    /// The first entry also stands for every key that none has.
    Word variableForKey(Word key);

private:
    Word count_;
    Word filled_ = 0;
    SegmentedArray<JumpTableEntry> entries_;
};

} // namespace orvo

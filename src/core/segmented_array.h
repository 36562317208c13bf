#pragma once

#include "core/word.h"

#include <map>
#include <memory>

namespace orvo {

/// An array that grows block by block and never moves a record. Only the blocks that are asked for
/// exist, so a far index costs no more than a near one. New records are zeroed.
template <class T>
class SegmentedArray {
public:
    explicit SegmentedArray(Word firstLength)
        : first_(std::make_unique<T[]>(firstLength)), firstLength_(firstLength) {}

    /// The record at `index`, for which a block is added when there is none.
    T& at(Word index) {
        if (index < firstLength_) return first_[index];
        std::unique_ptr<T[]>& block = later_[index / kGrowth];
        if (!block) block = std::make_unique<T[]>(kGrowth);
        return block[index % kGrowth];
    }

    /// Null when no block holds `index`.
    const T* find(Word index) const {
        if (index < firstLength_) return &first_[index];
        const auto block = later_.find(index / kGrowth);
        return block != later_.end() && block->second ? &block->second[index % kGrowth] : nullptr;
    }

private:
    static constexpr Word kGrowth = 32;

    std::unique_ptr<T[]> first_;
    Word firstLength_;
    std::map<Word, std::unique_ptr<T[]>> later_;
};

using ChunkedPointerArray = SegmentedArray<Address>;

} // namespace orvo

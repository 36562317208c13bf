#pragma once

#include "core/segmented_array.h"

#include <limits>
#include <span>
#include <vector>

namespace orvo {

/// Numbered rows of 32-bit values. A row that was never added is empty.
class RowTable {
public:
    /// Makes row `id`, in place of any earlier one: a copy of row `base` (0: none), then `values`.
    void addRow(Word id, Word base, std::span<const std::int32_t> values) {
        const auto inherited = base != 0 ? row(base) : std::span<const std::int32_t>();
        std::vector<std::int32_t> added(inherited.begin(), inherited.end());
        added.insert(added.end(), values.begin(), values.end());
        rows_.at(id) = std::move(added);
    }

    /// 0 outside the row.
    std::int32_t valueAt(Word id, std::int32_t index) const {
        const auto values = row(id);
        return static_cast<Word>(index) < values.size() ? values[index] : 0;
    }

    /// The least 32-bit value before the row, and the greatest behind it.
    std::int32_t at(Word id, std::int32_t index) const {
        using Limits = std::numeric_limits<std::int32_t>;
        const auto values = row(id);
        if (index < 0) return Limits::min();
        return static_cast<Word>(index) < values.size() ? values[index] : Limits::max();
    }

private:
    std::span<const std::int32_t> row(Word id) const {
        if (const auto* values = rows_.find(id)) return *values;
        return {};
    }

    SegmentedArray<std::vector<std::int32_t>> rows_{32};
};

} // namespace orvo

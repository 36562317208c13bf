/*
 * Edits the sets inside their shared array. A set ends where the next one begins, so a change to
 * any but the head must shift the starts of those behind it.
 */
#include "machine/context/reference_sets.h"

namespace orvo {

void ReferenceSets::addBelowHead(Word offset) {
    if (starts_.count() > 1) add(starts_.count() - 2, offset);
}

void ReferenceSets::addPending(Word offset) {
    if (!holds(pending, offset)) pending.push(offset);
}

void ReferenceSets::removeFromTail(Word offset) {
    const auto end = offsets_.begin() + endOf(0);
    const auto member = std::find(offsets_.begin(), end, offset);
    if (member == end) return;
    offsets_.erase(member);
    for (Word later = 1; later < starts_.count(); ++later)
        --starts_[later];
}

void ReferenceSets::replaceHead(Offsets offsets) {
    offsets_.truncate(starts_.back());
    offsets_.insert(offsets_.end(), offsets.begin(), offsets.end());
}

void ReferenceSets::add(Word set, Word offset) {
    const Word end = endOf(set);
    if (holds(Offsets(offsets_).first(end).subspan(starts_[set]), offset)) return;
    // With starts 0 and 2, an offset new to set 0 goes in at index 2, and the second start becomes
    // 3.
    offsets_.insert(offsets_.begin() + end, offset);
    for (Word later = set + 1; later < starts_.count(); ++later)
        ++starts_[later];
}

} // namespace orvo

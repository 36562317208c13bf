#pragma once

#include "machine/context/flat_stack.h"

#include <algorithm>
#include <span>

namespace orvo {

/// Which variables are reference slots: hold the address of another variable in place of a value.
///
/// There is one set of offsets for each scope entry, end to end in one array. The head is the
/// innermost. The tail is the oldest, and also speaks for globals and absolute operands.
class ReferenceSets {
public:
    using Offsets = std::span<const Word>;

    ReferenceSets() { open(); }

    void open() { starts_.push(offsets_.count()); }
    void close() { offsets_.truncate(starts_.pop()); }

    /// Opens the set of a new frame with the slots that were collected for it.
    void openWithPending() {
        open();
        for (const Word offset : pending)
            offsets_.push(offset);
        pending.clear();
    }

    /// The innermost `sets` sets together.
    Offsets innermost(Word sets) const {
        return Offsets(offsets_).subspan(starts_[starts_.count() - sets]);
    }

    Offsets head() const { return Offsets(offsets_).subspan(starts_.back()); }
    Offsets tail() const { return Offsets(offsets_).first(endOf(0)); }
    bool isEmpty() const { return offsets_.empty(); }
    bool headIsTail() const { return starts_.count() == 1; }

    void addToHead(Word offset) { add(starts_.count() - 1, offset); }
    void addToTail(Word offset) { add(0, offset); }
    void addBelowHead(Word offset);
    void addPending(Word offset);
    void removeFromTail(Word offset);
    void replaceHead(Offsets offsets);

    static bool holds(Offsets set, Word offset) {
        for (const Word member : set) {
            if (member == offset) return true;
        }
        return false;
    }

    /// The reference slots of a frame whose arguments are being set up.
    FlatStack<Word> pending;

private:
    Word endOf(Word set) const {
        return set + 1 < starts_.count() ? starts_[set + 1] : offsets_.count();
    }

    void add(Word set, Word offset);

    FlatStack<Word> offsets_;
    FlatStack<Word> starts_;
};

} // namespace orvo

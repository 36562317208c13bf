#pragma once

#include "core/type_codes.h"
#include "machine/context/flat_stack.h"

#include <span>

namespace orvo {

enum class ScopeKind : Byte {
    Handler = 0, ///< cleans up and passes the exception on
    Frame = 1,
    Message = 2,
    Finally = 3, ///< catches the exception
    Base = 4,
    Event = 5,
};

/// A place where an exception stops.
struct ScopeEntry {
    ScopeKind kind;
    Word target;
    /// The state in which the code at the target expects to run.
    Word stackTop;
    Word frameDepth;
    Word switchLocks;
    /// The number of entries that the level had with this one on top.
    Word topDepth;
};

/// A variable that travels with its thread.
struct VariableRecord {
    Word offset;
    TypeCode type;
    Word size;
};

/// The calls that a thread is in, each a level, and the handlers that are open in each.
class ScopeStack {
public:
    /// An item or a variable record of an entry. Few entries have any, so they are kept apart.
    struct Note {
        Word entry;
        bool isItem;
        VariableRecord record;
    };

    ScopeStack() { entries_.push({ScopeKind::Base, 0, 0, 0, 0, 1}); }

    /// A call's entry opens a level; a handler's joins the top one.
    void push(ScopeKind kind, Word target, Word stackTop, Word frameDepth, Word switchLocks) {
        const Word depth = opensLevel(kind) ? 1 : topDepth() + 1;
        entries_.push({kind, target, stackTop, frameDepth, switchLocks, depth});
    }

    void pop() {
        if (top().kind == ScopeKind::Base) failCorrupt();
        entries_.pop_back();
        while (!notes_.empty() && notes_.back().entry == entries_.count())
            notes_.pop_back();
    }

    const ScopeEntry& top() const { return entries_.back(); }
    Word topDepth() const { return top().topDepth; }
    Word entryCount() const { return entries_.count(); }
    const ScopeEntry& at(Word index) const { return entries_[index]; }
    std::span<const Note> notes() const { return notes_; }

    /// Handlers count only inside a call: on the base level this is always Base.
    ScopeKind topKind() const { return isBaseLevel() ? ScopeKind::Base : top().kind; }
    bool isBaseLevel() const { return topDepth() == entries_.count(); }

    /// Whether the top entry is that of a call made from the base level.
    bool isOutermostCall() const {
        const Word below = entries_.count() - 1;
        return opensLevel(top().kind) && entries_[below - 1].topDepth == below;
    }

    void addItem(Word item) { notes_.push({entries_.count() - 1, true, {item, {}, 0}}); }
    void addRecord(VariableRecord record) { notes_.push({entries_.count() - 1, false, record}); }

    /// Gives the top entry's items and records to the entry below it.
    void moveNotesOutward() {
        for (Note& note : notes_)
            if (note.entry == entries_.count() - 1) --note.entry;
    }

    bool hasItem(Word item) const {
        for (auto note = notes_.rbegin(); note != notes_.rend(); ++note) {
            if (note->entry != entries_.count() - 1) break;
            if (note->isItem && note->record.offset == item) return true;
        }
        return false;
    }

private:
    static bool opensLevel(ScopeKind kind) {
        return kind == ScopeKind::Frame || kind == ScopeKind::Message || kind == ScopeKind::Event;
    }

    FlatStack<ScopeEntry> entries_;
    FlatStack<Note> notes_; ///< by rising entry
};

} // namespace orvo

#pragma once

#include "core/string.h"
#include "machine/context/arrays.h"
#include "machine/context/flat_stack.h"

#include <variant>

namespace orvo {

using OwnedObject = std::variant<std::unique_ptr<String>, std::unique_ptr<WordPair>,
                                 std::unique_ptr<ArrayDescriptor>>;

/// The objects that die with a frame or a handler, each of which is one level. A level is only a
/// number, so one that owns nothing costs nothing.
class OwnedObjects {
public:
    void openLevel() { ++level_; }

    void closeLevel() {
        --level_;
        if (ownsAbove(level_)) [[unlikely]]
            deleteClosedLevels();
    }

    /// Closes the top level, but hands its objects over instead of deleting them.
    FlatStack<OwnedObject> takeLevel();

    /// Gives the object to the top level, and returns it for a variable to point to.
    template <class T>
    T* own(std::unique_ptr<T> object) {
        T* pointer = object.get();
        insert(std::move(object), level_);
        return pointer;
    }

    /// The same for the level below, where there is one: a function's result outlives its frame.
    template <class T>
    T* ownBelow(std::unique_ptr<T> object) {
        T* pointer = object.get();
        insert(std::move(object), std::max(level_ - 1, 0));
        return pointer;
    }

    void adopt(FlatStack<OwnedObject> objects);

private:
    struct Entry {
        OwnedObject object;
        int level;
    };

    bool ownsAbove(int level) const { return !entries_.empty() && entries_.back().level > level; }
    void insert(OwnedObject object, int level);
    void deleteClosedLevels();

    FlatStack<Entry> entries_; ///< by rising level
    int level_ = 0;
};

} // namespace orvo

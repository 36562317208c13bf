#pragma once

#include "core/word.h"
#include "machine/program/faults.h"

#include <vector>

namespace orvo {

template <class T>
struct StackAllocator : std::allocator<T> {
    T* allocate(std::size_t count) try {
        return std::allocator<T>::allocate(count);
    } catch (const std::bad_alloc&) {
        throw StackExhausted{};
    }
};

/// A stack in contiguous memory, so that a push normally allocates nothing. Instructions drive it,
/// so taking from an empty one means that the program is corrupt.
template <class T>
class FlatStack : public std::vector<T, StackAllocator<T>> {
public:
    Word count() const { return this->size(); }

    void push(T value) { this->push_back(std::move(value)); }

    T& top() {
        if (this->empty()) failCorrupt();
        return this->back();
    }

    T pop() {
        T value = std::move(top());
        this->pop_back();
        return value;
    }

    /// Drops what lies above the lowest `kept` elements.
    void truncate(Word kept) {
        if (kept < count()) this->erase(this->begin() + kept, this->end());
    }
};

} // namespace orvo

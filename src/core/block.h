// The plain memory blocks that programs allocate and free.
#pragma once

#include "core/word.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>

namespace orvo {

/// A zeroed block, or null when there is no room for it.
inline Address allocateBlock(std::uint64_t size) {
    if (size > std::numeric_limits<std::int32_t>::max()) return nullptr;
    return static_cast<Address>(std::calloc(std::max<Word>(static_cast<Word>(size), 1), 1));
}

inline void freeBlock(void* block) {
    std::free(block);
}

struct BlockDeleter {
    void operator()(Address block) const { freeBlock(block); }
};

using OwnedBlock = std::unique_ptr<Byte[], BlockDeleter>;

/// The size of the buffer for `size` bytes of image, frames or globals: the next multiple of 1024,
/// and a whole further 1024 when `size` already is one.
constexpr std::uint64_t paddedSize(std::uint64_t size) {
    return size + 1024 - size % 1024;
}

/// Two words on the heap. Programs free one like any plain block, so it is allocated as one.
struct WordPair {
    Word first = 0;
    Word second = 0;

    static void* operator new(std::size_t size) {
        if (void* block = std::malloc(size)) return block;
        throw std::bad_alloc();
    }
    static void operator delete(void* block) { freeBlock(block); }
};

/// What an enumeration variable points to: {index, type id}.
using EnumValue = WordPair;

} // namespace orvo

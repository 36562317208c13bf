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

/// Frames and globals begin a page, so that where their variables fall on cache lines and pages
/// depends on the program alone, and not on what the heap held before them. A double that a
/// page boundary splits costs many times as much to move.
constexpr std::size_t kFrameAlignment = 4096;

struct FrameBlockDeleter {
    void operator()(Address block) const {
        ::operator delete[](block, std::align_val_t{kFrameAlignment});
    }
};

using FrameBlock = std::unique_ptr<Byte[], FrameBlockDeleter>;

/// A zeroed block for frames and globals, or null when there is no room for it.
inline FrameBlock allocateFrameBlock(std::uint64_t size) {
    if (size > std::numeric_limits<std::int32_t>::max()) return nullptr;
    const std::size_t bytes = std::max<std::size_t>(size, 1);
    auto* block = static_cast<Address>(
        ::operator new[](bytes, std::align_val_t{kFrameAlignment}, std::nothrow));
    if (block) std::fill_n(block, bytes, Byte{0});
    return FrameBlock(block);
}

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

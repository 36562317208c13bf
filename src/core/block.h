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

/// A zeroed block that begins at a multiple of `Alignment`, for frames and globals: where their
/// variables fall on cache lines, and on pages, then depends on the program, and not on what the
/// heap held before them. A double that a page boundary splits takes many times as long to move.
template <std::size_t Alignment>
struct AlignedBlockDeleter {
    void operator()(Address block) const {
        ::operator delete[](block, std::align_val_t{Alignment});
    }
};

template <std::size_t Alignment>
using AlignedBlock = std::unique_ptr<Byte[], AlignedBlockDeleter<Alignment>>;

constexpr std::size_t kCacheLine = 64;
constexpr std::size_t kPage = 4096;

/// Null when there is no room for it.
template <std::size_t Alignment>
AlignedBlock<Alignment> allocateAlignedBlock(std::uint64_t size) {
    if (size > std::numeric_limits<std::int32_t>::max()) return nullptr;
    const std::size_t bytes = std::max<std::size_t>(size, 1);
    auto* block =
        static_cast<Address>(::operator new[](bytes, std::align_val_t{Alignment}, std::nothrow));
    if (block) std::fill_n(block, bytes, Byte{0});
    return AlignedBlock<Alignment>(block);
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

// Programs keep machine addresses in 4-byte variables, and variables are not aligned. Every cast
// between words and pointers, and every unaligned access, goes through this header.
#pragma once

#include <cstdint>
#include <cstring>

namespace orvo {

using Byte = std::uint8_t;
using Word = std::uint32_t;
using Address = Byte*;

static_assert(sizeof(Address) == sizeof(Word), "the machine is 32-bit on every platform");

constexpr Word kWordSize = sizeof(Word);

template <class T>
T load(const void* from) {
    T value;
    std::memcpy(static_cast<void*>(&value), from, sizeof(T));
    return value;
}

template <class T>
void store(void* to, T value) {
    std::memcpy(to, &value, sizeof(T));
}

/// The address of word `index` of a record.
inline Address wordAt(Address record, Word index) {
    return record + index * kWordSize;
}

inline Word wordOf(const void* pointer) {
    return reinterpret_cast<Word>(pointer);
}

template <class T = Byte>
T* pointerFrom(Word word) {
    return reinterpret_cast<T*>(word);
}

/// Adds with 32-bit wrap-around, as programs expect of an address: they step back by overflowing.
inline Address displaced(Address address, Word distance) {
    return pointerFrom(wordOf(address) + distance);
}

inline char* asText(Address bytes) {
    return reinterpret_cast<char*>(bytes);
}

inline const char* asText(const Byte* bytes) {
    return reinterpret_cast<const char*>(bytes);
}

} // namespace orvo

#pragma once

#include "core/list.h"

#include <array>

namespace orvo {

/// Entries kept by value and found by their `name`, a String. An entry never moves, and of two
/// with one name the later hides the earlier.
template <class T>
class HashTable {
public:
    T& insert(T entry) {
        List<T>& bucket = bucketOf(entry.name.cText());
        return bucket.insertHead(std::move(entry));
    }

    /// Null when no entry has the name.
    T* find(const char* name) {
        List<T>& bucket = bucketOf(name);
        const auto entry = std::find_if(bucket.begin(), bucket.end(), isNamed(name));
        return entry != bucket.end() ? &*entry : nullptr;
    }

    void remove(const char* name) { bucketOf(name).removeFirstIf(isNamed(name)); }

    void removeIf(auto matches) {
        for (List<T>& bucket : buckets_)
            bucket.removeIf(matches);
    }

    static Word hash(const char* text) {
        Word sum = 0;
        for (; *text; ++text)
            sum = sum * 2 ^ static_cast<Word>(static_cast<std::int8_t>(*text));
        return static_cast<std::int32_t>(sum) < 0 ? -sum : sum;
    }

private:
    static auto isNamed(const char* name) {
        return [name](const T& entry) { return std::strcmp(entry.name.cText(), name) == 0; };
    }

    List<T>& bucketOf(const char* name) { return buckets_[hash(name) % buckets_.size()]; }

    std::array<List<T>, 499> buckets_;
};

} // namespace orvo

// The last-in-first-out and first-in-first-out faces of a List. Both pop at its head.
#pragma once

#include "core/list.h"

namespace orvo {

/// Read in place by a development environment: a table, then the list, top first.
template <class T>
class Stack {
public:
    T& push(T value) { return list_.insertHead(std::move(value)); }
    T& pop() { return list_.removeHead(); }
    T& top() { return list_.head(); }
    Word count() const { return list_.count(); }
    bool isEmpty() const { return list_.isEmpty(); }
    void removeIf(auto matches) { list_.removeIf(matches); }

    auto begin() { return list_.begin(); }
    auto end() { return list_.end(); }
    auto begin() const { return list_.begin(); }
    auto end() const { return list_.end(); }

private:
    friend struct SharedLayouts;

    const RecordTable<Stack>* table_ = &kRecordTable<Stack>;
    List<T> list_;
};

static_assert(sizeof(Stack<Word>) == kWordSize + sizeof(List<Word>));

template <class T>
class Queue {
public:
    T& push(T value) { return list_.append(std::move(value)); }
    T& pop() { return list_.removeHead(); }
    bool isEmpty() const { return list_.isEmpty(); }
    void clear() { list_.clear(); }

    auto begin() const { return list_.begin(); }
    auto end() const { return list_.end(); }

private:
    List<T> list_;
};

} // namespace orvo

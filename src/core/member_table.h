// The tables of functions at the head of the records that a development environment reads in place:
// lists, their nodes and stacks. The environment calls through them, as a compiler on 32-bit
// Windows calls a class's virtual members: the record in ECX, the arguments on the stack, which the
// callee takes off (thiscall). Both our compilers give a virtual destructor two entries, where such
// a host expects one, so these tables are written out by hand, on every platform alike.
#pragma once

#include "core/word.h"

#include <new>

namespace orvo {

// GCC would warn that the functions below are no members. To a host, they are.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"

template <class Result, class... Arguments>
using MemberFunction = Result(__attribute__((thiscall)) *)(Arguments...);

/// The first entry of every table: destroys the record, and frees it when bit 0 of `flags` is set.
template <class Record>
[[gnu::thiscall]] void destroyRecord(Record* record, Word flags) {
    record->~Record();
    if ((flags & 1) != 0) ::operator delete(record);
}

/// The table of a node or a stack, which holds the destructor alone.
template <class Record>
struct RecordTable {
    MemberFunction<void, Record*, Word> destroy;
};

template <class Record>
inline constexpr RecordTable<Record> kRecordTable{&destroyRecord<Record>};

template <class List>
[[gnu::thiscall]] Word countOf(const List* list) {
    return list->count();
}

template <class List, class T>
[[gnu::thiscall]] int containsOf(const List* list, const T& value) {
    return list->contains(value) ? 1 : 0;
}

#pragma GCC diagnostic pop

} // namespace orvo

// Holds the records that a development environment reads in place to the public header.

#include "devsupport/call_stack.h"

#include <cstddef>

// Both compilers lay out classes with a table pointer in one known way.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

#define SAME_SIZE(Class, Public) static_assert(sizeof(Class) == sizeof(Public))
// Compares place and size but not type, so a field exchanged for another kind of the same size
// still passes.
#define SAME_FIELD_AS(Class, field, Public, publicField)                     \
    static_assert(offsetof(Class, field) == offsetof(Public, publicField) && \
                  sizeof(Class::field) == sizeof(Public::publicField))
#define SAME_FIELD(Class, Public, field) SAME_FIELD_AS(Class, field, Public, field)

namespace orvo {

/// A friend of the classes that keep their fields private.
struct SharedLayouts {
    // The checks stand inside the struct because friendship reaches only its members. They are
    // settled at compile time, and no object is needed.
    SAME_SIZE(String, OrvoString);
    SAME_FIELD_AS(String, text_, OrvoString, text);
    SAME_FIELD_AS(String, length_, OrvoString, length);

    // Lists are checked field by field for String alone; the others count only as parts of the
    // payloads below.
    SAME_SIZE(ListNode<String>, OrvoStringListNode);
    SAME_FIELD(ListNode<String>, OrvoStringListNode, table);
    SAME_FIELD(ListNode<String>, OrvoStringListNode, value);
    SAME_FIELD(ListNode<String>, OrvoStringListNode, next);

    SAME_SIZE(List<String>, OrvoStringList);
    // Each field is named through the base that declares it, and its offset counts from the start
    // of that base. The result holds for List<String> as long as these bases begin where the list
    // does.
    SAME_FIELD_AS(Collection<String>, table_, OrvoStringList, table);
    SAME_FIELD_AS(Collection<String>, count_, OrvoStringList, count);
    SAME_FIELD_AS(ListCore<String>, scratch_, OrvoStringList, scratch);
    SAME_FIELD_AS(ListCore<String>, tail_, OrvoStringList, tail);

    SAME_SIZE(CallStack, OrvoCallStack);
    // Debugger::setBreakpoints gives the environment the way to this object, so its fields are
    // read without any call.
    SAME_FIELD_AS(CallStack, table_, OrvoCallStack, table);
    SAME_FIELD_AS(CallStack, list_, OrvoCallStack, list);
};

// The tables, in the order in which a host calls them.

SAME_SIZE(RecordTable<ListNode<String>>, OrvoStringListNodeTable);
SAME_FIELD(RecordTable<ListNode<String>>, OrvoStringListNodeTable, destroy);

// A slot added or dropped changes the size; two slots that trade places do not, and only the
// offsets show it.
SAME_SIZE(ListTable<String>, OrvoStringListTable);
SAME_FIELD(ListTable<String>, OrvoStringListTable, destroy);
SAME_FIELD(ListTable<String>, OrvoStringListTable, count);
SAME_FIELD(ListTable<String>, OrvoStringListTable, contains);

SAME_SIZE(RecordTable<CallStack>, OrvoCallStackTable);
SAME_FIELD(RecordTable<CallStack>, OrvoCallStackTable, destroy);

// The fields of each record below fill it, so its size fixes the place of the first.

SAME_SIZE(DebugDescriptor, OrvoDescriptor);
// `name` needs no line of its own: if it moved behind `kind`, the offset of `kind` would change
// and fail here.
SAME_FIELD(DebugDescriptor, OrvoDescriptor, kind);
SAME_FIELD(DebugDescriptor, OrvoDescriptor, payload);
SAME_FIELD(DebugDescriptor, OrvoDescriptor, word);

SAME_SIZE(TypeRecord, OrvoTypeRecord);
SAME_FIELD(TypeRecord, OrvoTypeRecord, type);
SAME_FIELD(TypeRecord, OrvoTypeRecord, word);

SAME_SIZE(IntPair, OrvoIntPair);
// Both fields have one size, so swapping them would pass the size check and fail only here.
SAME_FIELD(IntPair, OrvoIntPair, second);

SAME_SIZE(MemberTablePayload, OrvoMemberTablePayload);
SAME_FIELD(MemberTablePayload, OrvoMemberTablePayload, pairs);

// With a single field, the size is all there is to compare.
SAME_SIZE(MemberListPayload, OrvoMemberListPayload);

SAME_SIZE(DescriptorRefsPayload, OrvoDescriptorRefsPayload);
SAME_FIELD(DescriptorRefsPayload, OrvoDescriptorRefsPayload, second);
SAME_FIELD(DescriptorRefsPayload, OrvoDescriptorRefsPayload, items);

SAME_SIZE(NameListPayload, OrvoNameListPayload);
SAME_FIELD(NameListPayload, OrvoNameListPayload, names);

SAME_SIZE(ArrayPayload, OrvoArrayPayload);
SAME_FIELD(ArrayPayload, OrvoArrayPayload, element);

// Debugger::evaluate stores the address of such a record for the environment, with no conversion
// between the two types.
SAME_SIZE(ScopedName, OrvoScopedName);
SAME_FIELD(ScopedName, OrvoScopedName, type);
SAME_FIELD(ScopedName, OrvoScopedName, value);

SAME_SIZE(FrameVariable, OrvoFrameVariable);
SAME_FIELD(FrameVariable, OrvoFrameVariable, category);
SAME_FIELD(FrameVariable, OrvoFrameVariable, value);
// The type comes last here but before the value in ScopedName, so neither record can be read as
// the other.
SAME_FIELD(FrameVariable, OrvoFrameVariable, type);

SAME_SIZE(CallSite, OrvoCallSite);
SAME_FIELD(CallSite, OrvoCallSite, scope);

SAME_SIZE(CallStackEntry, OrvoCallStackEntry);
// The site lies inside the entry by value, so a change to CallSite also moves the variables behind
// it.
SAME_FIELD(CallStackEntry, OrvoCallStackEntry, site);
SAME_FIELD(CallStackEntry, OrvoCallStackEntry, variables);

} // namespace orvo

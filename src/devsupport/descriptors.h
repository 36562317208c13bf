// The types that a program describes to the debugger. A development environment reads these records
// in place: shared_layouts.cpp holds them to the public header.
#pragma once

#include "core/list.h"
#include "core/string.h"

#include <orvo/debugger.h>

namespace orvo {

/// The public header tells which payload each kind has.
enum class TypeKind : Word {
    Number = ORVO_KIND_NUMBER,
    Boolean = ORVO_KIND_BOOLEAN,
    String = ORVO_KIND_STRING,
    NameList = ORVO_KIND_NAME_LIST,
    DescriptorRefs = ORVO_KIND_DESCRIPTOR_REFS,
    MemberList = ORVO_KIND_MEMBER_LIST,
    MemberTable = ORVO_KIND_MEMBER_TABLE,
    SecondMemberTable = ORVO_KIND_SECOND_MEMBER_TABLE,
    Other = ORVO_KIND_OTHER,
    Reference = ORVO_KIND_REFERENCE,
    Opaque = ORVO_KIND_OPAQUE,
    Array = ORVO_KIND_ARRAY,
    None = ORVO_KIND_NONE,
};

struct DebugDescriptor {
    String name;
    TypeKind kind = TypeKind::None;
    /// Owned by the TypeTable.
    void* payload = nullptr;
    Word word = 0;

    bool operator==(const DebugDescriptor&) const = default;
};

/// One member of a type.
struct TypeRecord {
    String name;
    const DebugDescriptor* type = nullptr;
    Word word = 0;

    bool operator==(const TypeRecord&) const = default;
};

struct IntPair {
    Word first = 0;
    Word second = 0;

    bool operator==(const IntPair&) const = default;
};

struct MemberTablePayload {
    List<TypeRecord> members;
    List<IntPair> pairs;
};

struct MemberListPayload {
    List<TypeRecord> members;
};

struct DescriptorRefsPayload {
    const DebugDescriptor* first = nullptr;
    const DebugDescriptor* second = nullptr;
    List<Word> items;
};

struct NameListPayload {
    Word word = 0;
    List<String> names;
};

struct ArrayPayload {
    List<Word> dimensions;
    const DebugDescriptor* element = nullptr;
};

} // namespace orvo

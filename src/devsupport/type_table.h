#pragma once

#include "core/hash_table.h"
#include "devsupport/descriptors.h"

#include <deque>
#include <variant>

namespace orvo {

/// The types that one module has described. Descriptors and payloads never move or go away.
///
/// A description names other types, and finds null for one that has not been declared. Its details
/// go to the current type, and are dropped when that has no place for them.
class TypeTable {
public:
    const DebugDescriptor* findType(const char* name) { return descriptors_.find(name); }

    void declareBuiltInTypes();

    // These make the new type the current one.
    const DebugDescriptor& declareType(const char* name, std::int16_t code, Word word);
    void declareMemberList(const char* name);
    void declareNameList(const char* name, Word word);

    /// False when the type that it refers to has not been declared yet.
    bool declareReference(const char* name, std::int16_t code, const char* referredName);
    /// The word of a reference type that holds what it refers to. Null for any other name.
    Word* referredWord(const char* name);
    /// The declaration, such as "m(3)(4)", is also the type's name.
    void declareArray(const char* declaration, const char* elementName);

    void addMember(const char* name, const char* typeName, Word word);
    void addNameToCurrent(const char* name);
    void setDescriptorPair(const char* typeName, Word word);
    void setDescriptorFirst(const char* typeName);
    void setDescriptorSecond(const char* typeName);
    void addDescriptorItem(const char* typeName);

private:
    using Payload = std::variant<MemberTablePayload, MemberListPayload, DescriptorRefsPayload,
                                 NameListPayload, ArrayPayload, IntPair>;

    template <class T>
    const DebugDescriptor& declare(const char* name, TypeKind kind, T payload, Word word = 0);
    template <class T>
    const DebugDescriptor& declareCurrent(const char* name, TypeKind kind, T payload,
                                          Word word = 0);

    HashTable<DebugDescriptor> descriptors_;
    std::deque<Payload> payloads_;
    /// That of the current type; null when there is no such type, or it has none.
    Payload* current_ = nullptr;
};

/// How a development environment is to show a variable of that type, which may be null.
OrvoCategory typeCodeOf(const DebugDescriptor* type);

} // namespace orvo

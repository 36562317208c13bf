#include "devsupport/type_table.h"

#include <cstdlib>

namespace orvo {
namespace {

/// In the order of their categories.
constexpr std::array kNumberNames{"char", "uchar", "short", "ushort", "int",
                                  "uint", "long",  "ulong", "float",  "double"};

/// The codes of a type declaration are this table's indices.
constexpr std::array kKindsByCode{
    TypeKind::MemberTable, TypeKind::MemberTable, TypeKind::SecondMemberTable,
    TypeKind::Other,       TypeKind::Opaque,      TypeKind::DescriptorRefs};
constexpr std::int16_t kLastCodeWithMembers = 3;

/// "m(3)(4)" has the dimensions 3 and 4; "v()" and "v[10]" have none.
List<Word> parseArrayDims(const char* declaration) {
    List<Word> dimensions;
    const char* open = std::strpbrk(declaration, "([");
    if (!open || *open != '(' || open[1] == ')') return dimensions;
    while (*open != '\0') {
        const char* close = std::strchr(open + 1, ')');
        if (!close) break;
        dimensions.append(std::strtol(open + 1, nullptr, 10));
        open = close + 1;
    }
    return dimensions;
}

} // namespace

template <class T>
const DebugDescriptor& TypeTable::declare(const char* name, TypeKind kind, T payload, Word word) {
    T& kept = std::get<T>(payloads_.emplace_back(std::move(payload)));
    return descriptors_.insert({String(name), kind, &kept, word});
}

template <class T>
const DebugDescriptor& TypeTable::declareCurrent(const char* name, TypeKind kind, T payload,
                                                 Word word) {
    const DebugDescriptor& descriptor = declare(name, kind, std::move(payload), word);
    current_ = &payloads_.back();
    return descriptor;
}

void TypeTable::declareBuiltInTypes() {
    descriptors_.insert({String("void"), TypeKind::None});
    for (const char* name : kNumberNames)
        descriptors_.insert({String(name), TypeKind::Number});
    descriptors_.insert({String("boolean"), TypeKind::Boolean});
    descriptors_.insert({String("string"), TypeKind::String});
}

const DebugDescriptor& TypeTable::declareType(const char* name, std::int16_t code, Word word) {
    const bool isKnown = code >= 0 && code < std::ssize(kKindsByCode);
    const TypeKind kind = isKnown ? kKindsByCode[code] : TypeKind::Other;
    if (code <= kLastCodeWithMembers) return declareCurrent(name, kind, MemberTablePayload(), word);
    if (kind == TypeKind::DescriptorRefs)
        return declareCurrent(name, kind, DescriptorRefsPayload(), word);
    current_ = nullptr;
    return descriptors_.insert({String(name), kind, nullptr, word});
}

void TypeTable::declareMemberList(const char* name) {
    declareCurrent(name, TypeKind::MemberList, MemberListPayload());
}

void TypeTable::declareNameList(const char* name, Word word) {
    declareCurrent(name, TypeKind::NameList, NameListPayload{word, {}});
}

bool TypeTable::declareReference(const char* name, std::int16_t code, const char* referredName) {
    const DebugDescriptor* referred = findType(referredName);
    declare(name, TypeKind::Reference, IntPair{static_cast<Word>(code), wordOf(referred)});
    return referred != nullptr;
}

Word* TypeTable::referredWord(const char* name) {
    const DebugDescriptor* type = findType(name);
    if (!type || type->kind != TypeKind::Reference) return nullptr;
    return &static_cast<IntPair*>(type->payload)->second;
}

void TypeTable::declareArray(const char* declaration, const char* elementName) {
    declare(declaration, TypeKind::Array,
            ArrayPayload{parseArrayDims(declaration), findType(elementName)});
}

void TypeTable::addMember(const char* name, const char* typeName, Word word) {
    const TypeRecord member{String(name), findType(typeName), word};
    if (auto* table = std::get_if<MemberTablePayload>(current_)) table->members.append(member);
    if (auto* list = std::get_if<MemberListPayload>(current_)) list->members.append(member);
}

void TypeTable::addNameToCurrent(const char* name) {
    if (auto* list = std::get_if<NameListPayload>(current_)) list->names.append(String(name));
}

void TypeTable::setDescriptorPair(const char* typeName, Word word) {
    if (auto* table = std::get_if<MemberTablePayload>(current_))
        table->pairs.append({wordOf(findType(typeName)), word});
}

void TypeTable::setDescriptorFirst(const char* typeName) {
    if (auto* refs = std::get_if<DescriptorRefsPayload>(current_)) refs->first = findType(typeName);
}

void TypeTable::setDescriptorSecond(const char* typeName) {
    if (auto* refs = std::get_if<DescriptorRefsPayload>(current_))
        refs->second = findType(typeName);
}

void TypeTable::addDescriptorItem(const char* typeName) {
    if (auto* refs = std::get_if<DescriptorRefsPayload>(current_))
        refs->items.append(wordOf(findType(typeName)));
}

OrvoCategory typeCodeOf(const DebugDescriptor* type) {
    switch (type ? type->kind : TypeKind::None) {
    case TypeKind::Number: // only the built-in types are of this kind
        return static_cast<OrvoCategory>(
            std::find(kNumberNames.begin(), kNumberNames.end(), type->name.bytes()) -
            kNumberNames.begin());
    case TypeKind::Boolean: return ORVO_CATEGORY_BOOLEAN;
    case TypeKind::String: return ORVO_CATEGORY_STRING;
    case TypeKind::NameList: return ORVO_CATEGORY_NAME_LIST;
    default: return ORVO_CATEGORY_OTHER;
    }
}

} // namespace orvo

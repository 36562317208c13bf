// What the instructions on strings do, given the addresses of their variables.
#pragma once

#include "core/string.h"
#include "core/type_codes.h"
#include "machine/program/faults.h"

namespace orvo {

inline String& stringIn(const Byte* variable) {
    return required(load<String*>(variable));
}

/// The text of a character array, a string or a text pointer. Null for any other type.
inline const char* textOf(const Byte* variable, ConversionCode type) {
    switch (type) {
    case ConversionCode::CharArray: return asText(variable);
    case ConversionCode::String: return stringIn(variable).cText();
    case ConversionCode::TextPointer: {
        const char* text = load<const char*>(variable);
        return text ? text : "";
    }
    default: return nullptr;
    }
}

/// Copies a text into characters that have room for `room` bytes. One too long is cut, so that its
/// NUL fits too.
inline void storeCharacters(Address characters, const char* text, Word room) {
    const Word length = std::min<std::size_t>(std::strlen(text), room - 1);
    std::memmove(characters, text, length);
    characters[length] = '\0';
}

inline void assignText(Address destination, Address source, ConversionCode sourceType) {
    String& target = stringIn(destination);
    const char* text = textOf(source, sourceType);
    if (text && text != target.text()) target = text;
}

inline void appendText(Address destination, Address source, ConversionCode sourceType) {
    if (sourceType != ConversionCode::TextPointer)
        stringIn(destination) += textOf(source, sourceType);
}

// These take a string, an argument and a result. False means an index outside the text.

inline bool measureText(Address text, Address, Address length) {
    store(length, stringIn(text).length());
    return true;
}

inline bool findText(Address text, Address pattern, Address index) {
    store(index, stringIn(text).find(stringIn(pattern)));
    return true;
}

inline bool findChar(Address text, Address character, Address index) {
    store(index, stringIn(text).find(load<char>(character)));
    return true;
}

/// The NUL at the length can be read too.
inline bool getChar(Address text, Address index, Address character) {
    if (load<Word>(index) > stringIn(text).length()) return false;
    store(character, stringIn(text).cText()[load<Word>(index)]);
    return true;
}

} // namespace orvo

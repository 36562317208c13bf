#include "database/values.h"

#include "core/number_text.h"
#include "core/string.h"

#include <charconv>
#include <limits>

namespace orvo {

std::string parameterText(const Byte* variable, TypeCode type) {
    if (type != TypeCode::String) return numberText(variable, type);
    std::string literal = "\"";
    for (const char character : std::string_view(load<const String*>(variable)->cText()))
        literal.append(character == '"' || character == '\\' ? 2 : 1, character);
    return literal + '"';
}

void storeColumn(const std::string& text, Address variable, TypeCode type) {
    if (type == TypeCode::String) *load<String*>(variable) = text.c_str();
    visitNumber(type, [&]<class T>(T) {
        if constexpr (std::floating_point<T>) {
            parseNumber(text.c_str(), variable, type);
        } else {
            store(variable, static_cast<T>(leadingInteger(text)));
        }
    });
}

std::uint64_t takeDigits(std::string_view& text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    text.remove_prefix(end - text.data());
    return error == std::errc::result_out_of_range ? std::numeric_limits<std::uint64_t>::max()
                                                   : value;
}

Word leadingInteger(std::string_view text) {
    const bool isNegative = text.starts_with('-');
    if (isNegative || text.starts_with('+')) text.remove_prefix(1);
    const auto magnitude = static_cast<Word>(takeDigits(text));
    return isNegative ? 0 - magnitude : magnitude;
}

} // namespace orvo

#include "core/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ostream>

namespace orvo {
namespace {

constexpr int kSignificantDigits = 7;
constexpr int kStreamDigits = 6;

std::string formatted(double value, std::chars_format format, int precision) {
    char text[32];
    return {text, std::to_chars(text, std::end(text), value, format, precision).ptr};
}

std::string withoutTrailingZeros(std::string number) {
    if (number.find('.') != std::string::npos) number.erase(number.find_last_not_of('0') + 1);
    return number;
}

} // namespace

std::string floatingText(double value) {
    std::string rounded = formatted(value, std::chars_format::scientific, kSignificantDigits - 1);
    if (!std::isfinite(value)) return rounded;

    const std::size_t mark = rounded.find('e');
    const int digitsBeforePoint = std::stoi(rounded.substr(mark + 1)) + 1;
    if (digitsBeforePoint >= 0 && digitsBeforePoint <= kSignificantDigits) {
        const int decimals = kSignificantDigits - digitsBeforePoint;
        return withoutTrailingZeros(formatted(value, std::chars_format::fixed, decimals));
    }
    std::string exponent = rounded.substr(mark);
    if (exponent.size() == std::strlen("e+00")) exponent.insert(2, 1, '0');
    return withoutTrailingZeros(rounded.substr(0, mark)) + exponent;
}

std::string numberText(const Byte* variable, TypeCode type) {
    std::string text;
    visitNumber(type, [&]<class T>(T) {
        if constexpr (std::floating_point<T>) {
            text = floatingText(load<T>(variable));
        } else {
            text = std::to_string(load<T>(variable));
        }
    });
    return text;
}

void parseNumber(const char* text, Address variable, TypeCode type) {
    visitNumber(type, [&]<class T>(T) {
        if constexpr (std::floating_point<T>) {
            store(variable, static_cast<T>(std::strtod(text, nullptr)));
        } else if constexpr (std::signed_integral<T>) {
            store(variable, static_cast<T>(std::strtol(text, nullptr, 10)));
        } else {
            store(variable, static_cast<T>(std::strtoul(text, nullptr, 10)));
        }
    });
}

void writeNumber(std::ostream& stream, const Byte* variable, TypeCode type) {
    visitNumber(type, [&]<class T>(T) {
        if constexpr (std::floating_point<T>) {
            stream << formatted(load<T>(variable), std::chars_format::general, kStreamDigits);
        } else if constexpr (sizeof(T) == 1) {
            stream.put(load<char>(variable));
        } else {
            stream << std::to_string(load<T>(variable));
        }
    });
}

} // namespace orvo

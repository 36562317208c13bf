#include "machine/operators/compare_logic_enum_handler.h"

#include "machine/operators/text_rules.h"

namespace orvo {
namespace {

bool isEnumeration(ConversionCode type) {
    return type == ConversionCode::Enumeration || type == ConversionCode::EnumConstant;
}

bool isText(ConversionCode type) {
    return type >= ConversionCode::CharArray;
}

} // namespace

bool CompareLogicEnumHandler::matchExceptionCode(std::int32_t code, Byte mode,
                                                 const EnumValue& constant) const {
    const std::int32_t number =
        enumTypes_.valueAt(constant.second, static_cast<std::int32_t>(constant.first));
    return mode == 1 ? code >= number : mode == 2 ? code <= number : code == number;
}

std::partial_ordering CompareLogicEnumHandler::compare(const Byte* first, const Byte* second,
                                                       Conversion types) const {
    if (isEnumeration(types.first()) && isEnumeration(types.second())) {
        return enumValueOf(required(load<EnumValue*>(first))) <=>
               enumValueOf(required(load<EnumValue*>(second)));
    }
    if (types.first() == ConversionCode::TextPointer && types.second() == types.first())
        return load<Word>(first) <=> load<Word>(second);
    if (isText(types.first()) && isText(types.second()))
        return std::strcmp(textOf(first, types.first()), textOf(second, types.second())) <=> 0;
    return loadNumber<double>(first, types.first()) <=> loadNumber<double>(second, types.second());
}

} // namespace orvo

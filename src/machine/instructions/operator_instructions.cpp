// The typed operators, comparisons and enumerations. When both operands name the same variable,
// the order in which they are resolved decides which address register each one takes.

#include "machine/instructions/instruction.h"

#include "machine/operators/operator_rules.h"

#include <cmath>

namespace orvo {
namespace {

enum class Resolve { SourceFirst, DestinationFirst };

struct TypedOperands {
    Address destination;
    Address source;
    Conversion types;
};

TypedOperands readTypedOperands(OperandDecoder& code, ExecutionContext& context, Resolve order) {
    const auto [destination, source] = code.readTwoVariables();
    TypedOperands operands{nullptr, nullptr, code.read<Conversion>()};
    const Word sourceSize = operandSize(operands.types.second());
    if (order == Resolve::SourceFirst) operands.source = context.sourceAddress(source, sourceSize);

    operands.destination =
        context.destinationAddress(destination, operandSize(operands.types.first()));
    if (order != Resolve::SourceFirst) operands.source = context.sourceAddress(source, sourceSize);
    return operands;
}

template <class Rule>
void apply(Rule rule, const TypedOperands& operands, ExecutionContext& context) {
    const auto [destination, source, types] = operands;
    if (!applyRule(rule, destination, types.first(), source, types.second()))
        context.raise(ExceptionCode::DivisionByZero);
}

template <class Rule>
void operate(Rule rule, OperandDecoder& code, ExecutionContext& context,
             Resolve order = Resolve::SourceFirst) {
    apply(rule, readTypedOperands(code, context, order), context);
}

template <class Rule>
void operateOnTruths(Rule rule, OperandDecoder& code, ExecutionContext& context) {
    const auto [destination, source] = code.readTwoVariables();
    const auto right = context.loadSource<Byte>(source);
    applyRule(rule, context.destinationAddress(destination, 1), right);
}

void step(std::int32_t amount, OperandDecoder& code, ExecutionContext& context) {
    const Operand variable = code.readVariable();
    const auto type = code.read<TypeCode>();
    const auto add = ArithmeticAssignHandler::addAssign;
    if (type == TypeCode::Enumeration) {
        context.destinationObject<EnumValue>(variable).first += amount;
    } else if (type == TypeCode::Collection) {
        applyRule(add, wordAt(context.destinationAddress(variable, 3 * kWordSize), 2), amount);
    } else {
        const Address value = context.destinationAddress(variable, numberSize(type));
        visitNumber(type, [&]<class T>(T) {
            if constexpr (std::integral<T>) applyRule(add, value, static_cast<T>(amount));
        });
    }
}

void compare(bool (*holds)(std::partial_ordering), const CompareLogicEnumHandler& handler,
             OperandDecoder& code, ExecutionContext& context) {
    const auto [first, second, result] = code.readThreeVariables();
    const auto types = code.read<Conversion>();
    const Address left = context.destinationAddress(first, operandSize(types.first()));
    const Address right = context.sourceAddress(second, operandSize(types.second()));
    context.assign<Byte>(result, holds(handler.compare(left, right, types)));
}

} // namespace

INSTRUCTION(Opcode::Assign) {
    using enum ConversionCode;
    const TypedOperands operands = readTypedOperands(code, context, Resolve::SourceFirst);
    const auto [destination, source, types] = operands;
    if (types.first() == String) {
        assignText(destination, source, types.second());
    } else if (types.first() == CharArray && types.second() == String) {
        storeCharacters(destination, textOf(source, String), context.characterRoom(destination));
    } else if (types.first() == Enumeration && types.second() == Enumeration) {
        required(load<EnumValue*>(destination)).first = required(load<EnumValue*>(source)).first;
    } else {
        apply(CastModPowHandler::convertAssign, operands, context);
    }
}

INSTRUCTION(Opcode::Add) {
    const TypedOperands operands = readTypedOperands(code, context, Resolve::SourceFirst);
    const auto [destination, source, types] = operands;
    if (types.first() == ConversionCode::String)
        return appendText(destination, source, types.second());
    apply(ArithmeticAssignHandler::addAssign, operands, context);
}

INSTRUCTION(Opcode::Subtract) {
    operate(ArithmeticAssignHandler::subtractAssign, code, context);
}

INSTRUCTION(Opcode::Multiply) {
    operate(ArithmeticAssignHandler::multiplyAssign, code, context);
}

INSTRUCTION(Opcode::Divide) {
    operate(ArithmeticAssignHandler::divideAssign, code, context);
}

INSTRUCTION(Opcode::Remainder) {
    operate(CastModPowHandler::remainderAssign, code, context);
}

INSTRUCTION(Opcode::SetPowerBase) {
    const Operand base = code.readVariable();
    const ConversionCode type = code.read<Conversion>().first();
    context.powerBase =
        loadNumber<double>(context.destinationAddress(base, numberSize(type)), type);
}

INSTRUCTION(Opcode::Power) {
    const auto [result, exponent, types] =
        readTypedOperands(code, context, Resolve::DestinationFirst);
    if (numberSize(types.second()) == 0) return;
    const double power = std::pow(context.powerBase, loadNumber<double>(exponent, types.second()));
    const Address destination = result;
    visitNumber(types.first(), [&]<class T>(T) { store(destination, convertNumber<T>(power)); });
}

INSTRUCTION(Opcode::BitOr) {
    operate(BitwiseAssignHandler::orAssign, code, context);
}

INSTRUCTION(Opcode::BitAnd) {
    operate(BitwiseAssignHandler::andAssign, code, context);
}

INSTRUCTION(Opcode::BitXor) {
    operate(BitwiseAssignHandler::xorAssign, code, context);
}

INSTRUCTION(Opcode::ShiftLeft) {
    operate(ShiftAssignHandler::shiftLeftAssign, code, context, Resolve::DestinationFirst);
}

INSTRUCTION(Opcode::ShiftRight) {
    operate(ShiftAssignHandler::shiftRightAssign, code, context, Resolve::DestinationFirst);
}

INSTRUCTION(Opcode::Increment) {
    step(1, code, context);
}

INSTRUCTION(Opcode::Decrement) {
    step(-1, code, context);
}

INSTRUCTION(Opcode::Complement) {
    const auto [to, from] = code.readTwoVariables();
    const ConversionCode type = conversionCodeOf(code.read<TypeCode>());
    const Address destination = context.destinationAddress(to, numberSize(type));
    const Address source = context.sourceAddress(from, numberSize(type));
    applyRule(IncDecNotHandler::complement, destination, type, source, type);
}

INSTRUCTION(Opcode::LogicalNot) {
    operateOnTruths(LogicRules::logicalNot, code, context);
}

INSTRUCTION(Opcode::LogicalXor) {
    operateOnTruths(LogicRules::logicalXor, code, context);
}

INSTRUCTION(Opcode::LogicalOr) {
    operateOnTruths(LogicRules::logicalOr, code, context);
}

INSTRUCTION(Opcode::LogicalAnd) {
    operateOnTruths(LogicRules::logicalAnd, code, context);
}

INSTRUCTION(Opcode::Less) {
    compare([](auto order) { return order < 0; }, compareHandler_, code, context);
}

INSTRUCTION(Opcode::Greater) {
    compare([](auto order) { return order > 0; }, compareHandler_, code, context);
}

INSTRUCTION(Opcode::LessOrEqual) {
    compare([](auto order) { return order <= 0; }, compareHandler_, code, context);
}

INSTRUCTION(Opcode::GreaterOrEqual) {
    compare([](auto order) { return order >= 0; }, compareHandler_, code, context);
}

INSTRUCTION(Opcode::Equal) {
    compare([](auto order) { return order == 0; }, compareHandler_, code, context);
}

INSTRUCTION(Opcode::NotEqual) {
    compare([](auto order) { return order != 0; }, compareHandler_, code, context);
}

INSTRUCTION(Opcode::DefineEnum) {
    const auto type = code.read<Word>();
    const auto base = code.read<Word>();
    std::vector<std::int32_t> numbers;
    for (auto left = code.read<std::int32_t>(); left > 0; --left)
        numbers.push_back(code.read<std::int32_t>());
    compareHandler_.defineEnumType(type, base, numbers);
}

INSTRUCTION(Opcode::EnumNumber) {
    const auto [number, value] = code.readTwoVariables();
    context.assign(number, compareHandler_.enumValueOf(context.sourceObject<EnumValue>(value)));
}

} // namespace orvo

// The system group: texts, the console, files and the clock.

#include "machine/instructions/instruction.h"

#include "core/number_text.h"
#include "machine/operators/text_rules.h"
#include "platform/local_time.h"

#include <cstdio>
#include <iostream>

namespace orvo {
namespace {

/// As "Sat Dec  5 14:03:09 2026\n", in English whatever the locale.
std::string timeText(const std::tm& time) {
    constexpr std::size_t kNameLength = 3;
    const char* days = "SunMonTueWedThuFriSat";
    const char* months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    char text[80];
    std::snprintf(text, sizeof text, "%.3s %.3s %2d %02d:%02d:%02d %d\n",
                  days + kNameLength * time.tm_wday, months + kNameLength * time.tm_mon,
                  time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec, 1900 + time.tm_year);
    return text;
}

void printValue(const Byte* value, TypeCode type) {
    if (type == TypeCode::String) std::cout << stringIn(value).cText();
    writeNumber(std::cout, value, type);
}

void query(bool (*rule)(Address, Address, Address), Word argumentSize, Word resultSize,
           OperandDecoder& code, ExecutionContext& context) {
    const auto [first, second, third] = code.readThreeVariables();
    const Address text = context.destinationAddress(first, kWordSize);
    const Address argument = context.sourceAddress(second, argumentSize);
    if (!rule(text, argument, context.destinationAddress(third, resultSize)))
        context.raise(ExceptionCode::CollectionIndexOutOfRange);
}

} // namespace

// Some are defined in socket_instructions.cpp.
#define DECLARE_SYSTEM_OP(name, byte, operands, effect) INSTRUCTION(SystemOp::name);
ORVO_SYSTEM_OPS(DECLARE_SYSTEM_OP)

INSTRUCTION(SystemOp::FindText) {
    query(findText, kWordSize, kWordSize, code, context);
}

INSTRUCTION(SystemOp::FindChar) {
    query(findChar, 1, kWordSize, code, context);
}

INSTRUCTION(SystemOp::GetChar) {
    query(getChar, kWordSize, 1, code, context);
}

INSTRUCTION(SystemOp::SetChar) {
    const auto [variable, position, character] = code.readThreeVariables();
    auto& text = context.destinationObject<String>(variable);
    const auto index = context.loadSource<Word>(position);
    const auto value = context.loadSource<char>(character);
    if (index >= text.length()) return context.raise(ExceptionCode::CollectionIndexOutOfRange);
    text.at(index) = value;
}

INSTRUCTION(SystemOp::Substring) {
    const auto [to, from, position] = code.readThreeVariables();
    const Operand count = code.readVariable();
    auto& piece = context.destinationObject<String>(to);
    const String& text = context.sourceObject<String>(from);
    const auto start = context.loadSource<std::int32_t>(position);
    text.substring(piece, start, context.loadSource<std::int32_t>(count));
}

INSTRUCTION(SystemOp::ConvertText) {
    const auto [to, from] = code.readTwoVariables();
    const auto transfer = code.read<Transfer>();
    const Word size = numberSize(transfer.type());
    const bool parses = transfer.isOutput();
    const Address destination = context.destinationAddress(to, parses ? size : kWordSize);
    const Address source = context.sourceAddress(from, parses ? kWordSize : size);
    if (size == 0) return;
    if (parses) return parseNumber(stringIn(source).cText(), destination, transfer.type());
    stringIn(destination) = numberText(source, transfer.type()).c_str();
}

INSTRUCTION(SystemOp::Length) {
    const auto [length, text] = code.readTwoVariables();
    context.assign(length, context.sourceObject<String>(text).length());
}

INSTRUCTION(SystemOp::Console) {
    const Operand variable = code.readVariable();
    const auto transfer = code.read<Transfer>();
    const Address value = context.destinationAddress(variable, variableSize(transfer));
    if (transfer.type() == TypeCode::String) stringIn(value); // refuses a null one
    if (debugger_.consoleTransfer(value, transfer)) return;
    if (transfer.isOutput()) return printValue(value, transfer.type());

    std::cout.flush(); // the prompt
    if (!consoleWorkers_.start({transfer.type(), value, threadManager_.current().id,
                                threadManager_.workerReports()})) {
        return context.raise(ExceptionCode::UnableToCreateSystemThread);
    }
    threadManager_.suspendCurrent(ThreadState::Waiting);
}

INSTRUCTION(SystemOp::FlushConsole) {
    if (code.read<Byte>() != 0) std::cout.flush();
}

INSTRUCTION(SystemOp::OpenFile) {
    const auto [name, handle, mode] = code.readThreeVariables();
    const String& path = context.destinationObject<String>(name);
    const Address handleVariable = context.sourceAddress(handle, kWordSize);
    auto modeVariable = context.share(context.sourceAddress(mode, 1));
    raiseIfFailed(context, fileTable_.openFile(path, handleVariable, std::move(modeVariable)));
}

INSTRUCTION(SystemOp::CloseFile) {
    raiseIfFailed(context,
                  fileTable_.closeFile(context.loadDestination<Word>(code.readVariable())));
}

INSTRUCTION(SystemOp::SeekFile) {
    const auto [file, position, mode] = code.readThreeVariables();
    const auto handle = context.loadDestination<Word>(file);
    const Address positionVariable = context.sourceAddress(position, kWordSize);
    fileTable_.seekOrTellFile(handle, positionVariable, context.loadSource<Word>(mode));
}

INSTRUCTION(SystemOp::TransferFile) {
    const auto [file, variable] = code.readTwoVariables();
    const auto transfer = code.read<Transfer>();
    const auto handle = context.loadDestination<Word>(file);
    const Address value = context.sourceAddress(variable, variableSize(transfer));
    raiseIfFailed(context, fileTable_.transferFileValue(handle, value, transfer));
}

INSTRUCTION(SystemOp::Time) {
    context.assign(code.readVariable(), static_cast<Word>(std::time(nullptr)));
}

INSTRUCTION(SystemOp::TimeText) {
    context.destinationObject<String>(code.readVariable()) =
        timeText(platform::localTime()).c_str();
}

INSTRUCTION(SystemOp::TimeParts) {
    const std::tm now = platform::localTime();
    const std::array parts{now.tm_sec,  now.tm_min,  now.tm_hour, now.tm_mon,  now.tm_year,
                           now.tm_wday, now.tm_mday, now.tm_yday, now.tm_isdst};
    const Address record =
        context.destinationAddress(code.readVariable(), kWordSize + sizeof parts);
    store(wordAt(record, 1), parts);
}

INSTRUCTION(Opcode::System) {
    DISPATCH(SystemOp, ORVO_SYSTEM_OPS, code.read<Byte>())
}

} // namespace orvo

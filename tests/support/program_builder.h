// Assembles `ovx` programs. A program written with it reads like a listing:
//
//     p(LoadConstant, f(0), Int, 3);
//     p.label("again");
//     p(Console, f(0), out(Int));
//     p(Decrement, f(0), Int);
//     p(JumpIfTrue, f(0), "again");
//
// Operands are checked and encoded by the opcode list. A text where a number belongs is a label.
#pragma once

#include "core/type_codes.h"
#include "machine/program/opcodes.h"
#include "machine/program/operand_decoder.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace orvo::listing {

using enum DatabaseOp;
using enum Opcode;
using enum SystemOp;
using enum GuiOp;
using enum DebugOp;
using enum TypeCode;

struct Variable {
    Word word;

    /// The variable that lies `bytes` further on.
    constexpr Variable operator+(Word bytes) const { return {word + bytes}; }
};

/// A variable of the current frame.
constexpr Variable f(Word offset) {
    return {offset};
}

/// A variable counted from the start of the memory block.
constexpr Variable absolute(Word offset) {
    return {kAbsoluteOperands + offset};
}

/// The type byte of an output.
constexpr int out(TypeCode type) {
    return 0x80 | static_cast<int>(type);
}

/// The conversion byte for two types, each in either numbering.
template <class First, class Second>
constexpr int types(First first, Second second) {
    const auto half = []<class Code>(Code code) {
        if constexpr (std::same_as<Code, TypeCode>) {
            return static_cast<int>(conversionCodeOf(code));
        } else {
            return static_cast<int>(code);
        }
    };
    return half(first) << 4 | half(second);
}

constexpr int both(auto type) {
    return types(type, type);
}

/// One operand as it was written.
struct Argument {
    Argument(Variable variable) : number(variable.word), isVariable(true) {}
    Argument(const char* name) : text(name), isText(true) {}
    Argument(std::string name) : text(std::move(name)), isText(true) {}

    template <class T>
    requires std::is_arithmetic_v<T> Argument(T value)
        : number(static_cast<double>(value)), size(sizeof value) {}

    template <class T>
    requires std::is_enum_v<T> Argument(T value)
        : Argument(static_cast<std::underlying_type_t<T>>(value)) {}

    double number = 0;
    /// The width it has where the opcode list gives none: that of its C++ type.
    Word size = kWordSize;
    std::string text;
    bool isVariable = false;
    bool isText = false;
};

/// An instruction's leading bytes, and the operands that the opcode list gives it.
struct Encoding {
    std::vector<Byte> bytes;
    const char* operands;
};

Encoding encodingOf(Opcode operation);
Encoding encodingOf(DatabaseOp operation);
Encoding encodingOf(SystemOp operation);
Encoding encodingOf(GuiOp operation);
Encoding encodingOf(DebugOp operation);

class Program {
public:
    using Code = std::function<void()>;

    /// The room that `main` keeps for its variables: f(0) to f(124).
    static constexpr Word kMainFrame = 128;

    // Instructions, labels and variables

    template <class Operation, class... Operands>
    void operator()(Operation operation, Operands... operands) {
        emit(encodingOf(operation), {Argument(operands)...});
    }

    void raw(std::initializer_list<Byte> bytes) { code_.insert(code_.end(), bytes); }
    void label(const std::string& name);
    /// A label that nothing else uses.
    std::string newLabel() { return "#" + std::to_string(labelCount_++); }
    /// An entry begins here.
    void entry(const std::string& name);

    Variable global(Word size = kWordSize);
    /// A global that `startUp` fills with a label's offset.
    Variable offsetOf(const std::string& name);
    /// A global that `startUp` fills with a number, or with a string.
    Variable constant(TypeCode type, double value);
    Variable constant(const std::string& value);
    Variable constant(int value) { return constant(Int, value); }

    // The shapes that a compiler puts instructions together in

    /// The code that every program begins with. The entries run between its two halves.
    void startUp(const Code& setUp = {}, const Code& tearDown = {}, Word frameSize = 0);
    /// The entry "main", which runs `body` as a function, so that it can catch exceptions.
    void main(const Code& body);
    /// A function, which may stand anywhere: the code around it jumps over it.
    void function(const std::string& name, const Code& body, Opcode end = Return);
    static std::string landingOf(const std::string& function) { return function + ".landing"; }
    /// In `arguments`, destinations lie in the new frame and sources in the caller's.
    void call(const std::string& name, Word frameSize = 0, const Code& arguments = {});
    /// `handler` runs with the exception ended. It may go on with Retry or Resume.
    void tryCatch(const Code& body, const Code& handler);
    /// `tidy` runs whether or not `body` raises, and an exception is passed on.
    void cleanUp(const Code& body, const Code& tidy);
    /// Runs `body` for `counter` = `from` up to, but not including, the int in `limit`.
    void countUp(Variable counter, int from, Variable limit, const Code& body);
    /// Runs `body` when the comparison of two ints holds.
    void when(Opcode comparison, Variable left, Variable right, const Code& body);

    /// Stores a number without declaring it.
    void set(Variable variable, double value, TypeCode type = Int);
    void print(const std::string& text);
    /// Prints a value and a blank.
    void show(Variable variable, TypeCode type = Int);
    void raise(int exception);

    /// Starts a thread that runs `body`, and puts its handle into the 16 bytes of `handle`.
    void startThread(Variable handle, const Code& body);
    /// The body of a thread that handles messages for ever.
    void serveMessages();
    /// Sends `size` bytes at `data`, the top of the frame, and a reference. Waits for the reply.
    void send(const std::string& handler, Variable handle, Variable data, Word size,
              Variable argument);
    void callEntry(Variable instance, const std::string& name,
                   std::initializer_list<Variable> arguments = {});
    /// Passes each variable as a block of that size; a negative size marks the result.
    void callRemote(Variable instance, const std::string& name,
                    const std::vector<std::pair<Variable, int>>& blocks = {},
                    const std::vector<int>& itemOffsets = {});
    /// Moves the thread. `arrival` runs between the two instructions that restore it over there.
    void travel(const std::string& address, const Code& arrival = {},
                const std::string& landing = landingOf("main"));
    /// In an arrival: copies the next block to its variable, through the slot `temporary`.
    void restoreBlock(Variable block, Word size, Variable temporary);

    // The file

    std::vector<Byte> bytes() const;
    /// Where a label lies in the file.
    Word offsetInFile(const std::string& name) const { return headerSize() + labels_.at(name); }
    /// Returns `path`.
    std::string save(const std::string& path) const;

private:
    void emit(const Encoding& encoding, const std::vector<Argument>& operands);
    void emitOperand(char kind, const Argument& operand);
    Word headerSize() const;
    /// Appends what `startUp` runs first, which is only known once the rest is written.
    void finish();

    std::vector<Byte> code_;
    std::map<std::string, Word> labels_;
    std::vector<std::pair<Word, std::string>> labelUses_;
    std::vector<std::string> entries_;
    std::map<std::string, Variable> sharedGlobals_;
    std::vector<std::function<void(Program&)>> initializers_;
    Word globalSize_ = 0;
    Word labelCount_ = 0;
    Word frameSize_ = 0;
};

} // namespace orvo::listing

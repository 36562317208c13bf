#pragma once

#include "machine/program/code_image.h"

#include <array>

namespace orvo {

/// Operand words from here on count from the start of the memory block, whatever frame is current.
constexpr Word kAbsoluteOperands = 0x100000;
/// Operand words from here on count from the start of the globals.
constexpr Word kGlobalOperands = 0x200000;

/// A decoded variable operand. An offset at or above the frame-area limit names a global.
struct Operand {
    Word offset = 0;
    bool isAbsolute = false;
};

/// Reads the operands of one instruction.
class OperandDecoder {
public:
    OperandDecoder(CodeImage& image, Word frameAreaLimit)
        : image_(image), frameAreaLimit_(frameAreaLimit) {}

    template <class T>
    T read() {
        return image_.read<T>();
    }

    Word readTarget() { return read<Word>(); }
    std::string readText() { return image_.readEscapedText(); }

    /// Reads a target, and jumps there if the condition holds.
    void jumpIf(bool condition) {
        const Word target = readTarget();
        if (condition) image_.jumpTo(target);
    }

    Operand readVariable() {
        const auto word = read<Word>();
        if (word >= kAbsoluteOperands && word < kGlobalOperands)
            return {word - kAbsoluteOperands, true};
        return frameOrGlobal(word);
    }

    std::array<Operand, 2> readTwoVariables() { return {readVariable(), readVariable()}; }

    /// The third has no absolute form.
    std::array<Operand, 3> readThreeVariables() {
        return {readVariable(), readVariable(), frameOrGlobal(read<Word>())};
    }

    /// The variable of a call, where 0 counts as 1: an address register cannot be keyed by 0.
    Operand readCallee() {
        Operand callee = readVariable();
        if (callee.offset == 0) callee.offset = 1;
        return callee;
    }

private:
    Operand frameOrGlobal(Word word) const {
        return {word >= kGlobalOperands ? word - kGlobalOperands + frameAreaLimit_ : word};
    }

    CodeImage& image_;
    Word frameAreaLimit_;
};

} // namespace orvo

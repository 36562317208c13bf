#pragma once

#include "core/block.h"
#include "machine/program/faults.h"
#include "machine/program/run_result.h"

#include <span>
#include <string>
#include <utility>

namespace orvo {

/// A program file in memory, with a read cursor. Copies share the bytes and move on their own.
/// Positions are offsets from the start of the file. Reading or jumping past its end is corrupt.
class CodeImage {
public:
    /// Ok, CannotOpen or CannotRead.
    RunResult readFile(const char* path);
    /// Takes a zeroed buffer of `paddedSize(length)` bytes that begins with the program.
    void attach(OwnedBlock buffer, Word length);
    /// The same for a program that came over the network.
    void attachReceived(OwnedBlock buffer, Word length);

    std::span<const Byte> program() const { return {base_, length_}; }
    /// How many bytes a travelling thread takes along: a file, or all of a received buffer.
    Word size() const { return size_; }

    std::span<const Byte> readBytes(Word count) {
        if (length_ - cursor_ < count) failCorrupt();
        return {base_ + std::exchange(cursor_, cursor_ + count), count};
    }

    template <class T>
    T read() {
        return load<T>(readBytes(sizeof(T)).data());
    }

    Byte readOpcode() {
        instructionStart_ = cursor_;
        return read<Byte>();
    }

    /// Text up to a NUL or line feed, with the escapes \n, \r and \t.
    std::string readEscapedText();
    /// Text up to `end`, which is consumed.
    std::string readUpTo(char end);

    Word cursor() const { return cursor_; }
    Word instructionStart() const { return instructionStart_; }

    void jumpTo(Word offset) {
        if (offset >= length_) failCorrupt();
        cursor_ = offset;
    }

    /// Unlike a jump this may be the very end, where only the next read fails.
    void setCursor(Word position) {
        if (position > length_) failCorrupt();
        cursor_ = position;
    }

    /// For instructions that ran without being read: the last of them began at `lastInstruction`.
    void continueAt(Word position, Word lastInstruction) {
        cursor_ = position;
        instructionStart_ = lastInstruction;
    }

    void markPosition() { mark_ = cursor_; }
    bool hasMark() const { return mark_ != kNoMark; }
    void returnToMark() { jumpTo(mark_); }

private:
    static constexpr Word kNoMark = ~Word{0};

    std::shared_ptr<const Byte[]> buffer_;
    const Byte* base_ = nullptr;
    Word length_ = 0;
    Word size_ = 0;
    Word cursor_ = 0;
    Word mark_ = kNoMark;
    Word instructionStart_ = 0;
};

} // namespace orvo

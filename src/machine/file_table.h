#pragma once

#include "core/exception_codes.h"
#include "core/string.h"
#include "core/type_codes.h"

#include <fstream>
#include <memory>
#include <optional>
#include <unordered_map>

namespace orvo {

/// The files that a program has open. Values move to and from them as text. Each operation gives
/// the exception that it ends with, if any, and does nothing for a handle that is not open.
class FileTable {
public:
    using Outcome = std::optional<ExceptionCode>;

    /// The bits of the mode variable. The table keeps kAtEnd up to date.
    static constexpr Byte kRead = 1;
    static constexpr Byte kWrite = 2;
    static constexpr Byte kTruncate = 4;
    static constexpr Byte kAppend = 8;
    static constexpr Byte kBinary = 16;
    static constexpr Byte kAtEnd = 128;

    /// The bits of a seek's mode.
    static constexpr Word kReadPosition = 1;
    static constexpr Word kTell = 2;
    static constexpr Word kFromCurrent = 0x20;
    static constexpr Word kFromStart = 0x40;
    static constexpr Word kFromEnd = 0x60;

    /// Uses up a handle, and stores it, even when the file does not open.
    Outcome openFile(const String& name, Address handle, std::shared_ptr<Byte> mode);
    Outcome closeFile(Word handle);
    void seekOrTellFile(Word handle, Address position, Word mode);
    Outcome transferFileValue(Word handle, Address value, Transfer transfer);

private:
    struct OpenFile {
        std::fstream stream;
        std::shared_ptr<Byte> status;
    };

    static Outcome write(OpenFile& file, const Byte* value, TypeCode type);
    static Outcome read(OpenFile& file, Address value, TypeCode type);

    std::unordered_map<Word, OpenFile> files_;
    Word nextHandle_ = 5;
};

} // namespace orvo

#include "machine/file_table.h"

#include "core/number_text.h"
#include "machine/operators/text_rules.h"
#include "platform/files.h"

namespace orvo {
namespace {

constexpr std::streamsize kLineBufferSize = 1024;

void open(std::fstream& stream, const char* name, Byte mode) {
    const auto has = [mode](Byte bit) { return (mode & bit) != 0; };
    std::ios::openmode flags{};
    if (has(FileTable::kRead)) flags |= std::ios::in;
    if (has(FileTable::kBinary)) flags |= std::ios::binary;
    // Appending is writing, whether or not the file is read too.
    if (has(FileTable::kWrite) || has(FileTable::kAppend)) {
        flags |= std::ios::out;
        // The streams cannot set a new file's permissions, nor create one for reading and writing.
        platform::createMissingFile(name);
        if (has(FileTable::kAppend)) {
            flags |= std::ios::app;
            // No mode of theirs both truncates and appends.
            if (has(FileTable::kTruncate)) std::ofstream{name};
        } else if (has(FileTable::kTruncate)) {
            flags |= std::ios::trunc;
        }
    }
    stream.imbue(std::locale::classic());
    stream.open(name, flags);
}

std::ios::seekdir originOf(Word origin) {
    if (origin == FileTable::kFromStart) return std::ios::beg;
    return origin == FileTable::kFromEnd ? std::ios::end : std::ios::cur;
}

} // namespace

FileTable::Outcome FileTable::openFile(const String& name, Address handle,
                                       std::shared_ptr<Byte> mode) {
    store(handle, nextHandle_);
    OpenFile& file = files_[nextHandle_++];
    file.status = std::move(mode);
    open(file.stream, name.cText(), *file.status);
    return file.stream.good() ? Outcome() : ExceptionCode::OpenFailure;
}

FileTable::Outcome FileTable::closeFile(Word handle) {
    const auto file = files_.extract(handle);
    if (!file || !file.mapped().stream.is_open()) return {};
    return file.mapped().stream.rdbuf()->close() ? Outcome() : ExceptionCode::WriteFailure;
}

void FileTable::seekOrTellFile(Word handle, Address position, Word mode) {
    const auto found = files_.find(handle);
    if (found == files_.end()) return;
    auto& [stream, status] = found->second;

    // A file has one position for reading and writing. Its buffer tells it even at the end.
    if ((mode & kTell) != 0) {
        store(position, static_cast<std::int32_t>(stream.rdbuf()->pubseekoff(0, std::ios::cur)));
        return;
    }
    if (const Word origin = mode & kFromEnd; origin != 0 && stream.is_open()) {
        stream.clear();
        stream.seekg(load<std::int32_t>(position), originOf(origin));
    }
    if ((mode & kReadPosition) != 0) {
        if (stream.good()) stream.peek();
        *status = stream.eof() ? *status | kAtEnd : *status & ~kAtEnd;
    }
}

FileTable::Outcome FileTable::transferFileValue(Word handle, Address value, Transfer transfer) {
    const auto file = files_.find(handle);
    if (file == files_.end()) return {};
    return transfer.isOutput() ? write(file->second, value, transfer.type())
                               : read(file->second, value, transfer.type());
}

FileTable::Outcome FileTable::write(OpenFile& file, const Byte* value, TypeCode type) {
    // A stream that has read up to its end would drop the value.
    if (file.stream.eof() && !file.stream.bad()) file.stream.clear();
    if (type == TypeCode::String) {
        file.stream << stringIn(value).bytes();
    } else {
        writeNumber(file.stream, value, type == TypeCode::RawByte ? TypeCode::Char : type);
    }
    return file.stream.fail() ? ExceptionCode::WriteFailure : Outcome();
}

FileTable::Outcome FileTable::read(OpenFile& file, Address value, TypeCode type) {
    std::fstream& stream = file.stream;
    if (stream.eof()) return ExceptionCode::InputPassedEOF;
    if (!stream.is_open()) return ExceptionCode::ReadFailure;

    if (type == TypeCode::String) {
        char line[kLineBufferSize] = "";
        stream.getline(line, kLineBufferSize);
        stringIn(value) = line;
    } else if (type == TypeCode::WhiteSpace) {
        stream >> std::ws;
    }
    visitNumber(type, [&]<class T>(T) {
        // A char is written as a character, but read as a number.
        std::conditional_t<sizeof(T) == 1, std::int16_t, T> number{};
        if (stream >> number) store(value, static_cast<T>(number));
    });

    if (stream.eof() && (*file.status & kAtEnd) == 0) {
        *file.status |= kAtEnd;
        return {};
    }
    return stream.fail() ? ExceptionCode::ReadFailure : Outcome();
}

} // namespace orvo

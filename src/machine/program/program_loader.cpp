#include "machine/program/program_loader.h"

#include <iostream>

namespace orvo {
namespace {

constexpr std::uint16_t kVersionWord = 0x8000;
constexpr Word kEntryTableStart = 16;
constexpr char kEntryTableMark = '"';

/// The host's vector begins with its own name, the file and the entry.
constexpr Word kFirstArgumentIndex = 3;

void readEntryTable(CodeImage& image, EntryPointList& entries) {
    // A name's first character may be anything but the mark, even the blank that ends a name.
    for (char first = image.read<char>(); first != kEntryTableMark; first = image.read<char>()) {
        const std::string name = first + image.readUpTo(' ');
        entries.append({String(name.c_str()), image.read<Word>()});
        image.read<Word>(); // a second value, which nothing uses
    }
}

} // namespace

const EntryRecord* findEntry(const EntryPointList& entries, const char* name) {
    for (const EntryRecord& entry : entries) {
        if (std::strcmp(entry.name.cText(), name) == 0) return &entry;
    }
    return nullptr;
}

RunResult ProgramLoader::readProgramHeader(CodeImage& image, EntryPointList& entries) try {
    if (image.read<std::uint16_t>() != kVersionWord) {
        std::cerr << "Incompatable ovx. Please rebuild the application.\n";
        return RunResult::Incompatible;
    }
    image.jumpTo(kEntryTableStart);
    if (image.read<char>() != kEntryTableMark) failCorrupt();
    readEntryTable(image, entries);
    if (entries.isEmpty()) {
        std::cerr << "No entry points found.\n";
        return RunResult::NoEntryPoints;
    }
    return RunResult::Ok;
} catch (const CorruptProgram&) {
    return reportCorruptProgram();
}

void ProgramLoader::skipProgramHeader(CodeImage& image) {
    EntryPointList entries;
    image.jumpTo(kEntryTableStart + sizeof kEntryTableMark);
    readEntryTable(image, entries);
}

RunResult ProgramLoader::selectEntryPoint(CodeImage& image, const char* name, Word& codeOffset) {
    EntryPointList entries;
    if (const RunResult result = readProgramHeader(image, entries); result != RunResult::Ok)
        return result;

    const EntryRecord* selected = name && *name ? findEntry(entries, name) : &entries.head();
    if (!selected) {
        std::cerr << "The entry points are: " << std::endl;
        for (const EntryRecord& entry : entries)
            std::cout << entry.name.cText() << std::endl;
        return RunResult::Incompatible;
    }
    codeOffset = selected->codeOffset;
    return RunResult::Ok;
}

void ProgramLoader::setArguments(const char* const* vector, const char* text) {
    argumentVector_ = vector;
    argumentText_ = text;
    startedWithArguments = true;
}

const char* ProgramLoader::argument(Word number) const {
    if (number == 0) return argumentText_ ? argumentText_ : "";
    for (Word index = 0; argumentVector_ && argumentVector_[index]; ++index) {
        if (index >= kFirstArgumentIndex && index - kFirstArgumentIndex == number - 1)
            return argumentVector_[index];
    }
    return "";
}

RunResult reportCorruptProgram() {
    std::cerr << "Corrupted object file.\n";
    return RunResult::Corrupt;
}

} // namespace orvo

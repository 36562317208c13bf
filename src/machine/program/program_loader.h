#pragma once

#include "core/list.h"
#include "core/string.h"
#include "machine/program/code_image.h"

namespace orvo {

struct EntryRecord {
    String name;
    Word codeOffset = 0;

    /// Names the entry alone.
    bool operator==(const EntryRecord& other) const { return name == other.name; }
};

using EntryPointList = List<EntryRecord>;

/// Null when the list has no entry of that name.
const EntryRecord* findEntry(const EntryPointList& entries, const char* name);

/// Reads program headers, and keeps the arguments that the host gave the run. Whatever it refuses
/// it explains on the standard error stream.
class ProgramLoader {
public:
    /// Reads the version word and the entry table, and leaves the cursor on the start-up code.
    static RunResult readProgramHeader(CodeImage& image, EntryPointList& entries);
    /// Only moves the cursor there, in a program that another machine has already accepted.
    static void skipProgramHeader(CodeImage& image);

    /// Reads the header and finds the entry of that name; the empty name finds the first.
    static RunResult selectEntryPoint(CodeImage& image, const char* name, Word& codeOffset);

    /// Both stay the host's.
    void setArguments(const char* const* vector, const char* text);

    /// Argument 0 is the whole text. One that was not given is empty.
    const char* argument(Word number) const;

    bool startedWithArguments = false;

private:
    const char* const* argumentVector_ = nullptr;
    const char* argumentText_ = nullptr;
};

/// Says that the file is corrupted, and returns the result for that.
RunResult reportCorruptProgram();

} // namespace orvo

// A program's header and entry table, from a file or from a service host.

#include "fuzz/scripted_peer.h"
#include "fuzz/targets.h"
#include "machine/program/program_loader.h"
#include "net/download.h"

namespace orvo::fuzz {
namespace {

CodeImage imageOf(std::string_view file) {
    // Without the usual padding, so that a read behind the end is seen.
    OwnedBlock buffer(allocateBlock(file.size()));
    file.copy(asText(buffer.get()), file.size());
    CodeImage image;
    image.attach(std::move(buffer), file.size());
    return image;
}

RunResult readHeader(CodeImage image) {
    EntryPointList entries;
    return ProgramLoader::readProgramHeader(image, entries);
}

/// Where a traveller's start-up code would begin.
std::optional<Word> skipHeader(CodeImage image) try {
    ProgramLoader::skipProgramHeader(image);
    return image.cursor();
} catch (const CorruptProgram&) {
    return std::nullopt;
}

} // namespace

/// The input is the file.
void programHeader(std::string_view input) {
    CodeImage image = imageOf(input);
    const auto start = skipHeader(image);
    Word offset = 0;
    CodeImage selecting = image;
    const RunResult selection = ProgramLoader::selectEntryPoint(selecting, "main", offset);

    EntryPointList entries;
    const RunResult result = ProgramLoader::readProgramHeader(image, entries);
    if (result != RunResult::Ok) return REQUIRE(selection == result);

    REQUIRE(start == image.cursor());
    const EntryRecord* entry = findEntry(entries, "main");
    REQUIRE(selection == (entry ? RunResult::Ok : RunResult::Incompatible));
    REQUIRE(!entry || entry->codeOffset == offset);
    REQUIRE(readHeader(imageOf(input.substr(0, *start))) == RunResult::Ok);
    REQUIRE(readHeader(imageOf(input.substr(0, *start - 1))) == RunResult::Corrupt);
}

/// The module's name, then the host's packets.
void downloadReply(std::string_view input) {
    const std::string name = takePiece(input);
    const ScriptedPeer host(packetsOf(input));
    ReceivedImage received;
    const auto failure = download(name, received);
    // No name makes a second request.
    for (const std::string& line : host.heard())
        REQUIRE(line.find('\n') == line.size() - 1 && line.size() < kReplyCapacity);
    if (failure) return;

    // A module that travels on takes its padding along.
    CodeImage image;
    image.attachReceived(std::move(received.buffer), received.length);
    const std::string_view buffer(asText(image.program().data()), image.size());
    REQUIRE(host.said().ends_with(buffer.substr(0, received.length)));
    REQUIRE(buffer.find_first_not_of('\0', received.length) == std::string_view::npos);
    readHeader(image);
}

} // namespace orvo::fuzz

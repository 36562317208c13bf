// What each variant's file exports, read from its own export table.

#include "support/harness.h"

#include <set>

namespace orvo::listing {
namespace {

using Names = std::set<std::string>;

const Names kOfEveryVariant{"DatabaseProxyServer", "RemoteCallEndCleanup", "TravelRemoteCommand",
                            "lineRemoteCall"};
const Names kOfRelease{"lineExecute", "lineArgExecute"};
const Names kOfDebugging{"initializeIDEconnector", "IDEsetBreakPoints", "IDEsetInstaneValue",
                         "IDEexecute"};

const std::map<std::string, Names> kVariants{
    {"release", kOfRelease},
    {"debug", kOfDebugging},
#ifdef HAS_DIRECT_BACK_END
    {"release-db", kOfRelease},
    {"debug-db", kOfDebugging},
#endif
};

/// The field at an offset of a file.
template <class T = Word>
T field(const std::string& file, Word offset) {
    return load<T>(file.substr(offset, sizeof(T)).data());
}

/// The dynamic symbols that an ELF file defines.
Names exportsOfElf(const std::string& file) {
    constexpr Word kSectionSize = 40;
    constexpr Word kSymbolSize = 16;
    constexpr Word kDynamicSymbols = 11;
    const Word sections = field(file, 32);
    Word table = sections;
    while (field(file, table + 4) != kDynamicSymbols)
        table += kSectionSize;
    const Word texts = field(file, sections + field(file, table + 24) * kSectionSize + 16);
    const Word first = field(file, table + 16);

    Names names;
    for (Word symbol = first; symbol < first + field(file, table + 20); symbol += kSymbolSize) {
        const bool isDefined = field<std::uint16_t>(file, symbol + 14) != 0;
        if (isDefined) names.insert(&file.at(texts + field(file, symbol)));
    }
    return names;
}

/// The names in a DLL's export directory.
Names exportsOfDll(const std::string& file) {
    constexpr Word kSectionSize = 40;
    const Word header = field(file, 60);
    const auto offsetOf = [&](Word address) {
        Word section = header + 24 + field<std::uint16_t>(file, header + 20);
        while (address - field(file, section + 12) >= field(file, section + 8))
            section += kSectionSize;
        return address - field(file, section + 12) + field(file, section + 20);
    };
    const Word directory = offsetOf(field(file, header + 120));
    const Word count = field(file, directory + 24);
    EXPECT_EQ(field(file, directory + 20), count) << "some functions have no name";

    Names names;
    const Word table = offsetOf(field(file, directory + 32));
    for (Word index = 0; index < count; ++index)
        names.insert(&file.at(offsetOf(field(file, table + index * kWordSize))));
    return names;
}

TEST(Variants, EachExportsExactlyItsEntryFunctions) {
    for (const auto& [variant, own] : kVariants) {
        Names expected = kOfEveryVariant;
        expected.insert(own.begin(), own.end());
        const std::string file = readFile(libraryPath(variant));
        EXPECT_EQ(file.starts_with("MZ") ? exportsOfDll(file) : exportsOfElf(file), expected)
            << variant;
    }
}

TEST(Variants, OnlyTheDebuggingOnesHoldTheDebugger) {
    for (const auto& [variant, own] : kVariants) {
        const std::string file = readFile(libraryPath(variant));
        EXPECT_EQ(file.find("Module Startup") != std::string::npos, own == kOfDebugging) << variant;
    }
}

} // namespace
} // namespace orvo::listing

// Who may write to the files that programs create.

#include "machine/file_table.h"
#include "support/harness.h"

#include <sys/stat.h>

#include <filesystem>

namespace orvo::listing {
namespace {

// Runs a program that opens one absent and one existing file for writing, then checks that the new
// file gets mode 0644 and the old one keeps its 0666.
TEST(FilePermissions, OnlyTheOwnerMayWriteToANewFileAndAnOldOneKeepsItsOwn) {
    namespace fs = std::filesystem;
    // With a mask of 0 the host clears no permission bits, so the modes checked below are exactly
    // those that were asked for.
    const mode_t maskBefore = umask(0);
    fs::remove("new.txt");
    fs::remove("shared.txt");
    writeFile("shared.txt", "");
    expectRun(printed(""), [](Program& p) {
        p.set(f(4), FileTable::kWrite);
        for (const char* name : {"new.txt", "shared.txt"})
            p(OpenFile, p.constant(name), f(0), f(4));
    });
    umask(maskBefore);
    EXPECT_EQ(fs::status("new.txt").permissions(), fs::perms{0644});
    EXPECT_EQ(fs::status("shared.txt").permissions(), fs::perms{0666});
}

} // namespace
} // namespace orvo::listing

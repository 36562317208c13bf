// Loading a file, selecting its entry, arguments, results and their messages; the launcher.

#include "support/harness.h"

namespace orvo::listing {
namespace {

using namespace std::string_literals;
using testing::HasSubstr;

Program twoEntries() {
    Program p;
    p.startUp([&] { p.print("<"); }, [&] { p.print(">"); });
    for (const char* name : {"first", "second"}) {
        p.entry(name);
        p.print(name);
        p(EndEntry);
    }
    return p;
}

Program echoingArguments() {
    return programWith([](Program& p) {
        p(JumpIfArguments, "given");
        p.print("none ");
        p.label("given");
        p(JumpIfNoArguments, "shown");
        p.print("some ");
        p.label("shown");
        int number = 0;
        for (const TypeCode type : {String, Short, Char, Double, Int, String}) {
            p(LoadArgument, f(0), type, ++number);
            p.show(f(0), type);
        }
        const Variable whole = p.global();
        p(LoadArgument, whole, Int, 0);
        p(NewValue, f(12), String, 0);
        p(Assign, f(12), whole, types(String, ConversionCode::CharArray));
        p.show(f(12), String);
        p(FreeValue, f(12), String);
    });
}

TEST(Release, RunsAHandWrittenFile) {
    writeFile("bytes.ovx", "\x00\x80.............."   // the version, and 14 unread bytes
                           "\"go \x27\0\0\0....\""    // one entry, at offset 39
                           "\x0F\0\0\0\0\0\0\0\0"     // allocate memory
                           "\x09"                     // return into the entry
                           "\x01\xFF\xFC\x09"         // three instructions that do nothing
                           "\x2B\0\0\x20\0a\\tb\\x\n" // a string into the first global
                           "\xFC\x1E\0\0\x20\0\x87"   // print it
                           "\0"s);
    EXPECT_EQ(runFile("bytes.ovx"), printed("a\tbx"));
}

TEST(Release, SelectsAnEntryByName) {
    EXPECT_EQ(run(twoEntries()), printed("<first>"));
    EXPECT_EQ(run(twoEntries(), "second"), printed("<second>"));
    EXPECT_EQ(run(twoEntries(), "third"),
              (Outcome{4, "first\nsecond\n", "The entry points are: \n"}));
}

TEST(Release, RefusesBadFiles) {
    const std::string start = "\x00\x80.............."s;
    const std::string incompatible = "Incompatable ovx. Please rebuild the application.\n";
    const std::string corrupt = "Corrupted object file.\n";
    const std::tuple<std::string, int, std::string> cases[] = {
        {"", 11, "Error 2502: Connot read file : bad.ovx\n"},
        {"\x00\x00..."s, 4, incompatible},
        {"\x01\x80..."s, 4, incompatible},
        {start + "x\"", 2, corrupt},
        {start + "\"endless", 2, corrupt},
        {start + "\"\"", 3, "No entry points found.\n"}};
    for (const auto& [content, result, message] : cases) {
        writeFile("bad.ovx", content);
        EXPECT_EQ(runFile("bad.ovx"), (Outcome{result, "", message}));
    }
    EXPECT_EQ(runFile("absent.ovx"),
              (Outcome{10, "", "Error 2501: Connot open file : absent.ovx\n"}));
}

TEST(Release, ExplainsResults) {
    const std::tuple<Listing, int, std::string> cases[] = {
        {[](Program& p) { p(RequireVersion, 4.9); }, 0, ""},
        {[](Program& p) { p(RequireVersion, 5.0); }, 4000,
         "Error 4000: Incompatible Processor/Compiler versions. "
         "Please upgrade Processor to latest version.\n"},
        {[](Program& p) {
             p.raw({254, 51, 0, 0, 254, 69});
         },
         0, ""},
        {[](Program& p) {
             p.raw({254, 51, 1, 0});
         },
         13, "Error 2503: Executable includes debugging statements.\n"},
        {[](Program& p) { p(AddArgumentBlock, f(0), 4); }, 10002, "Internal 10002\n"},
        {[](Program& p) { p(TakeArgument, f(0)); }, 10003, "Internal 10003\n"}};
    for (const auto& [listing, result, message] : cases)
        EXPECT_EQ(run(listing), (Outcome{result, "\n", message}));
}

TEST(Release, AFileCutAtAnyLengthIsRefused) {
    const std::vector<Byte> whole = twoEntries().bytes();
    for (std::size_t length = 1; length < whole.size(); ++length) {
        writeFile("cut.ovx", {asText(whole.data()), length});
        const Outcome outcome = runFile("cut.ovx");
        EXPECT_EQ(outcome.result, ORVO_CORRUPT) << length;
        EXPECT_EQ(outcome.err, "Corrupted object file.\n");
    }
}

TEST(Release, ArgumentsThatWereNotGivenAreEmpty) {
    EXPECT_EQ(run(echoingArguments()), printed("none  0 \0 0 0   "s));
}

TEST(Launcher, HandsOverArguments) {
    echoingArguments().save("echo.ovx");
    EXPECT_EQ(launch("echo.ovx main word 65537 xyz 2.5"),
              printed("some word 1 x 2.5 0  word 65537 xyz 2.5 "));
}

TEST(Launcher, FailsWheneverTheRunDoes) {
    programWith([](Program& p) { p(RequireVersion, 9); }).save("newer.ovx");
    EXPECT_EQ(launch("newer.ovx").result, 255);
    EXPECT_EQ(launch("absent.ovx").result, 10);
    EXPECT_NE(launch("").result, 0);
    const Outcome help = launch("--help");
    EXPECT_EQ(help.result, 0);
    EXPECT_THAT(help.out, HasSubstr("usage: orvo FILE"));
}

} // namespace
} // namespace orvo::listing

// Texts, conversions, the console, files and the clock.

#include "support/harness.h"

#include <ctime>
#include <filesystem>

namespace orvo::listing {
namespace {

// Runs small programs on the machine and compares what they print, and the files they leave, with
// exact text. The file tests share three words of the program's frame: kFile receives the handle,
// kMode passes the mode in and later shows the end of the file, and kLine takes the lines read.
// openFile has to come before writeText and showLine, which act on whatever kFile holds at that
// moment. Tests that need console input save their program and launch it with that input.
constexpr Variable kFile = f(100);
constexpr Variable kMode = f(104);
constexpr Variable kLine = f(108);

// The modes combine as bits. The machine adds 128 to the mode variable at the end of a file, so
// the tests below see 1 become 129 and 19 become 147.
enum Mode { kRead = 1, kWrite = 2, kTruncate = 4, kAppend = 8, kBinary = 16 };
// The origin is one value within the bits 0x60 and not a set of flags: kFromEnd equals
// kFromCurrent | kFromStart, so two origins cannot be combined.
enum Seek { kReadPosition = 1, kTell = 2, kFromCurrent = 0x20, kFromStart = 0x40, kFromEnd = 0x60 };

// The mode goes in a variable and not in a constant because the machine writes the end of the file
// back into it.
void openFile(Program& p, const std::string& name, int mode) {
    p.set(kMode, mode);
    p(OpenFile, p.constant(name), kFile, kMode);
}

// out(type) makes TransferFile write the value; the bare type, as in showLine, makes it read into
// the variable.
void writeText(Program& p, const std::string& text) {
    p(TransferFile, kFile, p.constant(text), out(String));
}

// kLine starts empty on each call, so no earlier line can show through. The read drops the line
// break: "a line\n" is shown as "a line ".
void showLine(Program& p) {
    p(LoadString, kLine, "");
    p(TransferFile, kFile, kLine, String);
    p.show(kLine, String);
}

TEST(Texts, AreSearchedCutAndChanged) {
    expectRun(printed("2 -1 3 -1 6 def dXf X 0 !18 !18 !18 "), [](Program& p) {
        const Variable text = p.constant("abcdef");
        const auto show = [&](SystemOp search, Variable haystack, Variable needle) {
            p(search, haystack, needle, f(0));
            p.show(f(0));
        };
        show(FindText, text, p.constant("cd"));
        show(FindText, p.constant(""), text);
        show(FindChar, text, p.constant('d'));
        show(FindChar, text, p.constant('z'));
        p(Length, f(0), text);
        p.show(f(0));
        // Source and target are the same variable, so the cut has to work in place. From "abcdef"
        // it leaves "def", on which the steps below go on.
        p(Substring, text, text, p.constant(0), p.constant(3));
        p.show(text, String);
        p(SetChar, text, p.constant(1), p.constant('X'));
        p.show(text, String);
        p(GetChar, text, p.constant(1), f(0));
        p.show(f(0), Char);
        // "dXf" has length 3, and position 3 can still be read, as 0. Reading at 4 or -1 raises
        // 18, and so does writing at 3: the end of a text can be read but not replaced.
        p(GetChar, text, p.constant(3), f(0));
        p.show(f(0));
        showException(p, [&] { p(GetChar, text, p.constant(4), f(0)); });
        showException(p, [&] { p(GetChar, text, p.constant(-1), f(0)); });
        showException(p, [&] { p(SetChar, text, p.constant(3), f(0)); });
    });
}

TEST(Texts, AreConvertedToNumbersAndBack) {
    // Long stops at its limit, while the narrow types wrap: 253 as a Char is 253 - 256 = -3, and
    // 65535 as a Short is -1.
    const std::tuple<TypeCode, std::string, std::string> cases[] = {
        {Int, " 42abc", "42"},
        {Int, "", "0"},
        {Long, "99999999999", "2147483647"},
        {Char, "253", "-3"},
        {UChar, "-3", "253"},
        {Short, "65535", "-1"},
        {UInt, "-1", "4294967295"},
        {Float, "0.1", "0.1"},
        {Double, "5", "5."},
        {Double, "-1.23456789e-20", "-1.234568e-020"},
        {Enumeration, "left", "left"}};
    for (const auto& row : cases) {
        expectRun(printed(std::get<2>(row) + " "), [&](Program& p) {
            const auto& [type, given, expected] = row;
            const Variable text = p.constant(given);
            p(ConvertText, f(0), text, out(type));
            // The value is written back over the given text, so the expected column shows the
            // machine's own form of it, such as "5." for the Double 5.
            p(ConvertText, text, f(0), type);
            p.show(text, String);
        });
    }
}

TEST(Console, WritesEachTypeItsWay) {
    expectRun(printed("A B -2 65534 4294967295 0.1 1.23457e+06 5  "), [](Program& p) {
        for (const auto& [type, value] : {std::pair(Char, 65.0),
                                          {UChar, 66},
                                          {Short, -2},
                                          {UShort, -2},
                                          {ULong, -1},
                                          {Float, 0.1},
                                          {Double, 1234567},
                                          {Double, 5}})
            p.show(p.constant(type, value), type);
        // f(0) has not been set in this program and shows as an empty text, which is why the
        // expected output ends in two spaces.
        p.show(f(0), Enumeration);
        p(FlushConsole, 1);
    });
}

TEST(Console, ReadsValuesAndKeepsAVariableOnBadInput) {
    programWith([](Program& p) {
        p(LoadString, f(8), "");
        for (const TypeCode type : {Short, Char, Double, FourBytes, String, Int}) {
            const Variable variable = type == String ? f(8) : f(0);
            // 7 marks the variable before each read. The last read wants an Int and meets "oops",
            // so 7 is what remains to be shown.
            p.set(f(0), 7);
            p(Console, variable, type);
            p.show(variable, type);
        }
    }).save("input.ovx");
    EXPECT_EQ(launch("input.ovx", "-12 x 2.5\n  word oops"), printed("-12 x 2.5  word 7 "));
}

TEST(Files, ValuesAreWrittenAndReadAsText) {
    expectRun(printed("5 6 a line A -7 2.5 1 -7 129 !7 "), [](Program& p) {
        openFile(p, "values.txt", kWrite | kBinary);
        p.show(kFile);
        writeText(p, "a line\n");
        // The characters 6 and 5 land side by side as the text 65. The Char read below takes that
        // number as its value, which shows as A.
        p(TransferFile, kFile, p.constant('6'), out(Char));
        p(TransferFile, kFile, p.constant('5'), out(RawByte));
        for (const auto& [type, value] : {std::pair(Short, -7.0), {Float, 2.5}, {Int, -7}}) {
            writeText(p, " ");
            p(TransferFile, kFile, p.constant(type, value), out(type));
        }
        p(CloseFile, kFile);
        // Writing after the close raises nothing and leaves no trace in the content checked at the
        // end.
        writeText(p, "a closed file takes nothing");

        openFile(p, "values.txt", kRead);
        p.show(kFile);
        showLine(p);
        for (const TypeCode type : {Char, Long, Double}) {
            p(TransferFile, kFile, f(0), type);
            p.show(f(0), type);
        }
        // Skipping the blank does not reach the end, so the mode is still 1. Reading the last
        // number does, and gives 1 + 128 = 129; the line read after it raises 7.
        p(TransferFile, kFile, f(0), WhiteSpace);
        p.show(kMode);
        p(TransferFile, kFile, f(0), Int);
        p.show(f(0));
        p.show(kMode);
        showException(p, [&] { showLine(p); });
    });
    EXPECT_EQ(readFile("values.txt"), "a line\n65 -7 2.5 -7");
}

TEST(Files, ModesCreateKeepTruncateAndAppend) {
    // kWrite alone empties an old file. With kRead its content stays and writing begins at the
    // start, so "new" over "old text" gives "new text". kTruncate empties the file even together
    // with kAppend.
    const std::tuple<int, bool, std::string> cases[] = {
        {kWrite, true, "new"},
        {kRead | kWrite, true, "new text"},
        {kRead | kWrite, false, "new"},
        {kRead | kWrite | kTruncate, true, "new"},
        {kWrite | kAppend, true, "old textnew"},
        {kAppend, true, "old textnew"},
        {kWrite | kAppend | kTruncate, true, "new"},
        // Appending writes also to a file that is read.
        {kRead | kAppend, true, "old textnew"},
        {kRead | kAppend, false, "new"},
        {kRead | kAppend | kTruncate, true, "new"},
        {kRead | kAppend | kBinary, true, "old textnew"}};
    for (const auto& [mode, exists, content] : cases) {
        // Removed for each case, so that one marked as absent does not find the file of the case
        // before it.
        std::filesystem::remove("modes.txt");
        if (exists) writeFile("modes.txt", "old text");
        // The end of the run closes the file.
        expectRun(printed(""), [bits = mode](Program& p) {
            openFile(p, "modes.txt", bits);
            writeText(p, "new");
        });
        EXPECT_EQ(readFile("modes.txt"), content) << mode;
    }
}

TEST(Files, ArePositionedAlsoAfterTheirEnd) {
    writeFile("seek.txt", "0123456789");
    expectRun(printed("0123456789 10 19 6789+ 147 0X23456789+ "), [](Program& p) {
        const auto seek = [&](int position, int mode) {
            p.set(f(0), position);
            p(SeekFile, kFile, f(0), p.constant(mode));
        };
        openFile(p, "seek.txt", kRead | kWrite | kBinary);
        showLine(p);
        // kTell puts the position into f(0) in place of the 0 given: 10, after the ten characters
        // just read.
        seek(0, kReadPosition | kTell);
        p.show(f(0));
        writeText(p, "+");
        seek(4, kReadPosition | kFromStart);
        // 4 from the start and 2 further on is position 6, where the line "6789+" begins. The mode
        // shows 1 + 2 + 16 = 19, without the 128 for the end.
        seek(2, kReadPosition | kFromCurrent);
        p.show(kMode);
        showLine(p);
        // Without kReadPosition the seek sets where the next write goes, so X replaces the 1.
        seek(1, kFromStart);
        writeText(p, "X");
        seek(0, kReadPosition | kFromEnd);
        p.show(kMode);
        seek(0, kReadPosition | kFromStart);
        showLine(p);
    });
}

TEST(Files, FailuresRaise) {
    writeFile("words.txt", "no number here");
    expectRun(printed("!4 !4 6 !5 !5 !6 "), [](Program& p) {
        showException(p, [&] { openFile(p, "", kWrite); });
        showException(p, [&] { openFile(p, "absent.txt", kRead); });
        // A failed open uses up a number too: the first handle of a run is 5, so the second
        // failure leaves 6.
        p.show(kFile);
        showException(p, [&] { showLine(p); });
        openFile(p, "words.txt", kRead);
        showException(p, [&] { p(TransferFile, kFile, f(0), Int); });
        openFile(p, "words.txt", kRead);
        showException(p, [&] { writeText(p, "read only"); });
    });
}

TEST(Files, AFullDiskRaisesAtTheClose) {
    // Wine reaches the device by the same name.
    expectRun(printed("buffered !6 "), [](Program& p) {
        openFile(p, "/dev/full", kWrite | kAppend);
        writeText(p, "x");
        // Comes out before the exception because the single character waits in a buffer; the
        // device refuses it when the close writes it out.
        p.print("buffered ");
        showException(p, [&] { p(CloseFile, kFile); });
    });
}

TEST(Clock, TellsTheTimeThreeWays) {
    const std::time_t before = std::time(nullptr);
    const Outcome outcome = run([](Program& p) {
        // TimeParts leaves the first of its ten words alone, so this -1 has to come back in front
        // of the nine parts.
        p.set(f(0), -1);
        p(TimeParts, f(0));
        for (Word word = 0; word < 10; ++word)
            p.show(f(word * kWordSize));
        p(Time, f(0));
        p.show(f(0));
        p(LoadString, f(4), "");
        p(TimeText, f(4));
        p.show(f(4), String);
    });

    // Each of the three was asked at some second of the run.
    std::vector<testing::Matcher<std::string>> parts, seconds, texts;
    // The clock may move on during the run, so each second from before it until now is accepted.
    for (std::time_t now = before; now <= std::time(nullptr); ++now) {
        const std::tm t = *std::localtime(&now);
        std::string expected = "-1 ";
        for (const int part : {t.tm_sec, t.tm_min, t.tm_hour, t.tm_mon, t.tm_year, t.tm_wday,
                               t.tm_mday, t.tm_yday, t.tm_isdst})
            expected += std::to_string(part) + " ";
        std::string text = std::asctime(&t);
        // C libraries differ in padding a day below 10 with a zero or a blank. Index 8 is the tens
        // digit of the day, and both forms become the blank.
        if (text[8] == '0') text[8] = ' ';
        parts.push_back(testing::StartsWith(expected));
        seconds.push_back(testing::HasSubstr(std::to_string(now)));
        texts.push_back(testing::EndsWith(text + " \n"));
    }
    for (const auto& any : {parts, seconds, texts})
        EXPECT_THAT(outcome.out, testing::AnyOfArray(any));
}

} // namespace
} // namespace orvo::listing

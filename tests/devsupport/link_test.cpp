// The development entry functions, the console over the link, and the leak report.

#include "debugging.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace orvo::listing {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

TEST(Development, NeedsAMachine) {
    const ide::EntryFunctions functions = developmentFunctions();
    // This one is never run, and the session replaces it.
    char text[2];
    functions.initialize(text, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(Session().debug([](Program&) {}), 0);

    const OrvoCallStack* const* callStack = nullptr;
    EXPECT_NE(functions.setBreakpoints(nullptr, &callStack), 0);
    EXPECT_NE(functions.setValue(nullptr, "x"), 0);
    EXPECT_NE(functions.execute("program.ovx", "", nullptr, nullptr), 0);
}

TEST(Development, RefusesBadFilesWithoutAWordOfItsOwn) {
    writeFile("empty.ovx", "");
    writeFile("other.ovx", "other");
    const std::pair<const char*, Outcome> cases[] = {
        {"absent.ovx", {10, "", ""}},
        {"empty.ovx", {10, "", ""}},
        {"other.ovx", {4, "", "Incompatable ovx. Please rebuild the application.\n"}}};
    for (const auto& [path, outcome] : cases) {
        Session session;
        EXPECT_EQ(capture([&, file = path] { return session.run(file); }), outcome);
        EXPECT_THAT(session.texts, ElementsAre());
    }
}

TEST(Development, SelectsTheEntryAndHandsOverArguments) {
    Program p = debuggable([](Program&) {});
    p.entry("second");
    p(JumpIfNoArguments, "end");
    p(LoadArgument, f(0), String, 1);
    p(Console, f(0), out(String));
    p.label("end");
    p(EndEntry);

    Session session;
    EXPECT_EQ(capture([&] {
                  return session.run(p.save("two.ovx"), "second", {"", "", "", "one"});
              }),
              Outcome{});
    EXPECT_THAT(session.texts, ElementsAre("one", kNoLeaks));
}

TEST(Console, ReadsAndWritesEachTypeOverTheLink) {
    const std::tuple<TypeCode, std::string, std::string> cases[] = {
        {String, "two words", "two words"},
        {String, "", " "},
        {Char, "xyz", "x"},
        {UChar, "\xE9", "\xE9"},
        {Short, "65535", "-1"},
        {UShort, "-1", "65535"},
        {Int, "-12x", "-12"},
        {Long, "x", "0"},
        {UInt, "4294967295", "4294967295"},
        {ULong, "+7", "7"},
        {Float, "2.5e1", "25."},
        {Double, "0.123456789", "0.1234568"},
        {Pointer, "9", ""}};
    Session session;
    std::vector<std::string> expected;
    session.debug([&](Program& p) {
        for (const auto& [type, input, output] : cases) {
            const Variable variable = type == String ? p.constant("old") : p.constant(Double, 0.1);
            p(Console, variable, type);
            p(Console, variable, out(type));
            session.inputs.push_back(input);
            expected.push_back(output);
        }
    });
    expected.push_back(kNoLeaks);
    EXPECT_THAT(session.texts, ElementsAreArray(expected));
}

TEST(Console, LongTextsAndFileNamesFitTheBuffers) {
    const std::string piece(1023, 't');
    const std::string name(255, 'n');
    Session session;
    session.debug([&](Program& p) {
        p(SourceLine, 1, name + "cut");
        p.print(piece);
        p.print(piece + piece + "rest");
    });
    EXPECT_EQ(session.stops, "-97 " + name + ":1");
    EXPECT_THAT(session.texts, ElementsAre(piece, piece, piece, "rest", kNoLeaks));
}

/// What a program leaks on purpose is no finding of the leak checker.
struct LeaksAllowed {
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler disabler;
#endif
};

void newObject(Program& p, Variable variable) {
    p(New, variable, f(0), 0, 0, 16);
}

TEST(Leaks, WhatIsDeletedIsNotReported) {
    Session session;
    session.debug([](Program& p) {
        p(AllocationSite, 1, "no object yet");
        newObject(p, f(4));
        p(New, f(8), f(0), 0, NewFlags::kValueCell, 4);
        p(New, f(12), f(0), 0, NewFlags::kArray | NewFlags::kDimensions, std::uint16_t{4},
          std::int16_t{1}, p.constant(3), Int);
        newObject(p, f(16));
        p(NewCollection, f(20), 1, 0);
        p(SetCollectionElement, f(20), f(16), 0);
        p(New, f(40), f(0), 0, 0, -1); // there is no room for it

        p(Delete, f(8), String);
        p(Delete, f(4), Structure);
        p(Delete, f(12), Array);
        p(Delete, f(20), Collection);
        p(Delete, f(28), Structure); // the collection's index, which has no record
    });
    EXPECT_THAT(session.texts, ElementsAre(kNoLeaks));
}

TEST(Leaks, AreReportedOldestFirst) {
    [[maybe_unused]] const LeaksAllowed allowed;
    Session session;
    session.debug([](Program& p) {
        for (const int number : {12, 20, 30}) {
            newObject(p, f(number * 4));
            p(AllocationSite, number, "\"a\"");
        }
        p(Delete, f(20 * 4), Structure);
        newObject(p, f(4));
    });
    EXPECT_THAT(session.texts, ElementsAre("Memory leaks found at:\n", "Line: 12 in File: a\n",
                                           "Line: 30 in File: a\n", "Line: 0 in File: \n"));
}

} // namespace
} // namespace orvo::listing

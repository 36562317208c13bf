// What a development environment reads in place: the call stack, variables and types.

#include "debugging.h"

namespace orvo::listing {
namespace {

using testing::ElementsAre;

const std::string kStartUp = "Module Startup:-1 in Global";

/// Runs `body` with a breakpoint on line 1, and returns the call stack of each stop.
std::vector<std::string> callStacksOf(const Listing& body) {
    Session session;
    std::vector<std::string> stacks;
    session.setBreakpoints({{"a", {1}}});
    session.atStop = [&] { stacks.push_back(session.callStack()); };
    EXPECT_EQ(session.debug(body), 0);
    return stacks;
}

TEST(CallStack, HoldsTheActiveFunctionsAndTheirVariables) {
    const auto stacks = callStacksOf([](Program& p) {
        p(DescribeVariable, p.constant(7), "g", "int");
        p.function("silent", [&] {
            p(EnterFunction, "silent", 8, "T");
            line(p, 1);
        });
        p.function("f", [&] {
            p(EnterFunction, "f", 5, "\"S\"");
            p(LoadConstant, f(4), Int, 3);
            p(DescribeVariable, f(4), "x", "int");
            p(LoadString, f(8), "text");
            p(DescribeVariable, f(8), "s", "string");
            p(Grow, 4);
            p.call("silent");
            line(p, 1);
            p(LeaveFunction);
        });
        p(EnterFunction, "main", 2, "Global");
        p.call("f");
        line(p, 1);
    });
    const std::string main = "main:2 in Global() " + kStartUp + "(g=7)";
    const std::string inF = "f:5 in S(s=text x=3) " + main;
    EXPECT_THAT(stacks, ElementsAre("silent:8 in T() " + inF, inF, main));
}

TEST(CallStack, GivesEachVariableItsCategory) {
    const auto stacks = callStacksOf([](Program& p) {
        p(DescribeNameList, 0, "Colour");
        p(DescribeMemberList, "Record");
        for (const char* type :
             {"unknown", "void", "Record", "Colour", "boolean", "double", "float", "ulong", "long",
              "uint", "ushort", "short", "uchar", "char"})
            p(DescribeVariable, f(0), "v", type);
        line(p, 1);
        p(LeaveFunction);
        p(LeaveFunction);
        p(DescribeVariable, f(0), "homeless", "int");
        line(p, 1);
    });
    EXPECT_THAT(stacks, ElementsAre(kStartUp + "(v#0 v#1 v#2 v#3 v#5 v#6 v#7 v#8 v#9 v#10 "
                                               "v#12Colour v#13 v#13 v#13)",
                                    ""));
}

TEST(CallStack, IsSharedByThreadsAndLosesTheVariablesOfOneThatEnds) {
    const auto stacks = callStacksOf([](Program& p) {
        const Variable isDone = p.global();
        p.startThread(p.global(16), [&] {
            p(DescribeVariable, p.constant(1), "g", "int");
            p(LoadString, f(4), "own");
            p(DescribeVariable, f(4), "s", "string");
            line(p, 1);
            p(PrepareSend); // no switch before the thread has ended
            p.set(isDone, 1);
        });
        p.label("wait");
        p(JumpIfFalse, isDone, "wait");
        line(p, 1);
    });
    EXPECT_THAT(stacks, ElementsAre(kStartUp + "(s=own g=1)", kStartUp + "(g=1)"));
}

TEST(Evaluate, FindsTheLatestVariableOfAName) {
    Session session;
    std::vector<int> values;
    session.commands = {2, 2};
    session.atStop = [&] {
        const OrvoScopedName* found = session.evaluate("x");
        values.push_back(found ? load<int>(found->value) : -1);
    };
    session.debug([](Program& p) {
        p(DescribeVariable, p.constant(1), "x", "int");
        p(DescribeVariable, p.constant(2), "x", "int");
        for (int number = 1; number <= 3; ++number) {
            line(p, number);
            p(ForgetVariable, "x");
        }
    });
    EXPECT_THAT(values, ElementsAre(2, 1, -1));
    EXPECT_EQ(session.stops, "-97 a:1, -12 a:2, -12 a:3");
}

/// Every kind of detail, of which each type takes only those that it has a place for.
void describeDetails(Program& p) {
    p(DescribeMember, 8, "m", "int");
    p(DescribeField, "f", "unknown");
    p(DescribePair, 3, "char");
    p(DescribeName, "red");
    p(DescribeName, "dark\\tblue");
    p(DescribeFirst, "long");
    p(DescribeSecond, "float");
    p(DescribeItem, "string");
    p(DescribeItem, "unknown");
}

TEST(Types, AreReadInPlace) {
    const std::string table = " (m:int@8 f:?@4)(char@3)";
    const std::map<std::string, std::string> expected{{"T-1", "kind 10 word 40" + table},
                                                      {"T0", "kind 6 word 40" + table},
                                                      {"T1", "kind 6 word 40" + table},
                                                      {"T2", "kind 7 word 40" + table},
                                                      {"T3", "kind 10 word 40" + table},
                                                      {"T4", "kind 12 word 40"},
                                                      {"T5", "kind 4 word 40 long,float(string ?)"},
                                                      {"T9", "kind 10 word 40"},
                                                      {"Fields", "kind 5 word 0 (m:int@8 f:?@4)"},
                                                      {"Colour", "kind 3 word 0 6(red dark\tblue)"},
                                                      {"Back", "kind 11 word 0 2->Colour"},
                                                      {"Forward", "kind 11 word 0 1->T-1"},
                                                      {"m(3)(4)", "kind 13 word 0 int(3 4)"},
                                                      {"open(2)(5", "kind 13 word 0 int(2)"},
                                                      {"v[10](2)", "kind 13 word 0 int()"},
                                                      {"w()", "kind 13 word 0 int()"},
                                                      {"void", "kind 14 word 0"},
                                                      {"unknown", "?"}};

    Session session;
    std::map<std::string, std::string> found;
    session.atStop = [&] {
        for (const auto& type : expected)
            found[type.first] = ide::describe(session.evaluate(type.first.c_str())->type);
    };
    session.debug([&](Program& p) {
        describeDetails(p);
        p(DescribeMemberList, "Fields");
        describeDetails(p);
        p(DescribeNameList, 6, "Colour");
        // References and arrays leave the current type as it is.
        p(DescribeReference, "Forward", 1, "T-1");
        p(DescribeReference, "Back", 2, "Colour");
        for (const char* declaration : {"m(3)(4)", "open(2)(5", "v[10](2)", "w()"})
            p(DescribeArray, "int", declaration);
        describeDetails(p);
        for (const int code : {-1, 0, 1, 2, 3, 4, 5, 9}) {
            p(DescribeType, "T" + std::to_string(code), 40, code);
            describeDetails(p);
        }
        for (const auto& type : expected)
            p(DescribeVariable, f(0), type.first, type.first);
        line(p, 1);
    });
    EXPECT_EQ(found, expected);
}

/// A record of the host's own, in memory that the machine's operator delete can free.
template <class Record>
Record* made(const Record& record) {
    return new (::operator new(sizeof(Record))) Record(record);
}

TEST(Tables, AreCalledAsMembersInTheOrderThatAHostExpects) {
    Session session;
    session.atStop = [&] {
        const auto payloadOf = [&](const char* name) {
            return session.evaluate(name)->type->payload;
        };
        const OrvoStringList& names =
            static_cast<const OrvoNameListPayload*>(payloadOf("c"))->names;
        EXPECT_EQ(names.table->count(&names), 2U);
        for (const auto& [text, found] :
             {std::pair{"red", 1}, {"dark", 1}, {"green", 0}, {"", 0}}) {
            const OrvoString name{*text ? text : nullptr, static_cast<uint32_t>(strlen(text))};
            EXPECT_EQ(names.table->contains(&names, &name), found) << text;
        }

        const OrvoWordList& dimensions =
            static_cast<const OrvoArrayPayload*>(payloadOf("m"))->dimensions;
        const uint32_t three = 3;
        const uint32_t five = 5;
        EXPECT_EQ(dimensions.table->count(&dimensions), 2U);
        EXPECT_EQ(dimensions.table->contains(&dimensions, &three), 1);
        EXPECT_EQ(dimensions.table->contains(&dimensions, &five), 0);

        // Entries are equal in their names and call sites.
        const OrvoCallStack& stack = session.callStackRecord();
        OrvoCallStackEntry entry = stack.list.tail->next->value;
        EXPECT_EQ(stack.list.table->count(&stack.list), 2U);
        EXPECT_EQ(stack.list.table->contains(&stack.list, &entry), 1);
        entry.site.line = 99;
        EXPECT_EQ(stack.list.table->contains(&stack.list, &entry), 0);

        // Destroying a list deletes its nodes, and frees the list only when bit 0 asks for that.
        OrvoWordListNode* node = made(OrvoWordListNode{dimensions.tail->table, 7, nullptr});
        node->next = node;
        OrvoWordList kept{dimensions.table, 1, 0, node};
        EXPECT_EQ(kept.table->contains(&kept, &node->value), 1);
        kept.table->destroy(&kept, 0);
        EXPECT_EQ(kept.tail, nullptr);
        OrvoWordList* list = made(OrvoWordList{dimensions.table, 0, 0, nullptr});
        list->table->destroy(list, 1);
        OrvoWordListNode* lone = made(OrvoWordListNode{dimensions.tail->table, 7, nullptr});
        lone->table->destroy(lone, 1);
        OrvoCallStack* emptyStack =
            made(OrvoCallStack{stack.table, {stack.list.table, 0, {}, nullptr}});
        emptyStack->table->destroy(emptyStack, 1);
    };
    session.debug([](Program& p) {
        p(DescribeNameList, 6, "Colour");
        p(DescribeName, "red");
        p(DescribeName, "dark");
        p(DescribeArray, "int", "m(3)(4)");
        p(DescribeVariable, f(0), "c", "Colour");
        p(DescribeVariable, f(0), "m", "m(3)(4)");
        p(EnterFunction, "main", 2, "Global");
        line(p, 1);
    });
    EXPECT_EQ(session.stops, "-97 a:1");
}

TEST(Statements, OnlyReadTheirOperandsWithoutADebugState) {
    const Listing statements = [](Program& p) {
        p(StartModule, 0);
        p(SourceLine, 0, "a");
        p(DescribeVariable, f(0), "x", "int");
        p(DescribeReference, "R", 0, "T");
        p(DescribeType, "T", 0, 0);
        p(DescribeMemberList, "L");
        p(DescribeNameList, 0, "N");
        p(DescribeArray, "int", "m(3)");
        describeDetails(p);
        p(ForgetVariable, "x");
        p(EnterFunction, "f", 0, "S");
        p(New, f(4), f(0), 0, 0, 4);
        p(AllocationSite, 0, "a");
        p(Delete, f(4), Int);
        p(Assert, p.constant(0));
        p(LeaveFunction);
        p.raw({254, 0, 254, 49, 254, 70});
        p.print("done");
        p(StartModule, 1);
        p.print("not reached");
    };
    Session session;
    session.debugs = false;
    EXPECT_EQ(session.run(programWith(statements).save("plain.ovx")), 13);
    EXPECT_EQ(session.stops, "");
    EXPECT_THAT(session.texts, ElementsAre("done", kNoLeaks));
}

void openModule(Program& p, const std::string& path, Variable instance) {
    p(OpenModule, p.constant(path), 0);
    p(StoreInstanceId, instance);
}

void endModule(Program& p, Variable instance) {
    p(SelectInstance, instance);
    p(EndInstance);
}

/// Its entry "visit" passes line 7 of "m". Its entry "fail" raises with a string in its frame.
void saveModule(const std::string& path, bool hasStatements) {
    Program p;
    if (hasStatements) p(StartModule, 1);
    p.startUp([&] { p(DescribeVariable, p.constant(5), "inModule", "int"); });
    p.entry("visit");
    p(SourceLine, 7, "m");
    p(EndEntry);
    p.entry("fail");
    p.call("fail");
    p.function(
        "fail",
        [&] {
            p(LoadString, f(4), "gone");
            p(DescribeVariable, f(4), "local", "string");
            p.raise(2);
        },
        EndEntry);
    p.save(path);
}

TEST(Modules, EachInstanceHasAStateOfItsOwn) {
    saveModule("debugged.ovx", true);
    saveModule("plain.ovx", false);
    Session session;
    std::vector<std::string> stacks;
    session.setBreakpoints({{"a", {2}}, {"m", {7}}});
    session.atStop = [&] { stacks.push_back(session.callStack()); };
    const int result = session.debug([](Program& p) {
        p(DescribeVariable, p.constant(1), "inMain", "int");
        line(p, 1);
        for (const char* path : {"debugged.ovx", "plain.ovx"}) {
            openModule(p, path, f(0));
            p.callEntry(f(0), "visit");
            p.tryCatch([&] { p.callEntry(f(0), "fail"); }, {});
            p.callEntry(f(0), "visit");
            endModule(p, f(0));
        }
        line(p, 2);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(session.stops, "-97 a:1, -10 m:7, -14 m:7, -14 a:2");
    // A module does not know the built-in types.
    const std::string inMain = kStartUp + "(inMain=1)";
    const std::string inModule = kStartUp + "(inModule#13)";
    EXPECT_THAT(stacks, ElementsAre(inMain, inModule, inModule, inMain));
}

TEST(Modules, TheCallStackOfOneThatHasEndedCanStillBeRead) {
    saveModule("debugged.ovx", true);
    programWith([](Program& p) {
        openModule(p, "debugged.ovx", f(0));
        endModule(p, f(0));
        p.print("ended");
    }).save("opener.ovx");

    Session session;
    std::vector<std::string> stacks;
    session.atText = [&] { stacks.push_back(session.callStack()); };
    session.debug([](Program& p) {
        p(DescribeVariable, p.constant(1), "inMain", "int");
        openModule(p, "opener.ovx", f(0));
        p.callEntry(f(0), "main");
    });
    EXPECT_THAT(stacks, ElementsAre(kStartUp + "()", kStartUp + "(inMain=1)"));
}

} // namespace
} // namespace orvo::listing

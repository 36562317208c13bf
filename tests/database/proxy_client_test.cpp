// What a program sends to a proxy, byte for byte. That also shows how statements are built.

#include "session.h"

namespace orvo::listing {
namespace {

using Use = std::function<void(Session&)>;

// The first text is the proxy's own address, in the place where "local" or "remote" may stand. The
// -2 goes out as 2 in the login line.
Settings proxySettings() {
    return {"127.0.0.1", 4, -2, "db.example", 3306, "ann", "secret", "a,b"};
}

// Five steps. The database comes last in the login line, so the comma in its name does no harm.
Script greetsAndAccepts() {
    return {says("100 L\n"), hears("Database L\n"), says("250\n"),
            hears("db.example,3306,2,4,ann,secret,a,b\n"), says("250\n")};
}

// The client announces the length and waits for the 250 before it sends the payload, which has no
// newline: "select 1" is announced as 8. Three steps.
Script takes(const std::string& payload) {
    return {hears(std::to_string(payload.size()) + "\n"), says("250\n"), hears(payload)};
}

Script answers(const std::string& payload, const std::string& reply = "250\n") {
    return takes(payload) + Script{says(reply)};
}

// The reply to the request is only the length of the column. The client confirms it, and then the
// value follows, itself opening with a status: "250 text" is announced as 8 and yields "text".
Script givesColumn(const std::string& payload, const std::string& reply) {
    return answers(payload, std::to_string(reply.size()) + "\n") +
           Script{hears("250\n"), says(reply)};
}

Outcome runSession(const Use& use, const Settings& settings = proxySettings()) {
    return run([&](Program& p) {
        Session session(p, settings);
        use(session);
    });
}

// The script ends with the client's close, so a command that the test does not list would not fit
// it.
Outcome runAgainst(const Script& commands, const Use& use) {
    const ScriptedServer proxy(greetsAndAccepts() + commands + Script{hearsClose()});
    return runSession(use);
}

// 22 steps: 5 for the login, 4 each for the select and the fetch, 6 for the column and 3 for the
// close, which gets no reply.
Script wholeConversation() {
    return greetsAndAccepts() + answers("select 1") + answers("Fetch", "150\n") +
           givesColumn("Map 7,3", "250 text") + takes("Close");
}

void converse(Session& session) {
    session.select("select 1");
    session.fetch();
    session.column(3);
    session.close();
}

TEST(ProxyClient, RaisesWhereverTheProxyBreaksOff) {
    // By the number of steps that the proxy takes at most.
    const std::map<std::size_t, std::string> outputs{{4, "!62 !63 !68 0 !68 old "},
                                                     {8, "!63 !68 0 !68 old "},
                                                     {12, "!68 0 !68 old "},
                                                     {18, "1 !68 old "},
                                                     {22, "1 text "}};
    for (std::size_t steps = 0; steps <= wholeConversation().size(); ++steps) {
        const ScriptedServer proxy(firstSteps(wholeConversation(), steps));
        // The first key that is not below the step count applies: 5 to 8 steps complete the login
        // but not the select, so 63 comes first. From 19 steps on the column has arrived, and a
        // close that goes unheard raises nothing.
        EXPECT_EQ(runSession(converse), printed(outputs.lower_bound(steps)->second)) << steps;
    }
}

TEST(ProxyClient, ClosesAfterARefusal) {
    const std::tuple<std::size_t, Script, std::string> refusals[] = {
        {0, {says("500\n")}, "!62 !63 !68 0 !68 old "},
        {2, {says("500\n")}, "!62 !63 !68 0 !68 old "},
        {4, {says("550\n")}, "!62 !63 !68 0 !68 old "},
        {6, {says("500\n")}, "!63 !68 0 !68 old "},
        {8, {says("411\n")}, "!63 !68 0 !68 old "},
        {16, {says("4\n"), hears("250\n"), says("511 ")}, "1 !68 old "},
        {16, {says("1024\n"), hears("250\n")}, "1 !68 old "},
        {16, {says("4294967301\n"), hears("250\n")}, "1 !68 old "},
    };
    // The count says how much goes well before the refusal takes the place of the next reply; 16
    // is the reply to the column request. There, "511 " refuses in place of a value, and
    // 4294967301 is 2^32 + 5, which would pass for 5 if cut to 32 bits. Afterwards the client
    // hangs up, so later requests raise without traffic.
    for (const auto& [steps, refusal, output] : refusals) {
        const ScriptedServer proxy(firstSteps(wholeConversation(), steps) + refusal +
                                   Script{hearsClose()});
        EXPECT_EQ(runSession(converse), printed(output)) << steps;
    }
}

TEST(ProxyClient, SendsNoLoginThatWouldBeMisread) {
    // It never answers, so a client that connected would be found waiting here.
    platform::Socket listener = platform::Socket::create();
    ASSERT_TRUE(listener.listen("127.0.0.1", kServicePort, 1));
    // The login is one line with commas between its fields. The host "a,1" would push its 1 into
    // the place of the port, and a newline would end the line early.
    const std::pair<std::string Settings::*, std::string> fields[] = {
        {&Settings::host, "a,1"},       {&Settings::user, "a,b"},
        {&Settings::password, "a,b"},   {&Settings::password, "a\nb"},
        {&Settings::database, "a\n"},   {&Settings::database, std::string(1024, 'x')},
        {&Settings::kindText, "Local"},
    };
    for (const auto& [field, text] : fields) {
        Settings settings = proxySettings();
        settings.*field = text;
        EXPECT_EQ(runSession([](Session&) {}, settings), printed("!62 ")) << text;
    }
}

TEST(ProxyClient, SendsNoPayloadThatIsTooLong) {
    const std::string longest(1023, 'x');
    EXPECT_EQ(runAgainst(answers(longest),
                         [&](Session& session) {
                             session.run(UpdateRows, longest);
                             // One byte more than the longest payload raises 66 before even the
                             // length is announced, for the script has room for one update only.
                             session.run(UpdateRows, longest + "x");
                         }),
              printed("!66 "));
}

TEST(ProxyClient, AppliesTheRowLimitAndStillSendsEveryFetch) {
    const Script row = answers("Fetch", "150\n");
    // The proxy grants a row each time. The third fetch exceeds the limit of 2, so it is sent and
    // answered but reports 0, and the fourth reports a row again.
    EXPECT_EQ(runAgainst(row + row + row + row,
                         [](Session& session) {
                             for (int count = 0; count < 4; ++count)
                                 session.fetch();
                         }),
              printed("1 1 0 1 "));
}

TEST(Statements, ParametersBecomeText) {
    const Script sent =
        answers(R"(insert into t values("a""b\\c'",-1,255,-2,65535,-3,-4,4294967295,2147483648,)"
                "5.,5.e-002,1.234568e+007)") +
        answers("insert into t values()");
    // Within double quotes, a double quote and a backslash are doubled and a single quote stays.
    // The type decides how a number reads: -1 as UInt becomes 4294967295. Floating-point values
    // take the seven-digit form. The second insert has no values, since the first used them up.
    EXPECT_EQ(runAgainst(sent,
                         [](Session& session) {
                             session.add(R"(a"b\c')");
                             const std::pair<double, TypeCode> numbers[] = {
                                 {-1, Char}, {255, UChar},   {-2, Short},       {65535, UShort},
                                 {-3, Int},  {-4, Long},     {-1, UInt},        {2147483648, ULong},
                                 {5, Float}, {0.05, Double}, {12345678, Double}};
                             for (const auto& [number, type] : numbers)
                                 session.add(number, type);
                             session.run(InsertRow, "t");
                             session.run(InsertRow, "t");
                         }),
              printed(""));
}

TEST(Statements, ConditionsWaitForAnUpdateAndComeFirstInIt) {
    EXPECT_EQ(runAgainst(answers("delete 1") + answers("update 8 9 7") + answers("update @"),
                         [](Session& session) {
                             session.add(8, Int, AddCondition);
                             session.add(1);
                             // Takes the 1 and leaves the condition 8 waiting. The update then
                             // puts the conditions 8 and 9 before the 7, though 7 was added ahead
                             // of 9.
                             session.run(RemoveRows, "delete @");
                             session.add(7);
                             session.add(9, Int, AddCondition);
                             session.run(UpdateRows, "update @ @ @");

                             session.add(1);
                             session.add(2, Int, AddCondition);
                             // Two parameters for one placeholder raise 66. They are dropped all
                             // the same, so the next update goes out with its @ untouched.
                             session.run(UpdateRows, "update @");
                             session.run(UpdateRows, "update @");
                         }),
              printed("!66 "));
}

TEST(Statements, PlaceholdersAreFilledOnlyWhereThatIsSafe) {
    // The parameters are 1 and "z@". Nothing is sent where the second text is empty.
    const std::pair<std::string, std::string> cases[] = {
        {R"(a=@ and b="x@y" and c=@)", R"(a=1 and b="x@y" and c="z@")"},
        {R"(@v, @, @, "@")", R"(@v, 1, "z@", "@")"},
        {R"(@ "\"@" "\\" @ """@")", R"(1 "\"@" "\\" "z@" """@")"},
        {R"('@' 'it\'s' '5"' @ '{"a@b"}')", R"('1' 'it\'s' '5"' "z@" '{"a@b"}')"},
        {R"(`a\` @ @)", R"(`a\` 1 "z@")"},
        {"/* it's */ /*!1 a */ @--@ # it's", R"(/* it's */ /*!1 a */ 1--"z@" # it's)"},
        {"-- it's\n@ @", "-- it's\n1 \"z@\""},
        {"@", ""},
        {R"(@ "@")", ""},
        {R"(@ @ ")", ""},
        {R"(@ @ 'a\')", ""},
        {"@ @ `", ""},
        {"@ '%@%'", ""},
        {R"(@ 'a\' @ ')", ""},
        {"@ `@`", ""},
        {"@ /* @ */", ""},
        {"@ -- @", ""},
        {"@ # @", ""},
        {"@ /*!1 ' */ @ /* ' */", ""},
    };
    // A bare @ is filled, and so is '@' alone between single quotes. An @ in double quotes, in
    // longer quoted text, in a comment or at the start of a name such as @v is not. Each parameter
    // must find a place, so "@" alone fails with two, and a quote left open fails as well. The
    // inserted "z@" brings an @ of its own, which must not be filled again.
    for (const auto& each : cases) {
        const bool isSent = !each.second.empty();
        // The second statement shows that no parameter is left, and that none means no checks.
        EXPECT_EQ(runAgainst((isSent ? answers(each.second) : Script{}) + answers("'@"),
                             [&](Session& session) {
                                 session.add(1);
                                 session.add("z@");
                                 session.select(each.first);
                                 session.select("'@");
                             }),
                  printed(isSent ? "" : "!63 "))
            << each.first;
    }
}

TEST(Statements, NoParameterBecomesANameOrGoesMissing) {
    // The script goes from the login straight to the close, so none of the three statements may be
    // sent.
    const ScriptedServer proxy(greetsAndAccepts() + Script{hearsClose()});
    EXPECT_EQ(run([](Program& p) {
                  Session session(p, proxySettings());
                  session.add("z");
                  // The table's name ends in the start of a comment, which would hide the values
                  // behind it.
                  session.run(InsertRow, "t -- ");
                  session.add("z");
                  // A doubled @ is no placeholder, so the parameter has nowhere to go.
                  session.run(RemoveRows, "delete @@");
                  // Adding this raises nothing. The insert that would have to use it does.
                  p(AddParameter, session.id, p.constant(1), p.constant(0x10C));
                  session.run(InsertRow, "t");
              }),
              printed("!64 !65 !64 "));
}

} // namespace
} // namespace orvo::listing

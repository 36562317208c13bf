// Programs against the real server and proxy that scripts/with-database has started.

#include "devsupport/environment.h"
#include "other_client.h"
#include "session.h"

#include <filesystem>

namespace orvo::listing {
namespace {

constexpr const char* kProxy = "127.0.0.2";
#ifdef HAS_DIRECT_BACK_END
// Each entry is both a test parameter and a `Settings::kindText`. ServerStop opens a session for
// each in a single program, so kFullestVariant has to support them all.
const std::vector<std::string> kWaysOfAccess{kProxy, "local"};
const std::string kFullestVariant = "release-db";
#else
const std::vector<std::string> kWaysOfAccess{kProxy};
const std::string kFullestVariant = "release";
#endif

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    if (!value) throw std::runtime_error("run these tests through scripts/with-database");
    return value;
}

Settings serverSettings(const std::string& kindText) {
    Settings settings;
    settings.kindText = kindText;
    settings.port = std::stoi(environment("DATABASE_PORT"));
    settings.password = environment("DATABASE_PASSWORD");
    return settings;
}

Outcome runIn(const std::string& variant, const Listing& body) {
    return runFile(programWith(body).save("program.ovx"), "", variant);
}

/// Each of these tests expects the same output directly and through the proxy.
class Server : public testing::TestWithParam<std::string> {
protected:
    bool isDirect() const { return GetParam() != kProxy; }

    // `body` runs while the program is being built and only writes instructions, which take effect
    // when runIn executes the file. The session uses `settings` as they are at this call, so a
    // test changes them beforehand.
    Outcome runWithSession(const std::function<void(Program&, Session&)>& body) const {
        return runIn(isDirect() ? "release-db" : "release", [&](Program& p) {
            Session session(p, settings);
            body(p, session);
            session.close();
        });
    }

    Settings settings = serverSettings(GetParam());
};

INSTANTIATE_TEST_SUITE_P(, Server, testing::ValuesIn(kWaysOfAccess));

TEST_P(Server, InsertsUpdatesRemovesAndSelects) {
    settings.host = "localhost";
    EXPECT_EQ(runWithSession([](Program&, Session& session) {
                  session.execute("create temporary table t (n int, name text)");
                  for (const int number : {1, 2, 3}) {
                      session.add(number);
                      session.add("row " + std::to_string(number));
                      session.run(InsertRow, "t");
                  }
                  // The two values go into different lists, yet 'changed' fills the first @ and 3
                  // the second, which gives `3 changed` in the output.
                  session.add("changed", AddCondition);
                  session.add(3);
                  session.run(UpdateRows, "update t set name=@ where n=@");
                  // 'ROW 2' finds 'row 2' because the column's collation ignores case; the output
                  // lacks that row.
                  session.add("ROW 2");
                  session.run(RemoveRows, "DELETE FROM t WHERE name=@");
                  session.select("select n, name from t order by n");
                  // Two rows are left for four fetches. Past the end the flag is 0, the number
                  // reads as 0 and the text as empty, replacing the 99 and "old" that `column`
                  // starts with.
                  for (int count = 0; count < 4; ++count) {
                      session.fetch();
                      session.column(0, Int);
                      session.column(1);
                  }
              }),
              printed("1 1 row 1 1 3 changed 0 0  0 0  "));
}

TEST_P(Server, ConvertsColumnsToEveryType) {
    EXPECT_EQ(runWithSession([](Program& p, Session& session) {
                  session.select("select -3, 4294967295, 2.5e10, '+42.75 kg', null");
                  session.column(0, Int); // before the first row
                  session.fetch();
                  // As UChar, -3 wraps to 256 - 3 = 253, and as UShort to 65536 - 3 = 65533. The
                  // signed types keep -3.
                  for (const TypeCode type : {Char, UChar, Short, UShort, Int, Long})
                      session.column(0, type);
                  session.column(1, UInt);
                  session.column(1, ULong);
                  session.column(2, Double);
                  // Text is read as far as it forms a number: '+42.75 kg' gives 42.75 as Float and
                  // 42 as Int, without rounding.
                  session.column(3, Float);
                  session.column(3, Int);
                  // Column 4 holds null, while 5 and -1 lie outside columns 0 to 4. All three give
                  // an empty text and 0 without an exception.
                  for (const int missing : {4, 5, -1}) {
                      session.column(missing);
                      session.column(missing, Double);
                  }
                  // Only the low byte names the type, and some types are not read at all.
                  for (const int type : {0x10C, 8, 0x8C}) {
                      // 0x10C is read as 0x0C and prints -3. With 8 and 0x8C the variable keeps
                      // its 99, so the top bit of the low byte counts too.
                      const Variable value = p.constant(99);
                      p(GetColumn, session.id, p.constant(type), p.constant(0), value);
                      p.show(value);
                  }
              }),
              printed("0 1 -3 253 -3 65533 -3 -3 4294967295 4294967295 2.5e+10 42.75 42 "
                      " 0  0  0 -3 99 99 "));
}

TEST_P(Server, TheRowLimitLosesNoRow) {
    // The limit shows as a 0 flag after two rows, with the next row still to come: 12 and 13, a 0,
    // then 14 and 15. The last two fetches find nothing more.
    settings.rowLimit = -2;
    EXPECT_EQ(runWithSession([](Program&, Session& session) {
                  const std::string statement = "select seq from seq_11_to_15";
                  session.select(statement);
                  session.fetch();
                  session.select(statement); // counts from the start again
                  for (int count = 0; count < 8; ++count) {
                      session.fetch();
                      session.column(0, Int);
                      if (count != 0) continue;
                      // The statement has no @ for this value, so the select prints !63. The open
                      // result survives: the next fetches give 12 and 13, two rows again before
                      // the limit.
                      session.add(1);
                      session.select(statement); // is not sent, but counts from the start
                  }
              }),
              printed("1 1 11 !63 1 12 1 13 0 0 1 14 1 15 0 0 0 0 "));
}

TEST_P(Server, TextReadsTheSameInEveryClient) {
    // Some of these characters are outside Latin-1, one outside the 16-bit range.
    const std::string typed = "ñandú 中";
    const std::string written = "café € 𝄞";
    // The other client has its own connection and couldn't see a temporary table. Each way of
    // access uses its own table, and `create or replace` clears what an earlier run left.
    const std::string table = isDirect() ? "direct_texts" : "proxy_texts";
    runInOtherClient("create or replace table " + table + " (n int, text text) charset utf8mb4");
    runInOtherClient("insert into " + table + " values (1, '" + typed + "')");
    EXPECT_EQ(runWithSession([&](Program&, Session& session) {
                  session.add(2);
                  session.add(written);
                  session.run(InsertRow, table);
                  session.select("select text from " + table + " order by n");
                  for (int count = 0; count < 2; ++count) {
                      session.fetch();
                      session.column(0);
                  }
              }),
              printed("1 " + typed + " 1 " + written + " "));
    // length() counts bytes, so it must equal std::string::size(). Text converted wrongly on its
    // way in could read back correctly in the same session, but not here.
    EXPECT_EQ(runInOtherClient("select text, length(text) from " + table + " order by n"),
              typed + "\t" + std::to_string(typed.size()) + "\n" + written + "\t" +
                  std::to_string(written.size()) + "\n");
}

TEST_P(Server, HostileStringsComeBackUnchangedInEveryServerMode) {
    // But for two that would not survive in the captured output on Windows.
    std::string everyByte;
    for (int code = 1; code < 256; ++code)
        if (code != '\r' && code != '\x1A') everyByte += static_cast<char>(code);
    // In GBK the bytes BF 5C form one character, so a backslash put before a quote that follows BF
    // would be swallowed and the quote would end the string. Other entries hold a placeholder,
    // comment marks, the column's name and the proxy command Close.
    const std::string texts[] = {"",
                                 "\"); drop table t; -- ",
                                 "' or '1'='1",
                                 "\\",
                                 "\\\" or 1 #",
                                 "\xBF\\\" or 1 -- ",
                                 "\xBF\"",
                                 "@ */ `text`",
                                 "text",
                                 "Close",
                                 "Fetch Map 7,0 select",
                                 "caf\xC3\xA9",
                                 everyByte};
    // Quoting differs between modes: with NO_BACKSLASH_ESCAPES a backslash is an ordinary
    // character, and under ANSI double quotes enclose names instead of texts.
    for (const std::string mode : {"ANSI,NO_BACKSLASH_ESCAPES,STRICT_ALL_TABLES", "ORACLE", ""}) {
        std::string expected;
        const Outcome outcome = runWithSession([&](Program& p, Session& admin) {
            // A server runs `init_connect` only for users without special rights.
            Settings plain = settings;
            plain.user = "plain";
            admin.execute("grant all on orvo.* to plain identified by '" + plain.password + "'");
            // Global values take effect in connections made afterwards. They are set just before
            // `plain` connects and put back right after, which leaves its session as it is and
            // spares later connections.
            admin.execute("set global init_connect='set names gbk', global sql_mode='" + mode +
                          "'");
            Session session(p, plain);
            admin.execute("set global init_connect=default, global sql_mode=default");

            // Bytes that are no UTF-8 stay as they are only where there is no character set.
            session.execute("create temporary table t (text blob)");
            for (const std::string& text : texts) {
                session.add(text);
                session.run(InsertRow, "t");
                session.add(text);
                // group_concat gives one row whatever matches. If `' or '1'='1` were read as part
                // of the condition, earlier rows would match too and come back joined with commas.
                session.value("select group_concat(text) from t where text=@");
                // Filled while the program is built, so it is complete before the comparison
                // below.
                expected += text + " ";
            }
            // Shows that the mode reached this session: 1 for the first mode, 0 for the other two.
            session.value("select @@sql_mode like '%STRICT_ALL_TABLES%'");
            // Escaping fails in GBK, so the client library's own set takes its place.
            session.value("select @@character_set_client");
        });
        EXPECT_EQ(outcome,
                  printed(expected + (mode.starts_with("ANSI") ? "1 " : "0 ") + "utf8mb4 "))
            << mode;
    }
}

TEST_P(Server, EachFailureRaisesItsException) {
    EXPECT_EQ(runWithSession([&](Program& p, Session&) {
                  Settings wrong = settings;
                  wrong.password = "wrong";
                  // The refused login prints !62, and the select on the unconnected session !63.
                  // Each later request has a fresh session, so no failure can follow from the one
                  // before.
                  Session(p, wrong).select("select 1");
                  Session(p, settings).select("select nonsense");
                  Session(p, settings).run(InsertRow, "nowhere");
                  Session(p, settings).run(RemoveRows, "delete from nowhere");
                  Session(p, settings).run(UpdateRows, "update nowhere set a=1");
                  Session(p, settings).execute("do 1; do 2");
              }),
              printed("!62 !63 !63 !64 !65 !66 !66 "));
}

TEST_P(Server, LoadsNoLocalFile) {
    EXPECT_EQ(runWithSession([](Program&, Session& session) {
                  // The load needs an existing table; without one it would print the same !66 for
                  // a different reason.
                  session.execute("create temporary table t (line text)");
                  session.execute("load data local infile '/proc/version' into table t");
              }),
              printed("!66 "));
}

TEST_P(Server, ALongColumnIsNeverCut) {
    // 1019 bytes still pass through the proxy. One more prints !68 and leaves the variable at
    // "old" instead of giving a shortened text, while direct access returns all 1020.
    const std::string longest(1019, 'x');
    EXPECT_EQ(runWithSession([](Program&, Session& session) {
                  session.value("select repeat('x', 1019)");
                  session.value("select repeat('x', 1020)");
              }),
              printed(longest + " " + (isDirect() ? longest + "x " : "!68 old ")));
}

/// Needs a server of its own.
TEST(ServerStop, RaisesInEveryConnection) {
    const Outcome outcome = runIn(kFullestVariant, [](Program& p) {
        std::vector<Session> sessions;
        for (const std::string& way : kWaysOfAccess)
            sessions.emplace_back(p, serverSettings(way));
        Session(p, serverSettings(kProxy)).execute("shutdown");
        for (Session& session : sessions) {
            // The program can't tell when the server stops, so the update repeats until it raises
            // an exception, the only way out of this loop. That prints !66, and the select below
            // !63.
            showException(p, [&] {
                const std::string again = p.newLabel();
                p.label(again);
                p(UpdateRows, session.id, p.constant("do sleep(0.01) -- update"));
                p(Jump, again);
            });
            session.select("select 1");
            session.close();
        }
    });
    // The server may be gone before it has confirmed the shutdown.
    EXPECT_THAT(outcome.out,
                testing::EndsWith(kWaysOfAccess.size() == 1 ? "!66 !63 \n" : "!66 !63 !66 !63 \n"));
    // A refused login prints !62. Without this check, sessions that never connected might pass
    // with the same !66 and !63.
    EXPECT_THAT(outcome.out, testing::Not(testing::HasSubstr("!62")));
}

#ifdef HAS_DIRECT_BACK_END

TEST(DirectAccess, ResultsAreStoredAndFreed) {
    EXPECT_EQ(runIn("release-db",
                    [](Program& p) {
                        Session session(p, serverSettings("local"));
                        // Succeeds on the server but has no result to store, so it prints !67 and
                        // not the !63 of a failed select.
                        session.select("do 1");
                        session.select("select nonsense");
                        session.select("select 1 union select 2");
                        session.fetch();
                        // One row of the union is still unread, yet after this the column reads as
                        // 0 and the fetch prints 0.
                        p(FreeResult, session.id);
                        session.column(0, Int);
                        session.fetch();
                        session.value("select 3"); // and the run ends with this result open
                    }),
              printed("!67 !63 1 0 0 3 "));
}

TEST(DirectAccess, PassingThroughTakesWholeStatements) {
    EXPECT_EQ(runIn("release-db",
                    [](Program& p) {
                        Session session(p, serverSettings("remote"));
                        // The value waits until a statement has an @ outside quotes. The create
                        // has none and the insert stores its '@' as it is, so 4 reaches the
                        // select, which joins "@" and "4".
                        session.add(4);
                        session.run(UpdateRows, "create temporary table t (text text)");
                        session.run(InsertRow, "insert into t values('@')");
                        session.value("select concat(text, @) from t");
                    }),
              printed("@4 "));
}

TEST(DirectAccess, TheProxyTellsItsHostWhatFailed) {
    const std::string server = "127.0.0.1," + environment("DATABASE_PORT") + ",0,0,orvo,";
    EXPECT_EQ(proxyResult(logsIn(server + "wrong,orvo", "550\n"), "release-db"),
              ORVO_PROXY_LOGIN_REFUSED);

    // The deciding word is found in upper or lower case and need not come first; in the last entry
    // insert prevails over update and delete. `select 1 into @a` runs but returns no rows, hence
    // its different reply.
    const std::tuple<std::string, std::string, int> failures[] = {
        {"select nonsense", "511\n", ORVO_PROXY_SELECT_FAILED},
        {"select 1 into @a", "411\n", ORVO_PROXY_SELECT_FAILED},
        {"Insert select", "511\n", ORVO_PROXY_INSERT_FAILED},
        {"DELETE select", "511\n", ORVO_PROXY_REMOVE_FAILED},
        {"update select", "511\n", ORVO_PROXY_UPDATE_FAILED},
        {"not update delete insert", "511\n", ORVO_PROXY_INSERT_FAILED},
    };
    for (const auto& [statement, reply, result] : failures) {
        const Script client = logsIn(server + environment("DATABASE_PASSWORD") + ",") +
                              sendsCommand(statement) + Script{hears(reply), hearsClose()};
        EXPECT_EQ(proxyResult(client, "release-db"), result) << statement;
    }
}

TEST(DirectAccess, TheProxyRunsATextUpToItsNul) {
    using namespace std::string_literals;
    // The s suffix keeps the NUL and what follows it. `select 1\0nonsense` is announced as 8 + 1 +
    // 8 = 17 bytes, yet the reply 250 shows that only the part before the NUL ran.
    const Script client = logsIn("127.0.0.1," + environment("DATABASE_PORT") + ",0,0,orvo," +
                                 environment("DATABASE_PASSWORD") + ",orvo\0,"s) +
                          sendsCommand("select 1\0nonsense"s) + Script{hears("250\n")} +
                          sendsCommand("Close\0Fetch"s);
    for (const char* variant : {"release-db", "debug-db"})
        EXPECT_EQ(proxyResult(client, variant), ORVO_PROXY_CLOSED) << variant;
}

TEST(DirectAccess, WorksInTheDebuggingVariant) {
    const std::string file = programWith([](Program& p) {
                                 Session session(p, serverSettings("local"));
                                 session.value("select 'from the server'");
                                 session.close();
                             }).save("debugged.ovx");
    // The functions match the members of EntryFunctions by position. From here on this variable
    // hides the function environment().
    ide::Environment environment({ENTRY_FUNCTION("debug-db", initializeIDEconnector),
                                  ENTRY_FUNCTION("debug-db", IDEsetBreakPoints),
                                  ENTRY_FUNCTION("debug-db", IDEsetInstaneValue),
                                  ENTRY_FUNCTION("debug-db", IDEexecute)});
    EXPECT_EQ(environment.run(file), 0);
    EXPECT_THAT(environment.texts,
                testing::ElementsAre("from the server", " ", "No memory leaks detected.\n"));
}

TEST(DirectAccess, WorksOnParallelThreadsOfALibraryThatComesAndGoes) {
    const std::string file = programWith([](Program& p) {
                                 Session session(p, serverSettings("local"));
                                 session.select("select 1");
                             }).save("parallel.ovx");
    // Other tests keep the library itself loaded.
    const std::string copy = "./copy-" LIBRARY_FILE;
    std::filesystem::copy_file(libraryPath("release-db"), copy);
    constexpr int kThreads = 8;
    for (int round = 0; round < 3; ++round) {
        // Declared before the threads, so it outlives them. They are joined when the vector in the
        // lambda is destroyed, before capture returns.
        const platform::SharedLibrary machine(copy.c_str());
        auto* execute = machine.function<decltype(lineExecute)>("lineExecute");
        const Outcome outcome = capture([&] {
            std::vector<std::jthread> threads;
            for (int count = 0; count < kThreads; ++count)
                threads.emplace_back([&] { execute(file.c_str(), "", nullptr, nullptr); });
            return 0;
        });
        // Each run prints just a newline, so the order of the threads doesn't matter. An exception
        // in one would add its code.
        EXPECT_EQ(outcome, (Outcome{0, std::string(kThreads, '\n'), ""}));
    }
}

#endif

} // namespace
} // namespace orvo::listing

// The database instructions where no server is involved.

#include "session.h"

namespace orvo::listing {
namespace {

/// Accepts everything, and has no rows.
const Settings kPlaceholder = [] {
    Settings settings;
    settings.kind = 5;
    return settings;
}();

// Ends by closing the session, so a second pass over the same one meets a closed connection.
// Adding parameters, freeing the result and closing print nothing even then.
void tryEveryRequest(Program& p, Session& session) {
    session.add(1);
    session.add(2, Int, AddCondition);
    session.run(SelectRows, "select @");
    showException(p, [&] { p(StoreResult, session.id); });
    session.fetch();
    session.column(0);
    session.run(InsertRow, "t");
    session.run(RemoveRows, "delete");
    session.run(UpdateRows, "update @");
    p(FreeResult, session.id);
    session.close();
}

// Fetching finds no row and prints 0, and the column leaves the old text in place.
const std::string kAllAccepted = "0 old ";
// In the order of the requests: 63 is the select, 67 the storing of its result, and 64, 65 and 66
// are insert, remove and update.
const std::string kAllRefused = "!63 !67 0 old !64 !65 !66 ";

TEST(DatabaseGroup, AConnectionIsFoundUntilItIsClosed) {
    EXPECT_EQ(run([](Program& p) {
                  Session older(p, kPlaceholder);
                  Session newer(p, kPlaceholder);
                  tryEveryRequest(p, older);
                  tryEveryRequest(p, older);
                  tryEveryRequest(p, newer);
                  // Connections are numbered in sequence, so the two made in a row differ by 1.
                  p(Subtract, newer.id, older.id, both(Int));
                  p.show(newer.id);
              }),
              printed(kAllAccepted + kAllRefused + kAllAccepted + "1 "));
}

TEST(DatabaseGroup, AConnectionBelongsToItsThread) {
    EXPECT_EQ(run([](Program& p) {
                  Session session(p, kPlaceholder);
                  const Variable handle = p.global(16);
                  p.startThread(handle, [&] { p.serveMessages(); });
                  p.function(
                      "try", [&] { tryEveryRequest(p, session); }, EndMessage);
                  // The other thread goes through the requests first, its close included. All are
                  // refused there, and the main thread still finds the connection open afterwards.
                  p.send("try", handle, f(Program::kMainFrame - 4), 4, f(0));
                  tryEveryRequest(p, session);
              }),
              printed(kAllRefused + kAllAccepted));
}

TEST(DatabaseGroup, ClosingWaitsUntilTheExceptionIsHandled) {
    EXPECT_EQ(run([](Program& p) {
                  Session session(p, kPlaceholder);
                  showException(p,
                                [&] { p.cleanUp([&] { p.raise(9); }, [&] { session.close(); }); });
                  // The close ran while exception 9 was passing through the clean-up. That these
                  // requests are accepted shows that it did not take effect there.
                  tryEveryRequest(p, session);
              }),
              printed("!9 " + kAllAccepted));
}

TEST(DatabaseGroup, RefusesWhatCannotBeConnected) {
    EXPECT_EQ(run([](Program& p) {
                  Settings unsupported;
                  unsupported.kind = 1;
                  Session session(p, unsupported);
                  p.show(session.id);
                  p(SetDatabaseHost, p.constant("nobody's"), p.constant(1));
                  // Kind 1 raised 60 and left the identifier 0. With no connection created,
                  // setting a host passes silently and connecting raises 61.
                  showException(p, [&] { p(ConnectDatabase, p.constant(""), p.constant(0)); });

                  p(CreateDatabase, session.id, p.constant(5)); // and never opened
                  tryEveryRequest(p, session);
              }),
              printed("!60 0 !61 " + kAllRefused));

    // With either word, connecting raises 61 and the session stays as unusable as a closed one.
    for (const char* kindText : {"local", "remote"}) {
        Settings direct;
        direct.kindText = kindText;
        EXPECT_EQ(run([&](Program& p) {
                      Session session(p, direct);
                      tryEveryRequest(p, session);
                  }),
                  printed("!61 " + kAllRefused));
    }
}

TEST(DatabaseGroup, UnknownSubOperationsHaveNoOperands) {
    EXPECT_EQ(run([](Program& p) {
                  // Each pair is the group's opcode and a sub-operation. If one of them took an
                  // operand, decoding would run into the print instruction and "next" would not
                  // appear.
                  p.raw({Byte(Database), 0, Byte(Database), 19, Byte(Database), 255});
                  p.print("next");
              }),
              printed("next"));
}

TEST(DatabaseGroup, TheFrameStateIsKeptApartFromTheFrameSnapshot) {
    EXPECT_EQ(run([](Program& p) {
                  const Variable slot = f(Program::kMainFrame);
                  p.function("seven", [&] { p.set(f(0), 7); });
                  p(SaveFrameState);
                  p(DeclareReference, slot, f(0));
                  p(SaveFrame);
                  // Brings back the state from before the reference was declared, although a
                  // snapshot was taken since. If the two shared one store, the slot would still be
                  // a reference and the 7 would be written through it.
                  p(RestoreFrameState);
                  // The result lands at the used size, which is no reference slot any more.
                  p.call("seven", 4);
                  p.show(slot);
              }),
              printed("7 "));
}

} // namespace
} // namespace orvo::listing

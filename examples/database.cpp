// Fills a table and reads it back. Its arguments are the server's port and the password.

#include "support/program_builder.h"

using namespace orvo::listing;

int main() {
    Program p;
    p.startUp();
    p.main([&] {
        const Variable port = f(0);
        const Variable password = f(4);
        const Variable id = f(8);
        const Variable hasRow = f(12);
        const Variable name = f(16);
        const Variable price = f(20);
        const auto typeOf = [&](orvo::TypeCode type) { return p.constant(static_cast<int>(type)); };

        p(LoadArgument, port, Int, 1);
        p(LoadArgument, password, String, 2);
        p(CreateDatabase, id, p.constant(0));
        p(SetDatabaseHost, p.constant("127.0.0.1"), port);
        p(SetDatabaseUser, p.constant("orvo"), password);
        // A proxy's address in place of "local" would send all that follows through that computer.
        p(OpenDatabase, p.constant("local"), p.constant(0));
        p(ConnectDatabase, p.constant("orvo"), p.constant(0));

        p(UpdateRows, id, p.constant("create table books (name text, price double)"));
        const auto insert = [&](const char* title, double cost) {
            p(AddParameter, id, p.constant(title), typeOf(String));
            p(AddParameter, id, p.constant(Double, cost), typeOf(Double));
            p(InsertRow, id, p.constant("books"));
        };
        insert("A Tour of Orvo", 24.5);
        insert("Threads That Travel", 61);
        insert("\"); drop table books; --", 9.99);

        p(AddParameter, id, p.constant(30), typeOf(Int));
        p(SelectRows, id, p.constant("select name, price from books where price < @ order by 2"));
        p(StoreResult, id);
        p(LoadString, name, "");
        p.print("Books under 30:");
        p.label("next row");
        p(FetchRow, id, hasRow);
        p(JumpIfFalse, hasRow, "done");
        p(GetColumn, id, typeOf(String), p.constant(0), name);
        p(GetColumn, id, typeOf(Double), p.constant(1), price);
        p.print("\n  ");
        p.show(price, Double);
        p(Console, name, out(String));
        p(Jump, "next row");
        p.label("done");
        p(CloseDatabase, id);
    });
    p.save("database.ovx");
}

// Opens one program twice as a module. Each instance keeps a balance of its own.

#include "support/program_builder.h"

using namespace orvo::listing;

namespace {

void writeAccount() {
    Program p;
    const Variable balance = p.constant(0);
    p.startUp({}, [&] {
        p.print("\nClosing an account with ");
        p.show(balance);
    });

    p.entry("deposit");
    p(TakeArgument, f(0));
    p(Add, balance, f(0), both(Int));
    p(DropArgument, f(0));
    p(SetUsedSize, 0);
    p(EndEntry);
    p.save("account.ovx");
}

} // namespace

int main() {
    writeAccount();

    Program p;
    p.startUp();
    p.main([&] {
        const Variable savings = f(0);
        const Variable pocket = f(4);
        for (const Variable account : {savings, pocket}) {
            p(OpenModule, p.constant("account.ovx"), 0);
            p(StoreInstanceId, account);
        }

        p.print("Paying 100 and 250 into one account, and 7 into another.");
        p.callEntry(savings, "deposit", {p.constant(100)});
        p.callEntry(pocket, "deposit", {p.constant(7)});
        p.callEntry(savings, "deposit", {p.constant(250)});

        for (const Variable account : {savings, pocket}) {
            p(SelectInstance, account);
            p(EndInstance);
        }
    });
    p.save("modules.ovx");
}

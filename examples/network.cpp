// Calls a program on another computer, and then travels there with the answer. `./run network`
// starts that computer's service host.

#include "support/program_builder.h"

using namespace orvo::listing;

namespace {

/// Its entry takes a name, and returns a greeting.
void writeGreeter() {
    Program p;
    const Variable greeting = p.constant("");
    p.startUp();

    p.entry("greet");
    p(TakeArgument, f(0));
    p(TakeArgument, f(4));
    p(Assign, greeting, p.constant("Hello, "), both(String));
    p(Add, greeting, f(0), both(String));
    p(Copy, f(4), greeting, 4, orvo::CopyKind::Bytes);
    p(AddItemOffset, 0);
    p(DropArgument, f(0));
    p(DropArgument, f(4));
    p(SetUsedSize, 0);
    p(EndEntry);
    p.save("greeter.ovx");
}

} // namespace

int main() {
    writeGreeter();

    Program p;
    p.startUp();
    p.main([&] {
        const Variable greeter = f(0);
        const Variable answer = f(4);
        p(OpenModule, p.constant("Orvo://127.0.0.2/greeter.ovx"), 1);
        p(StoreInstanceId, greeter);
        p.callRemote(greeter, "greet", {{p.constant("traveller"), 4}, {answer, -4}}, {0});
        p(SelectInstance, greeter);
        p(EndInstance);
        p.print("The remote call returned: ");
        p(Console, answer, out(String));

        p.print("\nLeaving for 127.0.0.2.");
        p(TravelsAsValue, answer, String);
        p.travel("127.0.0.2");
        p.print("Arrived, and still holding: ");
        p(Console, answer, out(String));
        p.print("\n");
    });
    p.save("network.ovx");
}

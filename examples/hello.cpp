// Greets the world, computes factorials by recursion, and catches a division by zero.

#include "support/program_builder.h"

using namespace orvo::listing;

int main() {
    Program p;
    p.startUp();

    // int factorial(int n): the result is f(0), and n is f(4).
    p.function("factorial", [&] {
        p.set(f(0), 1);
        p.when(Greater, f(4), p.constant(1), [&] {
            p.call("factorial", 8, [&] {
                p(Assign, f(4), f(4), both(Int));
                p(Decrement, f(4), Int);
            });
            p(Assign, f(0), f(8), both(Int));
            p(Multiply, f(0), f(4), both(Int));
        });
    });

    p.main([&] {
        const Variable n = f(0);
        const Variable result = f(Program::kMainFrame);
        p.print("Hello from Orvo!\nFactorials: ");
        p.countUp(n, 1, p.constant(11), [&] {
            p.call("factorial", 8, [&] { p(Assign, f(4), n, both(Int)); });
            p.show(result);
        });
        p.tryCatch([&] { p(Divide, n, p.constant(0), both(Int)); },
                   [&] { p.print("\nDividing by zero raised an exception, and it was caught."); });
    });
    p.save("hello.ovx");
}

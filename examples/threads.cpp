// A thread that squares numbers for whoever sends it a message, while another counts alongside.

#include "support/program_builder.h"

using namespace orvo::listing;

int main() {
    Program p;
    const Variable server = p.global(16);
    const Variable counter = p.global(16);
    const Variable ticks = p.global();
    p.startUp();

    // The message's data, f(0), goes back to the sender. f(4) refers to the sender's total.
    p.function(
        "square",
        [&] {
            p(Multiply, f(0), f(0), both(Int));
            p(Add, f(4), f(0), both(Int));
        },
        EndMessage);

    p.main([&] {
        const Variable n = f(0);
        const Variable total = f(4);
        const Variable data = f(Program::kMainFrame - 4);
        p.set(total, 0);
        p.set(ticks, 0);
        p.startThread(server, [&] { p.serveMessages(); });
        p.startThread(counter, [&] {
            p.label("tick");
            p(Increment, ticks, Int);
            p(Jump, "tick");
        });

        p.print("Squares from another thread: ");
        p.countUp(n, 1, p.constant(6), [&] {
            p(Assign, data, n, both(Int));
            p.send("square", server, data, 4, total);
            p.show(data);
        });
        p(KillThread, counter);
        p.print("\nTheir sum: ");
        p.show(total);
        p.print("\nMeanwhile a third thread counted to ");
        p.show(ticks);
    });
    p.save("threads.ovx");
}

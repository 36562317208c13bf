// Assembles the benchmarks. Each takes its size as an argument and prints its
// answer. The .lua and .py files hold the same computations.

#include "plain_code.h"

using namespace orvo::listing;

namespace {

/// The Collatz steps of all numbers below the count.
void loops(PlainCode& c) {
    const Value count = c.count();
    const Value steps = c.local(c.number(0));
    const Value start = c.local(c.number(0));
    const Value n = c.local(c.number(0));
    c.forLoop(start, 1, count, [&] {
        c.statement(n, Assign, start);
        c.whileLoop([&] { return c.test(n, NotEqual, c.number(1)); },
                    [&] {
                        const Value rest = c.compute(n, Remainder, c.number(2));
                        c.ifThen(
                            c.test(rest, Equal, c.number(0)),
                            [&] { c.statement(n, Divide, c.number(2)); },
                            [&] {
                                const Value triple = c.compute(n, Multiply, c.number(3));
                                c.statement(n, Assign, c.compute(triple, Add, c.number(1)));
                            });
                        c.p(Increment, steps.variable, Int);
                    });
    });
    c.print(steps);
}

Value fibonacci(PlainCode& c, Value n) {
    return c.call("fibonacci", 8, [&] { c.apply(Assign, {f(4)}, n); });
}

void recursion(PlainCode& main) {
    main.p.function("fibonacci", [&] {
        PlainCode c(main.p, 8);
        const Value result{f(0)};
        const Value n{f(4)};
        c.ifThen(
            c.test(n, Less, c.number(2)), [&] { c.statement(result, Assign, n); },
            [&] {
                const Value first = fibonacci(c, c.compute(n, Subtract, c.number(1)));
                const Value second = fibonacci(c, c.compute(n, Subtract, c.number(2)));
                c.statement(result, Assign, c.compute(first, Add, second));
            });
    });
    main.print(fibonacci(main, main.count()));
}

/// The number of primes below the count.
void sieve(PlainCode& c) {
    const Value count = c.count();
    const Value primes = c.local(c.number(0));
    const Value n = c.local(c.number(0));
    const Value multiple = c.local(c.number(0));
    const Value isPrime = c.local(c.room(4));
    c.p(NewArray, isPrime.variable, 0, 1, 1, count.variable, Int);
    const auto mark = [&](Value index, int truth) {
        const Value value = c.number(truth, UChar);
        c.statement(c.element(isPrime, index, UChar), Assign, value);
    };
    c.forLoop(n, 0, count, [&] { mark(n, 1); });
    c.forLoop(n, 2, count, [&] {
        c.ifThen(c.copy(c.element(isPrime, n, UChar)), [&] {
            c.p(Increment, primes.variable, Int);
            c.statement(multiple, Assign, c.compute(n, Add, n));
            c.whileLoop([&] { return c.test(multiple, Less, count); },
                        [&] {
                            mark(multiple, 0);
                            c.statement(multiple, Add, n);
                        });
        });
    });
    c.print(primes);
}

/// The iterations of a square Mandelbrot picture, at most 50 for each point.
void floats(PlainCode& c) {
    const auto real = [&](double value) { return c.number(value, Double); };
    const Value size = c.count();
    const Value total = c.local(c.number(0));
    const Value row = c.local(c.number(0));
    const Value column = c.local(c.number(0));
    const Value round = c.local(c.number(0));
    const Value rounds = c.local(c.number(50));
    const Value cx = c.local(real(0)), cy = c.local(real(0));
    const Value x = c.local(real(0)), y = c.local(real(0));
    const Value xx = c.local(real(0)), yy = c.local(real(0));
    const auto scale = [&](Value coordinate, Value index, double shift) {
        const Value scaled = c.compute(c.compute(real(2), Multiply, index), Divide, size);
        c.statement(coordinate, Assign, c.compute(scaled, Subtract, real(shift)));
    };
    c.forLoop(row, 0, size, [&] {
        scale(cy, row, 1);
        c.forLoop(column, 0, size, [&] {
            scale(cx, column, 1.5);
            c.statement(x, Assign, real(0));
            c.statement(y, Assign, real(0));
            c.forLoop(round, 0, rounds, [&] {
                c.statement(xx, Assign, c.compute(x, Multiply, x));
                c.statement(yy, Assign, c.compute(y, Multiply, y));
                const Value distance = c.compute(xx, Add, yy);
                c.ifThen(c.test(distance, Greater, real(4)), [&] { c.p(Jump, "escaped"); });
                const Value product = c.compute(c.compute(real(2), Multiply, x), Multiply, y);
                c.statement(y, Assign, c.compute(product, Add, cy));
                c.statement(x, Assign, c.compute(c.compute(xx, Subtract, yy), Add, cx));
                c.p(Increment, total.variable, Int);
            });
            c.p.label("escaped");
        });
    });
    c.print(total);
}

/// Fibonacci numbers modulo a prime, by a function that advances two variables of its caller.
void references(PlainCode& main) {
    main.p.function("advance", [&] {
        PlainCode c(main.p, 12);
        const Value a{f(4)};
        const Value b{f(8)};
        const Value sum = c.compute(a, Add, b);
        const Value next = c.local(c.compute(sum, Remainder, c.number(1'000'003)));
        c.statement(a, Assign, b);
        c.statement(b, Assign, next);
    });
    const Value count = main.count();
    const Value a = main.local(main.number(0));
    const Value b = main.local(main.number(1));
    main.forLoop(main.local(main.number(0)), 0, count, [&] {
        main.p.call("advance", 4, [&] {
            main.p(DeclareReference, f(4), a.variable);
            main.p(DeclareReference, f(8), b.variable);
        });
    });
    main.print(a);
}

/// A ball that bounces in a box.
void records(PlainCode& c) {
    enum Field { kX = 0, kY = 4, kSpeedX = 8, kSpeedY = 12, kBounces = 16 };
    const Value count = c.count();
    const Value ball = c.local(c.room(20));
    for (const auto& [field, start] :
         {std::pair(kX, 0), {kY, 0}, {kSpeedX, 3}, {kSpeedY, 7}, {kBounces, 0}}) {
        const Value value = c.number(start);
        c.statement(c.field(ball, field), Assign, value);
    }
    const auto move = [&](Field position, Field speed) {
        const Value step = c.copy(c.field(ball, speed));
        c.statement(c.field(ball, position), Add, step);
        const Value now = c.copy(c.field(ball, position));
        const Value isOutside = c.test(now, Less, c.number(0));
        c.p(LogicalOr, isOutside.variable, c.test(now, Greater, c.number(1000)).variable);
        c.ifThen(isOutside, [&] {
            const Value minusOne = c.number(-1);
            c.statement(c.field(ball, speed), Multiply, minusOne);
            c.p(Increment, c.field(ball, kBounces).variable, Int);
        });
    };
    c.forLoop(c.local(c.number(0)), 0, count, [&] {
        move(kX, kSpeedX);
        move(kY, kSpeedY);
    });
    c.print(c.copy(c.field(ball, kBounces)));
}

/// A hash of the numbers below 1,000, taken again and again, in a counted loop.
void counted(PlainCode& c) {
    const Value count = c.count();
    const Value hash = c.local(c.number(0));
    const Value i = c.local(c.number(0));
    c.forLoop(c.local(c.number(0)), 0, count, [&] {
        c.statement(i, Assign, c.number(0));
        c.countedLoop(1000, [&] {
            const Value mixed = c.compute(c.compute(hash, Multiply, c.number(31)), Add, i);
            c.statement(hash, Assign, c.compute(mixed, Remainder, c.number(1'000'003)));
            c.p(Increment, i.variable, Int);
        });
    });
    c.print(hash);
}

/// The series 1 - 1/3 + 1/5 - ..., a thousand terms to a counted loop.
void series(PlainCode& c) {
    const auto real = [&](double value) { return c.number(value, Double); };
    const Value count = c.count();
    const Value sum = c.local(real(0));
    const Value sign = c.local(real(1));
    const Value k = c.local(real(0));
    c.forLoop(c.local(c.number(0)), 0, count, [&] {
        c.countedLoop(
            1000,
            [&] {
                const Value odd = c.compute(c.compute(real(2), Multiply, k), Add, real(1));
                c.statement(sum, Add, c.compute(sign, Divide, odd));
                c.statement(sign, Multiply, real(-1));
                c.statement(k, Add, real(1));
            },
            true);
    });
    const Value digits = c.room(4, Int);
    c.apply(Assign, digits, c.compute(sum, Multiply, real(1e8)));
    c.print(digits);
}

/// The points of a 100 by 100 grid that lie inside a quarter circle, counted again and again.
void nested(PlainCode& c) {
    const Value count = c.count();
    const Value inside = c.local(c.number(0));
    const Value x = c.local(c.number(0));
    const Value y = c.local(c.number(0));
    c.forLoop(c.local(c.number(0)), 0, count, [&] {
        c.statement(x, Assign, c.number(0));
        c.countedLoop(100, [&] {
            c.statement(y, Assign, c.number(0));
            c.countedLoop(100, [&] {
                const Value distance =
                    c.compute(c.compute(x, Multiply, x), Add, c.compute(y, Multiply, y));
                c.ifThen(c.test(distance, Less, c.number(10'000)),
                         [&] { c.p(Increment, inside.variable, Int); });
                c.p(Increment, y.variable, Int);
            });
            c.p(Increment, x.variable, Int);
        });
    });
    c.print(inside);
}

/// Builds a short text, compares it and searches it.
void strings(PlainCode& c) {
    const Value count = c.count();
    const Value score = c.local(c.number(0));
    const Value n = c.local(c.number(0));
    const Value line = c.local(c.text(""));
    const Value even = c.local(c.text("red")), odd = c.local(c.text("green"));
    const Value fruit = c.local(c.text(" apple")), pattern = c.local(c.text("ple"));
    const Value wanted = c.local(c.text("red apple"));
    c.forLoop(n, 0, count, [&] {
        const Value rest = c.compute(n, Remainder, c.number(2));
        c.ifThen(
            c.test(rest, Equal, c.number(0)), [&] { c.statement(line, Assign, even); },
            [&] { c.statement(line, Assign, odd); });
        c.statement(line, Add, fruit);
        c.ifThen(c.test(line, Equal, wanted), [&] { c.p(Increment, score.variable, Int); });
        const Value index = c.room(4, Int);
        c.p(FindText, line.variable, pattern.variable, index.variable);
        c.statement(score, Add, index);
    });
    c.print(score);
}

/// Another thread adds one to a number, again and again.
void messages(PlainCode& c) {
    const Variable server = c.p.global(16);
    const Value count = c.count();
    const Value n = c.local(c.number(0));
    const Value value = c.local(c.number(0));
    c.p.function(
        "next", [&] { c.p(Increment, f(0), Int); }, EndMessage);
    c.p.startThread(server, [&] { c.p.serveMessages(); });
    c.forLoop(n, 0, count, [&] { c.p.send("next", server, value.variable, 4, n.variable); });
    c.print(value);
}

/// Another computer adds one to a number, again and again.
void calls(PlainCode& c) {
    const Value count = c.count();
    const Value instance = c.local(c.number(0));
    const Value value = c.local(c.number(0));
    c.p(OpenModule, c.p.constant("Orvo://127.0.0.1/served.ovx"), 1);
    c.p(StoreInstanceId, instance.variable);
    c.forLoop(c.local(c.number(0)), 0, count, [&] {
        c.p.callRemote(instance.variable, "next", {{value.variable, 4}, {value.variable, -4}});
    });
    c.print(value);
}

void writeServed() {
    Program p;
    p.startUp();
    p.entry("next");
    p(TakeArgument, f(0));
    p(TakeArgument, f(4));
    p(Assign, f(4), f(0), both(Int));
    p(Increment, f(4), Int);
    p(DropArgument, f(0));
    p(DropArgument, f(4));
    p(SetUsedSize, 0);
    p(EndEntry);
    p.save("served.ovx");
}

/// The same on a channel, with `bare-sockets serve-ints` at its other end.
void ints(PlainCode& c) {
    const Value count = c.count();
    const Variable socket = c.local(c.number(0)).variable;
    const Variable channel = c.local(c.number(0)).variable;
    const Value value = c.local(c.number(0));
    c.p(CreateConnection, c.p.constant("127.0.0.1"), c.p.constant(7002), socket);
    c.p(Connect, socket);
    c.p(StartChannel, socket, channel);
    c.forLoop(c.local(c.number(0)), 0, count, [&] {
        c.p(TransferSocket, channel, value.variable, out(Int));
        c.p(TransferSocket, channel, value.variable, Int);
    });
    c.print(value);
}

void files(PlainCode& c) {
    const Value count = c.count();
    const Value name = c.local(c.text("files.ovx"));
    const Value mode = c.local(c.number(1));
    const Value handle = c.local(c.number(0));
    const Value n = c.local(c.number(0));
    c.forLoop(n, 0, count, [&] {
        c.p(OpenFile, name.variable, handle.variable, mode.variable);
        c.p(CloseFile, handle.variable);
    });
    c.print(n);
}

/// That many threads, each of which fills a frame of 1 KiB and then waits.
void threads(PlainCode& c) {
    const Variable started = c.p.constant(0);
    const Value count = c.count();
    c.forLoop(c.local(c.number(0)), 0, count, [&] {
        c.p.startThread(c.p.global(16), [&] {
            c.p(Replicate, f(0), 255, 4);
            c.p(Increment, started, Int);
            c.p(AwaitReply, 1);
        });
    });
    c.whileLoop([&] { return c.test({started}, Less, count); }, [&] { c.p(Yield); });
    c.print({started});
}

} // namespace

int main() {
    assemble("loops", loops);
    assemble("recursion", recursion);
    assemble("sieve", sieve);
    assemble("floats", floats);
    assemble("references", references);
    assemble("records", records);
    assemble("counted", counted);
    assemble("series", series);
    assemble("nested", nested);
    assemble("strings", strings);
    assemble("messages", messages);
    assemble("calls", calls);
    writeServed();
    assemble("ints", ints);
    assemble("files", files);
    assemble("threads", threads);
    assemble("start", [](PlainCode& c) { c.print(c.number(1)); });
}

/*
 * Builds the programs for conversations between two machines: one that serves remote calls, one
 * that calls it, and one that moves from machine to machine while it runs. The served program and
 * its caller must agree on the entry names and on the order and size of the arguments. The
 * traveller carries its own variables along: they are declared for travel before a hop and
 * restored after it.
 */
#include "support/guests.h"

namespace orvo::listing {
namespace {

constexpr Word kEnumType = 7;

void defineEnum(Program& p) {
    // Three members with the numbers 10, 20 and 30. An enum is loaded by its index, from 0, so
    // index 2 shows as 30.
    p(DefineEnum, kEnumType, 0, 3, 10, 20, 30);
}

void showEnum(Program& p, Variable value) {
    const Variable number = p.global();
    p(EnumNumber, number, value);
    p.show(number);
}

} // namespace

Program servedProgram() {
    Program p;
    // The add entry changes this object in place, so it carries the sum from one call to the next:
    // 5, then 5 + 7 = 12.
    const Variable total = p.constant(0);
    p.startUp({}, [&] { p.print("over"); });
    const auto entry = [&](const std::string& name, Word arguments, const Program::Code& body) {
        p.entry(name);
        for (Word index = 0; index < arguments; ++index)
            p(TakeArgument, f(index * kWordSize));
        body();
        for (Word index = 0; index < arguments; ++index)
            p(DropArgument, f(index * kWordSize));
        p(SetUsedSize, 0);
        p(EndEntry);
    };

    entry("add", 2, [&] {
        p(Add, total, f(0), both(Int));
        p(Assign, f(4), total, both(Int));
    });
    // The result points at the caller's own objects.
    entry("swap", 2, [&] {
        const Variable pair = p.global(12);
        // The pair A, B is copied to the second and third word, then B to the first. The words are
        // now B, A, B, and the first two are the result.
        p(Copy, pair + 4, f(0), 8, CopyKind::Bytes);
        p(Copy, pair, pair + 8, 4, CopyKind::Bytes);
        p(Copy, f(4), pair, 8, CopyKind::Bytes);
        p(AddItemOffset, 0);
        p(AddItemOffset, -4);
    });
    entry("order", 1, [&] {
        p(JumpUnlessServed, "same");
        p(JumpIfSameByteOrder, "same");
        p.set(f(0), 1);
        p.label("same");
    });
    entry("nothing", 0, [] {});
    entry("raise", 0, [&] { p.raise(2); });
    entry("end", 0, [&] { p(End); });
    return p;
}

Program callingProgram(const std::string& address) {
    Program p;
    p.startUp([&] { defineEnum(p); });
    p.main([&] {
        const Variable instance = f(0);
        p(OpenModule, p.constant("Orvo://" + address + "/served.ovx"), 1);
        p(StoreInstanceId, instance);
        for (const int amount : {5, 7}) {
            // A negative size marks a result, which comes back into f(4).
            p.callRemote(instance, "add", {{p.constant(amount), 4}, {f(4), -4}});
            p.show(f(4));
        }
        p(LoadEnum, f(8), 2, kEnumType);
        p(LoadString, f(12), "a, b$");
        p.callRemote(instance, "swap", {{f(8), 8}, {f(16), -8}}, {-32000, 4});
        p(SelectInstance, instance);
        p(EndInstance);
        p.show(f(16), String);
        showEnum(p, f(20));
        p(ReleaseItems);
    });
    return p;
}

Program travellingProgram(const std::string& first, const std::string& second) {
    const Variable text = f(4);
    const Variable hops = f(8);
    const Variable third = f(12);
    const Variable colour = f(20);
    const Variable block = f(24);
    constexpr double kThird = 1.0 / 3;

    Program p;
    p.startUp([&] { defineEnum(p); }, [&] { p.print("\n"); });
    const auto hop = [&](const std::string& address, Variable temporary) {
        p.travel(address, [&] {
            for (int typed = 0; typed < 3; ++typed)
                p(RestoreValue);
            p.restoreBlock(block, 8, temporary);
        });
        p(Increment, hops, Short);
    };
    const auto show = [&] {
        p.print("caught: ");
        p.show(text, String);
        p.show(hops, Short);
        // One third has no exact binary form, so the comparison fails if the journey changes even
        // the last bit of the number.
        p(Equal, third, p.constant(Double, kThird), f(40), both(Double));
        p(JumpIfFalse, f(40), "changed");
        p.print("exact ");
        p.label("changed");
        showEnum(p, colour);
        p.show(block);
        p.show(block + 4);
    };

    p.entry("main");
    p.call("main", Program::kMainFrame);
    p.print("returned");
    p(EndEntry);
    p.function("main", [&] {
        // Comma, dollar sign and semicolon also separate fields in the travel messages, so this
        // text shows whether the two are kept apart.
        p(LoadString, text, "a,b$;\\n");
        p.set(hops, 0, Short);
        p.set(third, kThird, Double);
        p(LoadEnum, colour, 1, kEnumType);
        p.set(block, 11);
        p.set(block + 4, 22);
        p(TravelsAsValue, text, String);
        p(TravelsAsValue, hops, Short);
        p(TravelsAsValue, third, Double);
        p(TravelsAsBlock, block, 8);
        p.tryCatch(
            [&] {
                p(TravelsAsValue, colour, Enumeration);
                hop(first, f(32));
                p(Add, text, p.constant(" via"), both(String));
                hop(second, f(36));
                // Raised on the second machine, inside a catch statement that was entered before
                // the first hop, so the catch must have travelled too.
                p.raise(2);
            },
            show);
    });
    return p;
}

} // namespace orvo::listing

// Calls into a real extension library.

#include "support/harness.h"

namespace orvo::listing {
namespace {

// The numbers are passed to CallNative as indexes, so their order has to match the library.
// kMissing is an index without a function.
enum Function { kSumOfEight, kHalve, kCountCalls, kMissing };

// The order matters: library, result type, arguments, call. Every argument is passed as Int, even
// the double that kHalve changes in place.
void callNative(Program& p, const std::string& path, int index, TypeCode result,
                const std::vector<Variable>& arguments = {}) {
    p(NativeLibrary, path);
    p(BeginNativeCall, result);
    for (const Variable argument : arguments)
        p(NativeArgument, argument, Int);
    p(CallNative, index);
}

TEST(Native, PassesVariablesAndCopiesTheResult) {
    expectRun(printed("255 2.5 2.5 -1 -255 "), [](Program& p) {
        std::vector<Variable> terms;
        // Each term is a different bit, so 255 means that each arrived exactly once.
        for (int bit = 0; bit < 8; ++bit)
            terms.push_back(p.constant(1 << bit));
        callNative(p, EXTENSION_PATH, kSumOfEight, Int, terms);
        p.show(f(0));
        p.set(f(10), 5, Double);
        callNative(p, EXTENSION_PATH, kHalve, Double, {f(10)});
        p.show(f(0), Double);
        p.show(f(10), Double);
        // All bits are set, so that copied bytes stand out. A String result copies nothing and
        // leaves -1; one byte of value 1 then makes 0xFFFFFF01, which is -255.
        p.set(f(0), -1);
        callNative(p, EXTENSION_PATH, kCountCalls, String);
        p.show(f(0));
        // The library has been loaded afresh, so it counts 1 again. Only one byte is
        // copied.
        callNative(p, EXTENSION_PATH, kCountCalls, OneByte);
        p.show(f(0));
    });
}

TEST(Native, EachFailureHasItsException) {
    expectRun(printed("!21 !21 !22 !23 !24 !25 "), [](Program& p) {
        showException(p, [&] { callNative(p, "no such library", 0, Int); });
        showException(p, [&] { callNative(p, "", 0, Int); });
        // This library gives 22 instead of 21, so it is told apart from one that cannot be loaded.
        showException(p, [&] { callNative(p, libraryPath("release"), 0, Int); });
        showException(p, [&] { callNative(p, EXTENSION_PATH, 0, Int, std::vector(9, f(4))); });
        showException(p, [&] { callNative(p, EXTENSION_PATH, -1, Int); });
        showException(p, [&] { callNative(p, EXTENSION_PATH, kMissing, Int); });
    });
}

TEST(Native, AThreadThatNamesNoLibraryCallsTheOneNamedLast) {
    expectRun(printed("1 "), [](Program& p) {
        p(NativeLibrary, EXTENSION_PATH);
        p.startThread(p.global(16), [&] {
            p(BeginNativeCall, Int);
            p(CallNative, kCountCalls);
            p.show(f(0));
        });
        // Gives the thread its turn before the run ends.
        p(Yield);
    });
}

TEST(Native, ACallGoesOnBehindItsNinthArgument) {
    expectRun(printed("16 "), [](Program& p) {
        // The ninth argument raises the exception, and Resume goes on behind it. The call then
        // runs with the first eight: 8 * 2 = 16.
        const std::vector nine(9, p.constant(2));
        p.tryCatch([&] { callNative(p, EXTENSION_PATH, kSumOfEight, Int, nine); },
                   [&] { p(Resume); });
        p.show(f(0));
    });
}

} // namespace
} // namespace orvo::listing

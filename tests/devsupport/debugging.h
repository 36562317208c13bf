// What the tests of the debugging variants share.
#pragma once

#include "environment.h"
#include "support/harness.h"

namespace orvo::listing {

inline const std::string kNoLeaks = "No memory leaks detected.\n";

inline ide::EntryFunctions developmentFunctions() {
    return {ENTRY_FUNCTION("debug", initializeIDEconnector),
            ENTRY_FUNCTION("debug", IDEsetBreakPoints), ENTRY_FUNCTION("debug", IDEsetInstaneValue),
            ENTRY_FUNCTION("debug", IDEexecute)};
}

/// A program compiled with debugging statements, with `body` as its main function.
inline Program debuggable(const Listing& body) {
    Program p;
    p(StartModule, 1);
    p.startUp();
    p.main([&] { body(p); });
    return p;
}

struct Session : ide::Environment {
    Session() : Environment(developmentFunctions()) {}

    int debug(const Listing& body) { return run(debuggable(body).save("program.ovx")); }
};

inline void line(Program& p, int number) {
    p(SourceLine, number, "\"a\"");
}

} // namespace orvo::listing

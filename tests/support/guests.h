// Programs for tests in which two machines talk to each other.
#pragma once

#include "support/program_builder.h"

namespace orvo::listing {

/// Serves remote calls, and prints "over" when it is ended. Its entries:
///   add(int, result int)                    adds to a total, and returns that
///   swap({enum, string}, result {string, enum})
///   order(result int)                       1 when the caller has the other byte order
///   nothing, raise, end
Program servedProgram();

/// Opens "served.ovx" at that address, and prints `kCallerOutput`.
Program callingProgram(const std::string& address);
constexpr const char* kCallerOutput = "5 12 a, b$ 30 ";

/// Travels to both addresses in turn, inside a catch statement. At the second it raises an
/// exception, and prints `kTravellerOutput`.
Program travellingProgram(const std::string& first, const std::string& second);
constexpr const char* kTravellerOutput = "caught: a,b$;\n via 2 exact 20 11 22 returned\n";

} // namespace orvo::listing

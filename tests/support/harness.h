// Runs programs through the built library, the way a host does. Each test executable works in a
// directory of its own, so plain file names are safe.
#pragma once

#include "platform/shared_library.h"
#include "support/program_builder.h"

#include <gmock/gmock.h>
#include <orvo/machine.h>

namespace orvo::listing {

/// What a run returned and wrote. Lines end in a plain line feed on every platform.
struct Outcome {
    int result = 0;
    std::string out;
    std::string err;

    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& stream, const Outcome& outcome);

/// A run that printed `text` and ended well.
Outcome printed(const std::string& text);
/// A run that ended with the exception of that name, after printing `text`.
Outcome unhandled(const std::string& name, const std::string& text = "");
Outcome corrupted(const std::string& text = "");

/// The library of a variant, which stays loaded.
const platform::SharedLibrary& library(const std::string& variant = "release");
std::string libraryPath(const std::string& variant);

/// An entry function of a variant, with the type that the public header gives it.
#define ENTRY_FUNCTION(variant, name) library(variant).function<decltype(::name)>(#name)

/// Calls the library, and collects what it writes on the standard streams meanwhile.
Outcome capture(const std::function<int()>& call);

Outcome runFile(const std::string& path, const std::string& entry = "",
                const std::string& variant = "release");
Outcome run(const Program& program, const std::string& entry = "");

using Listing = std::function<void(Program& p)>;
/// A program with start-up code, and `body` as its main function.
Program programWith(const Listing& body);
Outcome run(const Listing& body);
void expectRun(const Outcome& expected, const Listing& body);

/// Runs the launcher, or another executable of the build, with `input` on its standard input.
Outcome launch(const std::string& arguments, const std::string& input = "",
               const std::string& executable = "release/orvo");

/// Runs `body`. If that raises an exception from 0 to 99, prints "!", its code and a blank.
void showException(Program& p, const Program::Code& body);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, std::string_view content);

} // namespace orvo::listing

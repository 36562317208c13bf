// The entry functions through which a launcher runs a program file.

#include "entry/guarded.h"
#include "machine/machine.h"

#include <iostream>

namespace orvo {
namespace {

/// The results that are missing here have been explained where they arose.
void explain(RunResult result, const char* path) {
    switch (result) {
    case RunResult::CannotOpen: std::cerr << "Error 2501: Connot open file : " << path; break;
    case RunResult::CannotRead: std::cerr << "Error 2502: Connot read file : " << path; break;
    case RunResult::HasDebugStatements:
        std::cerr << "Error 2503: Executable includes debugging statements.";
        break;
    case RunResult::NeedsNewerMachine:
        std::cerr << "Error 4000: Incompatible Processor/Compiler versions. "
                     "Please upgrade Processor to latest version.";
        break;
    case RunResult::NoInstance:
    case RunResult::NoCaller:
    case RunResult::NoArgumentAddress:
    case RunResult::NoArgument:
        std::cerr << "Internal " << std::to_string(static_cast<int>(result));
        break;
    default: return;
    }
    std::cerr << std::endl;
}

RunResult execute(std::unique_ptr<Machine> machine, const char* path, const char* entryName) {
    if (!path) path = "";
    RunResult result = machine->loadProgram(path, entryName);
    const bool runs = result == RunResult::Ok;
    if (runs) result = machine->run(RunMode::Ordinary);
    explain(result, path);
    machine.reset();
    if (runs) std::cout << std::endl;
    return result;
}

} // namespace
} // namespace orvo

using namespace orvo;

int lineExecute(const char* path, const char* entryName, char**, const char*) {
    return guarded([&] { return execute(std::make_unique<Machine>(), path, entryName); });
}

int lineArgExecute(const char* path, const char* entryName, char** argumentVector,
                   const char* argumentText) {
    return guarded([&] {
        auto machine = std::make_unique<Machine>();
        machine->programLoader().setArguments(argumentVector, argumentText);
        return execute(std::move(machine), path, entryName);
    });
}

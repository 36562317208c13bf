// The entry functions through which a development environment runs a program file.

#include "entry/guarded.h"
#include "machine/machine.h"

#include <filesystem>
#include <mutex>

namespace orvo {
namespace {

/// The Machine that the environment drives. It calls from two threads: one runs the program while
/// the other answers.
struct {
    std::mutex lock;
    std::shared_ptr<Machine> machine;
    bool isClaimed = false;
} driven;

template <class Body>
int withMachine(Body body) {
    return guarded([&] {
        const std::lock_guard guard(driven.lock);
        if (!driven.machine) return ORVO_ABORTED;
        body(*driven.machine);
        return ORVO_OK;
    });
}

/// Null when there is no Machine, or it has been claimed before.
std::shared_ptr<Machine> claimMachine() {
    const std::lock_guard guard(driven.lock);
    return std::exchange(driven.isClaimed, true) ? nullptr : driven.machine;
}

void releaseMachine(const std::shared_ptr<Machine>& machine) {
    const std::lock_guard guard(driven.lock);
    if (driven.machine == machine) driven.machine.reset();
}

RunResult execute(Machine& machine, const char* path, const char* entryName) {
    const RunResult loaded = machine.loadProgram(path, entryName);
    // A development environment is told the same of an empty file as of a missing one.
    if (std::error_code error;
        loaded == RunResult::CannotRead && std::filesystem::file_size(path, error) == 0) {
        return RunResult::CannotOpen;
    }
    if (loaded != RunResult::Ok) return loaded;

    const RunResult result = machine.run(RunMode::Ordinary);
    machine.debugger().reportMemoryLeaks();
    return result;
}

} // namespace
} // namespace orvo

using namespace orvo;

int initializeIDEconnector(char* text, int32_t* ready, int32_t* request, int32_t* command,
                           uint32_t* line, char* fileName, void*) {
    return guarded([&] {
        auto machine = std::make_shared<Machine>();
        machine->debugger().initializeIde({text, ready, request, command, line, fileName});
        const std::lock_guard guard(driven.lock);
        driven.machine = std::move(machine);
        driven.isClaimed = false;
        return ORVO_OK;
    });
}

int IDEsetBreakPoints(const OrvoBreakpointList* breakpoints,
                      const OrvoCallStack* const** callStack) {
    return withMachine([&](Machine& machine) {
        store(callStack, machine.debugger().setBreakpoints(breakpoints));
        machine.createDebugState();
    });
}

int IDEsetInstaneValue(const OrvoScopedName** valueTarget, const char* valueName) {
    return withMachine(
        [&](Machine& machine) { machine.debugger().setIdeInstanceValue(valueTarget, valueName); });
}

int IDEexecute(const char* path, const char* entryName, char** argumentVector,
               const char* argumentText) {
    const std::shared_ptr<Machine> machine = claimMachine();
    if (!machine) return ORVO_ABORTED;
    machine->programLoader().setArguments(argumentVector, argumentText);
    const int result = guarded([&] { return execute(*machine, path ? path : "", entryName); });
    releaseMachine(machine);
    return result;
}

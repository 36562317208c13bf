#include "net/console_input.h"

#include "core/string.h"
#include "platform/shared_library.h"

#include <iomanip>
#include <iostream>
#include <system_error>
#include <thread>

namespace orvo {
namespace {

constexpr int kLongestWord = 1023;

/// Keeps the values of two readers from interleaving.
std::mutex consoleLock;
/// Holds a worker back until it has been detached. When MinGW detaches a thread that has already
/// finished, the next one that is started may never run.
std::mutex startLock;

/// Reads a value and returns the step that stores it. Bad input leaves the variable as it is.
std::function<void()> readConsoleValue(TypeCode type, Address variable) {
    const std::lock_guard guard(consoleLock);
    std::function<void()> deliver;
    if (type == TypeCode::String) {
        if (std::string word; std::cin >> std::setw(kLongestWord) >> word)
            deliver = [=] { *load<String*>(variable) = word.c_str(); };
    }
    visitNumber(type, [&](auto value) {
        if (std::cin >> value) deliver = [=] { store(variable, value); };
    });
    return deliver;
}

void consoleInputThreadProc(const ConsoleInputRequest& request) {
    { const std::lock_guard guard(startLock); }
    request.reports->claimWakeupSlot(
        {request.owner, readConsoleValue(request.type, request.variable), std::nullopt});
}

} // namespace

bool startConsoleInput(ConsoleInputRequest request) {
    // Nothing interrupts a console read, so the worker may outlive the Machine, and the host's use
    // of this library too.
    platform::keepOwnLibraryLoaded();
    try {
        const std::lock_guard guard(startLock);
        std::thread(consoleInputThreadProc, std::move(request)).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

} // namespace orvo

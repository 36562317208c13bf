#include "net/console_input.h"

#include "core/string.h"
#include "platform/shared_library.h"

#include <iomanip>
#include <iostream>
#include <system_error>

namespace orvo {
namespace {

constexpr int kLongestWord = 1023;

/// Keeps the values of two readers from interleaving.
std::mutex consoleLock;
/// Keeps a worker from finishing while it is being detached. When MinGW detaches a thread that has
/// already finished, the next one that is started may never run.
std::mutex endLock;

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

void consoleInputThreadProc(const ConsoleInputRequest& request,
                            const std::shared_ptr<std::atomic<bool>>& hasRead) {
    Wakeup wakeup{request.owner, nullptr, std::nullopt};
    try {
        wakeup.deliver = readConsoleValue(request.type, request.variable);
    } catch (const std::bad_alloc&) {
        wakeup.exception = ExceptionCode::MemoryException;
    } catch (const std::exception&) { // NOLINT(bugprone-empty-catch): a host made bad input throw
    }
    {
        const std::lock_guard guard(endLock);
        *hasRead = true;
    }
    request.reports->claimWakeupSlot(std::move(wakeup));
}

} // namespace

ConsoleWorkers::~ConsoleWorkers() {
    const std::lock_guard guard(endLock);
    joinFinished();
    if (!workers_.empty()) platform::keepOwnLibraryLoaded();
    for (Worker& worker : workers_)
        worker.thread.detach();
}

bool ConsoleWorkers::start(ConsoleInputRequest request) try {
    joinFinished();
    // Nothing may fail once the thread runs, so whatever needs memory comes first.
    request.reports->reserveWakeup();
    std::list<Worker> added(1);
    Worker& worker = added.front();
    worker.thread = std::thread(consoleInputThreadProc, std::move(request), worker.hasRead);
    workers_.splice(workers_.end(), added);
    return true;
} catch (const std::system_error&) {
    return false;
}

void ConsoleWorkers::joinFinished() {
    for (Worker& worker : workers_)
        if (*worker.hasRead) worker.thread.join();
    workers_.remove_if([](const Worker& worker) { return !worker.thread.joinable(); });
}

} // namespace orvo

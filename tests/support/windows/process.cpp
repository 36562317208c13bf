/*
 * Starts a command with its output going to a log file, and ends it along with the object.
 */
#include "support/process.h"

#include <windows.h>

#include <stdexcept>

namespace orvo::listing {

Process::Process(const std::vector<std::string>& command, const std::string& logFile) {
    std::string line;
    for (const std::string& word : command)
        line += '"' + word + "\" ";

    // Without TRUE here and in CreateProcessA, the child could not write to the log's handle.
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError =
        CreateFileA(logFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                    CREATE_ALWAYS, 0, nullptr);
    PROCESS_INFORMATION child{};
    const bool started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &child);
    // The child has its own copy, so this one is closed whether or not the start succeeded.
    CloseHandle(startup.hStdOutput);
    if (!started) throw std::runtime_error("cannot start " + command[0]);
    CloseHandle(child.hThread);
    id_ = reinterpret_cast<std::intptr_t>(child.hProcess);
}

Process::~Process() {
    const auto process = reinterpret_cast<HANDLE>(id_);
    TerminateProcess(process, 1);
    // TerminateProcess does not wait, so this makes sure that the process is really gone.
    WaitForSingleObject(process, INFINITE);
    CloseHandle(process);
}

} // namespace orvo::listing

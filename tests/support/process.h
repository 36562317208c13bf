#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvo::listing {

/// A child process, which is ended with this object.
class Process {
public:
    /// Both of its output streams go to `logFile`.
    Process(const std::vector<std::string>& command, const std::string& logFile);
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();

private:
    std::intptr_t id_ = 0;
};

} // namespace orvo::listing

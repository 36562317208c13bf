#pragma once

#include <orvo/debugger.h>

#include <string>

namespace orvo {

/// The development environment's own list of breakpoints, or none. Another compiler may have made
/// it, so it is read as plain fields and never through its table pointers.
class BreakpointTable {
public:
    BreakpointTable() = default;
    explicit BreakpointTable(const OrvoBreakpointList* files) : files_(files) {}

    /// Of two entries for one file, only the first counts.
    bool isBreakpoint(const std::string& file, std::uint32_t line) const;

private:
    const OrvoBreakpointList* files_ = nullptr;
};

} // namespace orvo

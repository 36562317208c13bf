// The switch for development support. The debugging variants compile machine/ with
// ORVO_DEBUGGING; in the others each hook is an empty twin that leaves no code behind.
#pragma once

#include "core/type_codes.h"

#include <span>

#ifdef ORVO_DEBUGGING
#include "devsupport/debugger.h"

namespace orvo {

constexpr bool kIsDebuggingBuild = true;

using DebugHooks = Debugger;
using DebugStateOwner = std::shared_ptr<DebugState>;

/// Keeps the development environment from reading variables that are about to be freed.
inline void forgetVariablesIn(std::span<const Byte> memory, const DebugStateOwner& state) {
    if (state) state->forgetVariablesIn(memory);
}

} // namespace orvo

#else

namespace orvo {

constexpr bool kIsDebuggingBuild = false;

struct DebugStateOwner {};

struct DebugHooks {
    static bool isLinked() { return false; }
    static void follow(DebugStateOwner) {}
    static bool stopRequested() { return false; }
    static bool waitForIdeCommand() { return false; }
    static void afterCall() {}
    static bool afterReturn() { return false; }
    static bool consoleTransfer(Address, Transfer) { return false; }
    static void recordAllocation(const void*) {}
    static void recordRelease(const void*) {}
};

inline void forgetVariablesIn(std::span<const Byte>, DebugStateOwner) {}

} // namespace orvo

#endif

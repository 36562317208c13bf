#pragma once

#include <orvo/machine.h>

#include <cstdint>

namespace orvo {

/// How loading or running a program ended. The public header explains each.
enum class RunResult : std::int32_t {
    Ok = ORVO_OK,
    Failed = ORVO_FAILED,
    Corrupt = ORVO_CORRUPT,
    NoEntryPoints = ORVO_NO_ENTRY_POINTS,
    Incompatible = ORVO_INCOMPATIBLE,
    CannotOpen = ORVO_CANNOT_OPEN,
    CannotRead = ORVO_CANNOT_READ,
    HasDebugStatements = ORVO_HAS_DEBUG_STATEMENTS,
    RemoteCallReady = 1947, ///< a served program waits for its next call
    NeedsNewerMachine = ORVO_NEEDS_NEWER_MACHINE,
    NoInstance = ORVO_NO_INSTANCE,
    NoCaller = ORVO_NO_CALLER,
    NoArgumentAddress = ORVO_NO_ARGUMENT_ADDRESS,
    NoArgument = ORVO_NO_ARGUMENT,
};

/// What the first memory allocation of a run says about its context.
enum class RunMode {
    Ordinary = 0,
    Served = 1,
    ServedOtherByteOrder = 3,
};

} // namespace orvo

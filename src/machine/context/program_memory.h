#pragma once

#include "machine/context/owned_objects.h"

namespace orvo {

namespace fast {
class DecodedCode;
}

/// The memory of one running program or module instance. Its threads share it, and it lives until
/// the last of them ends.
struct ProgramMemory {
    /// The first thread's frame area, then the globals, on pages of their own.
    AlignedBlock<kPage> block;
    Word size = 0;

    std::vector<std::unique_ptr<JumpTable>> jumpTables;
    /// What the first thread's base level owned when that thread ended. Globals point into it.
    FlatStack<OwnedObject> startUpObjects;
    /// The fast path's, made when it is first tried.
    std::shared_ptr<fast::DecodedCode> decodedCode;
};

} // namespace orvo

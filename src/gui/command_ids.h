// The numbers by which events name controls and menu items. All Machines of a process draw from
// the same two ranges, which never meet.
#pragma once

#include "core/word.h"

namespace orvo {

using CommandId = std::uint16_t;

class ControlIdAllocator {
public:
    static constexpr Word kFirst = 10000;
    static constexpr Word kEnd = 50000;
    static constexpr Word kMostControls = kEnd - kFirst - 1;

    /// The id of a new dialog. The ids of its controls follow it.
    static CommandId newBlock(Word controlCount);
};

CommandId nextMenuCommandId();

} // namespace orvo

#include "gui/command_ids.h"

#include <limits>
#include <mutex>

namespace orvo {
namespace {

std::mutex idLock;

} // namespace

CommandId ControlIdAllocator::newBlock(Word controlCount) {
    constexpr Word kBlockSize = 500;
    static Word next = kFirst;
    const std::lock_guard guard(idLock);
    Word block = (next + kBlockSize - 1) / kBlockSize * kBlockSize;
    if (block + controlCount >= kEnd) block = kFirst;
    next = block + controlCount + 1;
    return static_cast<CommandId>(block);
}

CommandId nextMenuCommandId() {
    static CommandId last = ControlIdAllocator::kEnd;
    const std::lock_guard guard(idLock);
    if (last == std::numeric_limits<CommandId>::max()) last = ControlIdAllocator::kEnd;
    return ++last;
}

} // namespace orvo

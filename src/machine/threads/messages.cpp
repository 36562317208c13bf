#include "machine/threads/messages.h"

namespace orvo {

void Message::setData(Address source, std::uint16_t size, std::int8_t count) {
    const bool copies = count > 0 && size != 0;
    dataIsReference = count > 0 && size == 0;
    dataSize = dataIsReference ? kWordSize : size;
    argumentCount = 0;

    // Never less than the one word that an address, or an instance's data argument, takes.
    data.assign(std::max(argumentOffset(std::abs(count)), dataSize != 0 ? kWordSize : 0), 0);
    if (copies) {
        std::copy_n(source, size, data.data());
    } else if (dataSize != 0) {
        store(data.data(), source);
    }
}

void Message::addArgument(Address variable) {
    if (argumentOffset(argumentCount + 1) > data.size()) failCorrupt();
    store(&data[argumentOffset(argumentCount++)], variable);
}

bool MessageRouter::receive(ThreadHandle& handle) {
    const bool hasAny = !handle.pending.isEmpty();
    handle.queue.splice(handle.pending);
    return hasAny;
}

Message MessageRouter::takeMessage(ThreadHandle& handle) {
    if (lastMessage_ == &handle.queue.head()) lastMessage_ = nullptr;
    return std::move(handle.queue.removeHead());
}

} // namespace orvo

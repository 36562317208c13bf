// Messages between green threads. A message asks its receiver to run a handler.
#pragma once

#include "core/list.h"
#include "machine/context/execution_context.h"
#include "net/worker_reports.h"

namespace orvo {

/// The sender of a message that wants no reply.
constexpr ThreadId kNoThread = ~ThreadId{0};

struct Message {
    /// With `count` above 0 the block begins with a copy of the data, or with its address when
    /// `size` is 0. Otherwise it begins with the address, in `size` bytes. `count`, without its
    /// sign, arguments can follow.
    void setData(Address source, std::uint16_t size, std::int8_t count);
    void addArgument(Address variable);

    std::span<const Byte> block() const { return {data.data(), argumentOffset(argumentCount)}; }
    Word argumentOffset(Word index) const { return dataSize + index * kWordSize; }

    ThreadId sender = kNoThread;
    /// Data and arguments point into the sender's memory, which must outlast even a killed sender.
    std::shared_ptr<ExecutionContext> senderContext;
    /// Not 0 when the handler calls an entry of that instance, which then gets the arguments.
    Word instanceId = 0;
    Word handlerEntry = 0;
    /// Where an exception that leaves the handler lands.
    Word scopeTarget = 0;

    std::vector<Byte> data;
    Word dataSize = 0;
    Word argumentCount = 0;
    bool dataIsReference = false;

    bool operator==(const Message&) const = default;
};

/// A thread's mailbox. Programs keep pointers to it, also after its thread has ended.
struct ThreadHandle {
    ThreadId id;
    /// Sent, and not yet collected by the thread.
    List<Message> pending;
    List<Message> queue;

    bool operator==(const ThreadHandle& other) const { return id == other.id; }
};

class MessageRouter {
public:
    ThreadHandle& createHandle(ThreadId id) { return handles_.append({id, {}, {}}); }

    void send(ThreadHandle& receiver, Message message) {
        lastMessage_ = &receiver.pending.append(std::move(message));
    }

    /// The message that data and arguments are added to.
    Message& lastMessage() { return required(lastMessage_); }

    /// Moves the pending messages into the queue; false when there are none.
    static bool receive(ThreadHandle& handle);

    /// Removes the oldest message of the queue.
    Message takeMessage(ThreadHandle& handle);

private:
    List<ThreadHandle> handles_;
    Message* lastMessage_ = nullptr;
};

} // namespace orvo

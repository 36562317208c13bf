#pragma once

#include "core/type_codes.h"
#include "net/connections.h"

namespace orvo {

/// What a program holds for a channel. Never 0.
using ChannelId = Word;

/// The channels of one Machine, over which it sends and receives typed values: a number as its
/// bytes, and a string as its characters and a zero byte.
class ChannelManager {
public:
    struct Outcome {
        /// The transfer goes on, and its end wakes the thread.
        bool isPending = false;
        std::optional<ExceptionCode> failure;
    };

    explicit ChannelManager(SocketWorkers& workers) : workers_(workers) {}

    /// 0 when `owner` can get no worker. Every transfer fails when `socket` is null.
    ChannelId start(SharedSocket socket, ThreadId owner);
    /// A thread that waits for the channel wakes with a failure.
    void stop(ChannelId id);

    /// Does at once what needs no waiting, and leaves the rest to a worker. After a failure every
    /// later transfer on the channel fails too.
    Outcome transfer(ChannelId id, Address variable, Transfer transfer, ThreadId owner);

private:
    struct Channel;
    class IoRequest;

    SocketWorkers& workers_;
    std::map<ChannelId, std::shared_ptr<Channel>> channels_;
    ChannelId nextId_ = 1;
};

} // namespace orvo

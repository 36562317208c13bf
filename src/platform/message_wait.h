#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace orvo::platform {

/// A sleep that both a window message and another thread can end.
class MessageWait {
public:
    using TimeOut = std::optional<std::chrono::milliseconds>;

    /// Throws std::bad_alloc when the system has no handle to spare.
    MessageWait();
    MessageWait(const MessageWait&) = delete;
    MessageWait& operator=(const MessageWait&) = delete;
    ~MessageWait();

    /// Returns when the calling thread may have a message, after `interrupt`, or when time is up.
    void wait(TimeOut timeOut = std::nullopt);
    /// Ends the present wait, or else the next. Any thread may call it.
    void interrupt();

private:
    std::intptr_t signal_;
};

} // namespace orvo::platform

#pragma once

#include "platform/socket.h"

namespace orvo {

/// The room for a line, its line feed included.
constexpr std::size_t kAcknowledgementCapacity = 64;
constexpr std::size_t kReplyCapacity = 256;
constexpr std::size_t kLineCapacity = 1024;

/// Either side of a blocking exchange of requests and replies. Whatever fails also closes it.
class Conversation {
public:
    Conversation() = default;
    /// An entry function passes `Socket::borrow`, so that the host's socket stays open.
    explicit Conversation(platform::Socket socket) : socket_(std::move(socket)) {}

    bool send(std::string_view bytes);
    bool receiveExactly(void* buffer, std::size_t count);
    /// Appends what one receive brings to `text`. Fails when that already holds `capacity` bytes.
    bool receiveMore(std::string& text, std::size_t capacity);
    /// The text before a line feed that ends a receive. A peer never sends ahead, so a line feed
    /// inside a receive is part of the line.
    std::optional<std::string> receiveLine(std::size_t capacity = kLineCapacity);
    /// Receives a line, and tells whether it begins with "2".
    bool receiveSuccess(std::size_t capacity = kReplyCapacity);

    void close() { socket_.close(); }

protected:
    platform::Socket socket_;

private:
    bool fail();
};

} // namespace orvo

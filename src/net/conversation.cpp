#include "net/conversation.h"

#include <algorithm>

namespace orvo {

bool Conversation::send(std::string_view bytes) {
    return socket_.send(bytes) || fail();
}

bool Conversation::receiveExactly(void* buffer, std::size_t count) {
    for (std::size_t done = 0; done < count;) {
        const std::size_t received =
            socket_.receive(static_cast<char*>(buffer) + done, count - done);
        if (received == 0) return fail();
        done += received;
    }
    return true;
}

bool Conversation::receiveMore(std::string& text, std::size_t capacity) {
    if (text.size() >= capacity) return fail();
    char buffer[kLineCapacity];
    const std::size_t received =
        socket_.receive(buffer, std::min(capacity - text.size(), sizeof buffer));
    text.append(buffer, received);
    return received != 0 || fail();
}

std::optional<std::string> Conversation::receiveLine(std::size_t capacity) {
    std::string line;
    while (!line.ends_with('\n'))
        if (!receiveMore(line, capacity)) return std::nullopt;
    line.pop_back();
    return line;
}

bool Conversation::receiveSuccess(std::size_t capacity) {
    const auto reply = receiveLine(capacity);
    return (reply && reply->starts_with('2')) || fail();
}

bool Conversation::fail() {
    close();
    return false;
}

} // namespace orvo

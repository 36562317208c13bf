/*
 * Answers a Socket's calls from a script held in memory. The newest ScriptedPeer serves them:
 * connect asks whether it has gone, send ends in hear and receive in say. Peers chain through
 * older_, so they must be destroyed in the reverse of their creation, and one must exist before a
 * socket connects, sends or receives.
 */
#include "fuzz/scripted_peer.h"

#include <algorithm>
#include <utility>

namespace orvo::fuzz {
namespace {

constexpr char kSeparator = '|';

ScriptedPeer* newestPeer = nullptr;

} // namespace

Packets packetsOf(std::string_view input) {
    // "a||b" gives "a", "" and "b"; an empty input gives one empty packet.
    Packets packets(std::count(input.begin(), input.end(), kSeparator) + 1);
    for (std::string& packet : packets)
        packet = takePiece(input);
    return packets;
}

std::string takePiece(std::string_view& input) {
    std::string piece(input.substr(0, input.find(kSeparator)));
    // The last piece has no separator behind it to remove.
    input.remove_prefix(std::min(piece.size() + 1, input.size()));
    return piece;
}

ScriptedPeer::ScriptedPeer(Packets script)
    : older_(std::exchange(newestPeer, this)), script_(std::move(script)) {}

ScriptedPeer::~ScriptedPeer() {
    newestPeer = older_;
}

bool ScriptedPeer::hear(std::string_view bytes) {
    if (!hasGone()) heard_.emplace_back(bytes);
    return !hasGone();
}

std::size_t ScriptedPeer::say(char* buffer, std::size_t capacity) {
    if (hasGone()) return 0;
    std::string& packet = script_[next_];
    const std::size_t count = packet.copy(buffer, capacity);
    said_.append(buffer, count);
    // A packet longer than the buffer keeps its rest for the next call: "abc" comes as "ab" and
    // "c" when the capacity is 2.
    if (packet.erase(0, count).empty()) ++next_;
    return count;
}

Packets ScriptedPeer::relayed() const {
    Packets script(heard_.begin() + 1, heard_.end());
    // With this empty packet left, the peer still accepts sends after its last bytes are read.
    script.emplace_back();
    return script;
}

} // namespace orvo::fuzz

// The part of Socket that conversations use.
namespace orvo::platform {

Socket::Socket(Socket&& other) noexcept : handle_(std::exchange(other.handle_, kNone)) {}

Socket& Socket::operator=(Socket&& other) noexcept {
    handle_ = std::exchange(other.handle_, kNone);
    return *this;
}

Socket Socket::create() {
    return {0, true};
}

void Socket::close() {
    handle_ = kNone;
}

bool Socket::connect(const std::string&, std::uint16_t, const Interrupter*) {
    return !fuzz::newestPeer->hasGone();
}

bool Socket::send(std::string_view bytes) {
    return bytes.empty() || (isOpen() && fuzz::newestPeer->hear(bytes));
}

std::size_t Socket::receive(void* buffer, std::size_t capacity) {
    return isOpen() ? fuzz::newestPeer->say(static_cast<char*>(buffer), capacity) : 0;
}

} // namespace orvo::platform

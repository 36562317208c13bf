#pragma once

#include "net/conversation.h"

#include <vector>

namespace orvo::fuzz {

using Packets = std::vector<std::string>;

/// The pieces of an input between its '|' characters. There is always at least one.
Packets packetsOf(std::string_view input);
/// Removes the first piece, for a target that needs a value of its own beside the peer's packets.
std::string takePiece(std::string_view& input);

/// The other end of every socket, for as long as it is the newest. The targets are linked with it
/// in place of the system's sockets, so a conversation takes no thread and always goes the same
/// way.
///
/// A receive brings at most one packet. Once the last is taken the peer has gone, and sends fail as
/// well. An empty packet is a peer that still listens, but says no more.
class ScriptedPeer {
public:
    explicit ScriptedPeer(Packets script);
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;
    ~ScriptedPeer();

    /// What a service host would hand to an entry function.
    static Conversation accept() { return Conversation(platform::Socket::create()); }

    bool hasGone() const { return next_ == script_.size(); }
    bool hear(std::string_view bytes);
    std::size_t say(char* buffer, std::size_t capacity);

    /// One packet for each send.
    const Packets& heard() const { return heard_; }
    /// All that has been received from it, end to end.
    const std::string& said() const { return said_; }
    /// A script that tells a server what this peer has heard behind the request line.
    Packets relayed() const;

private:
    ScriptedPeer* older_;
    Packets script_;
    std::size_t next_ = 0;
    Packets heard_;
    std::string said_;
};

} // namespace orvo::fuzz

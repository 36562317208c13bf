#include "net/channels.h"

#include "core/string.h"

namespace orvo {
namespace {

using platform::Socket;

/// The zero byte counts.
constexpr std::size_t kLongestText = 1023;

ExceptionCode failureOf(Transfer transfer) {
    return transfer.isOutput() ? ExceptionCode::SendError : ExceptionCode::ReceiveError;
}

} // namespace

struct ChannelManager::Channel {
    SharedSocket socket;
    bool hasFailed = false;
    /// Several threads may use one channel. Nobody waits for the socket while holding this.
    std::mutex lock;
};

/// One transfer. It works on a copy of the value, so a worker can carry it on.
class ChannelManager::IoRequest {
public:
    IoRequest(std::shared_ptr<Channel> channel, Address variable, Transfer transfer)
        : channel_(std::move(channel)), variable_(variable), transfer_(transfer) {
        if (!transfer.isOutput()) return;
        if (isText()) {
            bytes_.append(load<String*>(variable)->bytes()).push_back('\0');
        } else {
            bytes_.assign(asText(variable), numberSize(transfer.type()));
        }
    }

    /// Moves the bytes that need no waiting. True when the transfer has ended, well or not.
    bool advance() {
        const std::lock_guard guard(channel_->lock);
        while (!isComplete() && !failure_) {
            const Socket::Progress moved = transfer_.isOutput() ? ioSend() : ioReceive();
            if (moved == 0U) return false;
            if (!moved) failure_ = failureOf(transfer_);
        }
        return true;
    }

    Wakeup ioThreadProc(const platform::Interrupter& interrupter) {
        using enum Socket::Direction;
        do {
            if (!channel_->socket->waitFor(transfer_.isOutput() ? Send : Receive, &interrupter))
                failure_ = failureOf(transfer_);
        } while (!advance());
        return {0, [ended = *this] { ended.deliver(); }, failure_};
    }

    /// On the program's own thread. A string gets what has come, even after a failure.
    void deliver() const {
        if (failure_) channel_->hasFailed = true;
        if (transfer_.isOutput()) return;
        if (isText()) {
            *load<String*>(variable_) = bytes_.c_str();
        } else if (!failure_) {
            bytes_.copy(asText(variable_), bytes_.size());
        }
    }

    std::optional<ExceptionCode> failure() const { return failure_; }

private:
    bool isText() const { return transfer_.type() == TypeCode::String; }

    bool isComplete() const {
        if (transfer_.isOutput()) return sent_ == bytes_.size();
        return isText() ? bytes_.ends_with('\0') : bytes_.size() == numberSize(transfer_.type());
    }

    Socket::Progress ioSend() {
        const auto moved = channel_->socket->trySend(std::string_view(bytes_).substr(sent_));
        sent_ += moved.value_or(0);
        return moved;
    }

    Socket::Progress ioReceive() {
        Socket& socket = *channel_->socket;
        char buffer[kLongestText];
        std::size_t wanted =
            (isText() ? kLongestText : numberSize(transfer_.type())) - bytes_.size();
        if (isText()) {
            // What follows the zero byte belongs to the next transfer, perhaps of another channel.
            const auto seen = socket.tryReceive(buffer, wanted, Socket::Receive::Peek);
            if (seen.value_or(0) == 0) return seen;
            wanted = std::min(std::string_view(buffer, *seen).find('\0'), *seen - 1) + 1;
        }
        const auto moved = socket.tryReceive(buffer, wanted);
        bytes_.append(buffer, moved.value_or(0));
        if (bytes_.size() == kLongestText && !isComplete())
            failure_ = ExceptionCode::ReceiveBufferOverflow;
        return moved;
    }

    std::shared_ptr<Channel> channel_;
    Address variable_;
    Transfer transfer_;
    std::string bytes_;
    std::size_t sent_ = 0;
    std::optional<ExceptionCode> failure_;
};

ChannelId ChannelManager::start(SharedSocket socket, ThreadId owner) {
    if (!workers_.provide(owner)) return 0;
    const auto channel = std::make_shared<Channel>();
    channel->hasFailed = !socket;
    channel->socket = std::move(socket);
    channels_.emplace(nextId_, channel);
    return nextId_++;
}

void ChannelManager::stop(ChannelId id) {
    const auto known = channels_.find(id);
    if (known == channels_.end()) return;
    workers_.interrupt(known->second.get());
    channels_.erase(known);
}

ChannelManager::Outcome ChannelManager::transfer(ChannelId id, Address variable, Transfer transfer,
                                                 ThreadId owner) {
    const auto known = channels_.find(id);
    if (known == channels_.end() || known->second->hasFailed) return {false, failureOf(transfer)};

    Channel& channel = *known->second;
    IoRequest request(known->second, variable, transfer);
    if (request.advance()) {
        request.deliver();
        return {false, request.failure()};
    }
    auto work = std::bind_front(&IoRequest::ioThreadProc, std::move(request));
    // A part of the value may have moved already, so without a worker the channel is out of step.
    channel.hasFailed =
        workers_.start(owner, {channel.socket.get(), &channel, std::move(work)}).has_value();
    if (channel.hasFailed) return {false, failureOf(transfer)};
    return {true, std::nullopt};
}

} // namespace orvo

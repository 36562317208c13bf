#pragma once

#include "net/remote_call_steps.h"

namespace orvo {

/// One command on the serving side. It owns the arguments, which the answer may still point to.
class ServedCall {
public:
    explicit ServedCall(Conversation& caller) : caller_(caller) {}

    /// Waits for the command line and all that belongs to it.
    CallStep receive();
    const Command& command() const { return command_; }
    /// Where each block lies.
    std::vector<Address> arguments() const;

    /// `outItems` count from the start of the result block.
    CallStep answer(std::span<const ItemOffset> outItems);

private:
    std::span<Byte> area() const { return {area_.get(), static_cast<Word>(command_.totalSize())}; }

    Conversation& caller_;
    Command command_;
    OwnedBlock area_;
    ReceivedItems items_;
};

} // namespace orvo

#pragma once

#include "core/exception_codes.h"
#include "core/stack.h"
#include "net/remote_call_format.h"
#include "net/service_client.h"

namespace orvo {

struct ArgumentBlock {
    Address address = nullptr;
    /// Negative for the block that receives a remote call's result.
    std::int32_t size = 0;

    bool operator==(const ArgumentBlock&) const = default;
};

/// What has been collected for an instance's next call.
struct CallArguments {
    Queue<ArgumentBlock> blocks;
    std::vector<ItemOffset> itemOffsets;
};

/// The calling side of a program instance that runs on another computer.
class RemoteCallClient {
public:
    /// Starts the program that an "Orvo://" name stands for.
    bool remoteOpen(std::string_view name);

    /// Uses up `arguments`, and returns what to raise when the call fails. The result goes to
    /// `resultAddress`, or to the last block when that is null, and only once all of it is here.
    std::optional<ExceptionCode> remoteCall(const std::string& entry, CallArguments& arguments,
                                            Address resultAddress);
    void remoteEnd();

    /// Deletes the strings and enumeration values that results have pointed to.
    void releaseItems() { answers_.clear(); }
    bool peerByteOrderDiffers() const { return host_.peerByteOrderDiffers(); }

private:
    std::optional<ExceptionCode> sendArguments(const Command& command, std::span<const Byte> blocks,
                                               const std::vector<Item>& items);
    std::optional<ExceptionCode> receiveResult(Address destination, std::span<Byte> scratch);

    ServiceClient host_;
    std::vector<ReceivedItems> answers_;
};

} // namespace orvo

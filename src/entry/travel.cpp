// The entry function through which a service host takes in a travelling thread.

#include "entry/guarded.h"
#include "machine/machine.h"
#include "net/travel_protocol.h"

using namespace orvo;

int TravelRemoteCommand(OrvoSocket socket) {
    const auto receiveAndRun = [&] {
        const auto machine = std::make_unique<Machine>();
        Conversation sender(platform::Socket::borrow(socket));
        Traveller traveller;
        const Reception reception = receiveTraveller(sender, traveller);
        if (reception != Reception::Complete) return static_cast<int>(reception);
        return static_cast<int>(machine->runTravelledThread(std::move(traveller)));
    };
    return guarded(receiveAndRun, static_cast<int>(Reception::OutOfMemory));
}

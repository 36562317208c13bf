// The entry functions through which a service host serves one remote instance.

#include "entry/guarded.h"
#include "machine/machine.h"
#include "net/remote_call_server.h"

namespace orvo {
namespace {

CallStep startProgram(Machine& machine, const char* path, Word flags, EntryPointList& entries) {
    switch (machine.loadServedProgram(path, entries)) {
    case RunResult::Ok: break;
    case RunResult::CannotOpen: return CallStep::OpenProgram;
    case RunResult::CannotRead: return CallStep::ReadProgram;
    case RunResult::NoEntryPoints: return CallStep::NoEntryPoints;
    case RunResult::Incompatible: return CallStep::IncompatibleHeader;
    default: return CallStep::CorruptHeader;
    }
    const bool swaps = (flags & ORVO_OTHER_BYTE_ORDER) != 0;
    const RunResult result = machine.run(swaps ? RunMode::ServedOtherByteOrder : RunMode::Served);
    return result == RunResult::RemoteCallReady ? CallStep::Done : CallStep::StartUp;
}

CallStep runCall(Machine& machine, const EntryPointList& entries, Conversation& caller,
                 ServedCall& call) {
    const EntryRecord* entry = findEntry(entries, call.command().entry.c_str());
    if (!entry) {
        caller.send("507\n");
        return CallStep::FindEntry;
    }
    const RunResult result = machine.runEntry(entry->codeOffset, call.arguments());
    if (result == RunResult::RemoteCallReady) return call.answer(machine.takeRemoteOutItems());

    // The host gets the run's own result, but 0 would tell it that the Machine still exists.
    caller.send("506\n");
    return result == RunResult::Ok ? CallStep::ProgramEnded : static_cast<CallStep>(result);
}

CallStep serve(Machine& machine, const char* path, Word flags, Conversation caller) {
    EntryPointList entries;
    CallStep step = startProgram(machine, path, flags, entries);
    if (step != CallStep::Done) {
        caller.send("500\n");
        return step;
    }
    if (!caller.send("200\n")) return CallStep::SendReady;

    while (step == CallStep::Done) {
        ServedCall call(caller);
        step = call.receive();
        if (step != CallStep::Done) break;
        if (call.command().kind == Command::Kind::End) {
            machine.resumeAtMark();
            break;
        }
        step = runCall(machine, entries, caller, call);
    }
    return step;
}

} // namespace
} // namespace orvo

using namespace orvo;

int lineRemoteCall(const char* path, OrvoSocket socket, uint32_t flags, void** machineWord) {
    return guarded([&] {
        auto machine = std::make_unique<Machine>();
        if (machineWord) *machineWord = machine.get();
        const CallStep step = serve(*machine, path ? path : "", flags,
                                    Conversation(platform::Socket::borrow(socket)));
        if (step == CallStep::Done && machineWord) *machineWord = machine.release();
        return step;
    });
}

void RemoteCallEndCleanup(void* machine) {
    delete static_cast<Machine*>(machine);
}

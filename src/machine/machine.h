#pragma once

#include "machine/context/travel.h"
#include "machine/file_table.h"
#include "machine/modules/instance_registry.h"
#include "machine/operators/compare_logic_enum_handler.h"
#include "machine/program/opcodes.h"
#include "machine/threads/thread_manager.h"
#include "net/channels.h"
#include "net/console_input.h"
#include "net/servers.h"

namespace orvo {

struct Traveller;

/// One running program, with all its threads and modules. Only the host thread that calls `run`
/// may use it.
class Machine {
public:
    /// Reads a program file and selects the entry that its start-up code will go to.
    RunResult loadProgram(const char* path, const char* entryName);

    /// Runs until the program ends, fails or waits for a remote call.
    RunResult run(RunMode mode);

    ProgramLoader& programLoader() { return programLoader_; }

    DebugHooks& debugger() { return debugger_; }
    /// Starts debugging the current context. Only the debugging build has it.
    void createDebugState();

    // For another computer: guest_programs.cpp

    /// Reads a program file whose entries are to be called remotely.
    RunResult loadServedProgram(const char* path, EntryPointList& entries);
    /// Runs an entry of a program that waits for a remote call.
    RunResult runEntry(Word codeOffset, const std::vector<Address>& arguments);
    /// Where the result of that entry points to strings and enumeration values.
    std::vector<ItemOffset> takeRemoteOutItems() { return std::exchange(remoteOutItems_, {}); }
    /// Runs the rest of such a program.
    RunResult resumeAtMark();
    RunResult runTravelledThread(Traveller traveller);

private:
    /// One opcode or sub-operation. instructions/ has a definition for each.
    template <auto Operation>
    void execute(OperandDecoder& code, ExecutionContext& context);

    void runInstructions();
    void executeInstruction();
    /// Ends the run after this instruction.
    void finish(RunResult result) { result_ = result; }
    void finishUnhandled();
    /// Ends the run after one last stop, whatever the development environment answers.
    void finishAtLastStop();
    /// Ends the run at the development environment's command.
    void terminate();
    /// Follows every return, which may end a step.
    void checkStep() {
        if (debugger_.afterReturn()) terminate();
    }

    /// Opens the scope of a call whose frame has been set up, and notes where it returns to.
    void beginCall(Word landing);
    void callForked(Word entry, Word landing);
    /// Returns from the module instance that the current thread is in.
    void leaveInstance();
    /// Lets the other threads run, and then executes the current instruction again.
    void retryLater();
    void endThread(ThreadRecord& thread);
    /// Whether one of the events that the thread awaits has been raised.
    bool isWaitSatisfied(const ThreadRecord& thread);
    /// If so, stops the server that it waits for.
    bool endAcceptOnEvent(const ThreadRecord& thread);
    /// Calls the handler of the current thread's dialog with its oldest event.
    void dispatchPendingEvent();

    [[no_unique_address]] DebugHooks debugger_;
    ProgramLoader programLoader_;
    CompareLogicEnumHandler compareHandler_;
    FileTable fileTable_;
    InstanceRegistry instanceRegistry_;
    MessageRouter messageRouter_;
    ThreadManager threadManager_{debugger_, std::bind_front(&Machine::endAcceptOnEvent, this)};

    ConsoleWorkers consoleWorkers_;
    SocketWorkers socketWorkers_{threadManager_.workerReports()};
    ConnectionManager connectionManager_{socketWorkers_};
    ServerManager serverManager_{socketWorkers_, connectionManager_};
    ChannelManager channelManager_{socketWorkers_};
    /// The arguments that a served entry has yet to take, the next on top.
    FlatStack<Address> remoteArguments_;
    std::vector<ItemOffset> remoteOutItems_;
    Arrival arrival_;

    /// The library that any thread named last.
    String nativeLibraryName_;
    std::vector<ControlDefinition> controlDefinitions_;
    List<std::int32_t> raisedEvents_;
    RunMode runMode_ = RunMode::Ordinary;
    std::optional<RunResult> result_;
};

} // namespace orvo

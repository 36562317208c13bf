#pragma once

#include "database/database_connection.h"
#include "gui/dialog_stack.h"
#include "machine/threads/messages.h"

#include <orvo/extension.h>

namespace orvo {

enum class ThreadState {
    Ready = 0,
    ServingMessage = 1,
    Waiting = 2, ///< for a reply, a connect or console input
    Yielding = 3,
    InDialog = 4,
    Parked = 5, ///< forked, and not yet given its call
    Accepting = 6,
    Transferring = 7,
};

/// The native call that a thread is putting together.
struct NativeCall {
    String libraryName;
    TypeCode resultType{};
    std::array<void*, ORVO_MAX_NATIVE_ARGUMENTS> arguments{};
    Word argumentCount = 0;
};

/// An event that ends a thread's wait in accept: the value that a variable points to.
struct WaitRecord {
    std::shared_ptr<Byte> variable;
    std::unique_ptr<EnumValue> created;
};

/// One green thread, and all that it owns.
struct ThreadRecord {
    explicit ThreadRecord(ThreadId threadId) : id(threadId) {}

    ThreadId id;
    ThreadState state = ThreadState::Ready;
    /// This thread's share of the locks that hold off the time slice.
    Word switchLocks = 0;

    std::shared_ptr<ExecutionContext> ownContext = std::make_shared<ExecutionContext>();
    /// Its own, or that of the module instance it is calling.
    ExecutionContext* context = ownContext.get();
    Word currentInstanceId = 0;

    /// Null for the first thread and for forked ones.
    ThreadHandle* mailbox = nullptr;
    /// Who gets this thread's reply and its exception: the last sender, or the forking thread.
    ThreadId parentId = 0;
    std::shared_ptr<ExecutionContext> senderContext;
    /// How many bytes of the handler's frame go back to the sender.
    Word replySize = 0;

    DatabaseConnectionList databaseConnections;
    std::vector<WaitRecord> waitRecords;
    NativeCall nativeCall;

    DialogStack dialogs;
    /// The record that a dialog's handler gets its event in.
    std::array<Byte, 16> eventArgumentBlock{};
};

/// Numbers threads and module instances across all Machines of the process, from 1.
Word nextProcessWideId();

} // namespace orvo

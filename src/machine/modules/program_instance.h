#pragma once

#include "machine/program/program_loader.h"
#include "machine/threads/thread_record.h"
#include "net/remote_call_client.h"

namespace orvo {

/// A program that was opened as a module. Its instances share it.
struct ProgramModule {
    /// The cursor stands on the start-up code.
    CodeImage image;
    EntryPointList entryPoints;
};

/// One opening of a module, with globals of its own. Its code runs on the thread that calls it,
/// unless the instance is a remote one.
class ProgramInstance {
public:
    ProgramInstance(Word id, std::shared_ptr<const ProgramModule> module);
    ProgramInstance(Word id, RemoteCallClient client) : id_(id), remote_(std::move(client)) {}

    Word id() const { return id_; }
    /// Null for a local instance. A remote one has no module, and cannot be entered.
    RemoteCallClient* remote() { return remote_ ? &*remote_ : nullptr; }
    const ProgramModule& module() const { return *module_; }
    ExecutionContext& context() { return context_; }

    /// Makes `thread` continue in this instance, wherever its cursor stands.
    void enter(ThreadRecord& thread);
    /// Makes `thread` continue in the code that entered.
    void leave(ThreadRecord& thread);
    /// The same for a call that did not get to its end. It leaves nothing behind for the next.
    void abandonCall(ThreadRecord& thread);

    bool isEntered() const { return !callers_.empty(); }
    /// An instance has one cursor and one stack of frames, so it serves one thread at a time.
    bool isBusyFor(const ThreadRecord& thread) const {
        return isEntered() && callers_.back().thread != thread.id;
    }

    CallArguments callArguments;

private:
    /// A call in progress, and the state in which it found the thread and the instance.
    struct Caller {
        ThreadId thread;
        ExecutionContext* context;
        Word cursor;
        Word usedSize;
        Word baseReferences;
        Word returnPositions;
        Word loopCounters;
        Word resumeLevels;
    };

    Word id_;
    std::optional<RemoteCallClient> remote_;
    std::shared_ptr<const ProgramModule> module_;
    ExecutionContext context_;
    FlatStack<Caller> callers_;
};

} // namespace orvo

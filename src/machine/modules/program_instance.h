#pragma once

#include "core/stack.h"
#include "machine/program/program_loader.h"
#include "machine/threads/thread_record.h"

namespace orvo {

/// A program that was opened as a module. Its instances share it.
struct ProgramModule {
    /// The cursor stands on the start-up code.
    CodeImage image;
    EntryPointList entryPoints;
};

struct ArgumentBlock {
    Address address = nullptr;
    /// Negative for the block that receives a remote call's result.
    std::int32_t size = 0;
};

/// What has been collected for an instance's next call.
struct CallArguments {
    Queue<ArgumentBlock> blocks;
};

/// One opening of a module, with globals of its own. Its code runs on the thread that calls it.
class ProgramInstance {
public:
    ProgramInstance(Word id, std::shared_ptr<const ProgramModule> module);

    Word id() const { return id_; }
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
    std::shared_ptr<const ProgramModule> module_;
    ExecutionContext context_;
    FlatStack<Caller> callers_;
};

} // namespace orvo

#include "machine/machine.h"

#include "gui/window_class.h"
#include "gui/window_failure.h"
#include "machine/fast_path/fast_path.h"

#include <iostream>

namespace orvo {

RunResult Machine::loadProgram(const char* path, const char* entryName) {
    ExecutionContext& context = threadManager_.currentContext();
    Word entry = 0;
    RunResult result = context.image.readFile(path);
    if (result == RunResult::Ok)
        result = ProgramLoader::selectEntryPoint(context.image, entryName, entry);
    if (result == RunResult::Ok) context.returnPositions.push(entry);
    return result;
}

RunResult Machine::run(RunMode mode) {
    runMode_ = mode;
    result_.reset();
    const auto raiseMemoryException = [this] {
        ExecutionContext& context = threadManager_.currentContext();
        // With one already pending, not even its handler could be entered.
        if (context.hasPendingException()) return finishUnhandled();
        context.raise(ExceptionCode::MemoryException);
    };

    while (!result_) {
        try {
            runInstructions();
        } catch (const CorruptProgram&) {
            finish(reportCorruptProgram());
        } catch (const WindowFailure& failure) {
            std::cerr << failure.explanation << std::endl;
            finish(RunResult::Failed);
        } catch (const FrameOverflow&) {
            raiseMemoryException();
        } catch (const StackExhausted&) {
            threadManager_.currentContext().raise(ExceptionCode::MemoryException);
            finishUnhandled();
        } catch (const std::bad_alloc&) {
            raiseMemoryException();
        } catch (const std::length_error&) {
            raiseMemoryException();
        }
    }
    return *result_;
}

void Machine::runInstructions() {
    while (!result_) {
        const ThreadManager::Verdict verdict = threadManager_.step();
        debugger_.follow(threadManager_.currentContext().debugState);
        if (debugger_.stopRequested()) return finishAtLastStop();
        switch (verdict) {
        case ThreadManager::Verdict::Fetch:
            // The debugger must see every call and return.
            if (kIsDebuggingBuild || !runFastPath(threadManager_)) executeInstruction();
            break;
        case ThreadManager::Verdict::DialogEvent: dispatchPendingEvent(); break;
        case ThreadManager::Verdict::Unhandled: finishUnhandled(); break;
        }
    }
}

void Machine::finishUnhandled() {
    finish(threadManager_.reportUnhandledException());
    // Nothing is unwound before the Machine is deleted, so the variables can still be read.
    if (debugger_.isLinked()) finishAtLastStop();
}

void Machine::terminate() {
    if (threadManager_.current().dialogs.top()) unregisterDialogClass();
    finish(RunResult::Failed);
}

inline void Machine::finishAtLastStop() {
    if (debugger_.waitForIdeCommand()) return terminate();
    finish(RunResult::Ok);
}

} // namespace orvo

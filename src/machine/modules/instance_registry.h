#pragma once

#include "machine/modules/program_instance.h"

#include <map>
#include <string>

namespace orvo {

/// The modules that a Machine has loaded, and their instances. A module lives as long as one of
/// its instances does.
class InstanceRegistry {
public:
    /// Null unless a module of that name is loaded.
    std::shared_ptr<const ProgramModule> findModule(const String& name) const;
    /// Takes in a module whose header has been read. One opened with the remote flag is never
    /// found again, so that each open by the one flag or the other loads its own.
    std::shared_ptr<const ProgramModule> addModule(const String& name, ProgramModule module,
                                                   bool isRemote);

    ProgramInstance& createLocalInstance(const std::shared_ptr<const ProgramModule>& module);
    /// Returns the new instance's id, and whether the other computer has started the program. If it
    /// has not, no instance has that id.
    std::pair<Word, bool> openRemoteInstance(const String& name);
    void deleteInstance(const ProgramInstance& instance);

    /// Null when the thread has selected none, or one that has ended.
    ProgramInstance* currentInstance(const ThreadRecord& thread) {
        return find(thread.currentInstanceId);
    }

    /// The connection of the current instance, when there is one and it is remote.
    RemoteCallClient* currentRemote(const ThreadRecord& thread) {
        ProgramInstance* instance = currentInstance(thread);
        return instance ? instance->remote() : nullptr;
    }

    ProgramInstance* find(Word id);
    /// The instance whose code the thread is running; null when that is its own.
    ProgramInstance* enteredInstance(const ThreadRecord& thread) {
        return find(thread.context->instanceId);
    }

    /// Takes a thread that is ending out of every call it is in.
    void abandonCalls(ThreadRecord& thread);

private:
    std::map<std::string, std::weak_ptr<const ProgramModule>> modules_;
    std::map<Word, ProgramInstance> instances_;
};

} // namespace orvo

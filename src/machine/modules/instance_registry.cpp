#include "machine/modules/instance_registry.h"

namespace orvo {

std::shared_ptr<const ProgramModule> InstanceRegistry::findModule(const String& name) const {
    const auto known = modules_.find(name.cText());
    return known != modules_.end() ? known->second.lock() : nullptr;
}

std::shared_ptr<const ProgramModule>
InstanceRegistry::addModule(const String& name, ProgramModule module, bool isRemote) {
    std::erase_if(modules_, [](const auto& known) { return known.second.expired(); });
    auto added = std::make_shared<const ProgramModule>(std::move(module));
    if (!isRemote) modules_[name.cText()] = added;
    return added;
}

ProgramInstance&
InstanceRegistry::createLocalInstance(const std::shared_ptr<const ProgramModule>& module) {
    const Word id = nextProcessWideId();
    return instances_.try_emplace(id, id, module).first->second;
}

std::pair<Word, bool> InstanceRegistry::openRemoteInstance(const String& name) {
    const Word id = nextProcessWideId();
    RemoteCallClient client;
    const bool isOpen = client.remoteOpen(name.cText());
    if (isOpen) instances_.try_emplace(id, id, std::move(client));
    return {id, isOpen};
}

void InstanceRegistry::deleteInstance(const ProgramInstance& instance) {
    // A module that ends itself from one of its own entries would return into nothing.
    if (instance.isEntered()) failCorrupt();
    instances_.erase(instance.id());
}

ProgramInstance* InstanceRegistry::find(Word id) {
    const auto instance = instances_.find(id);
    return instance != instances_.end() ? &instance->second : nullptr;
}

void InstanceRegistry::abandonCalls(ThreadRecord& thread) {
    while (ProgramInstance* instance = enteredInstance(thread))
        instance->abandonCall(thread);
}

} // namespace orvo

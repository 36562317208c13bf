#include "machine/modules/program_instance.h"

namespace orvo {

ProgramInstance::ProgramInstance(Word id, std::shared_ptr<const ProgramModule> module)
    : id_(id), module_(std::move(module)) {
    context_.instanceId = id;
    context_.image = module_->image;
}

void ProgramInstance::enter(ThreadRecord& thread) {
    callers_.push({thread.id, thread.context, thread.context->image.cursor(), context_.usedSize,
                   context_.references.tail().size(), context_.returnPositions.count(),
                   context_.loopCounters.count(), context_.resumeLevels.count()});
    thread.context = &context_;
}

void ProgramInstance::leave(ThreadRecord& thread) {
    const Caller caller = callers_.pop();
    thread.context = caller.context;
    thread.context->image.setCursor(caller.cursor);
    thread.currentInstanceId = id_;
}

void ProgramInstance::abandonCall(ThreadRecord& thread) {
    const Caller& caller = callers_.top();
    context_.unwindToBase();
    context_.usedSize = caller.usedSize;
    context_.returnPositions.truncate(caller.returnPositions);
    context_.loopCounters.truncate(caller.loopCounters);
    context_.resumeLevels.truncate(caller.resumeLevels);
    while (context_.references.tail().size() > caller.baseReferences)
        context_.references.removeFromTail(context_.references.tail().back());
    callArguments.blocks.clear();
    leave(thread);
}

} // namespace orvo

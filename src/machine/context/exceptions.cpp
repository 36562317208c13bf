// Language exceptions. One is pending from its raise until the scheduler finds its handler. It is
// then "in a handler" while code cleans up, after which it is pending again, or "in a finally"
// while a catch block decides whether to end it.

#include "machine/context/execution_context.h"

namespace orvo {
namespace {

/// Programs may store arguments without declaring them, so an unfinished call keeps this many bytes
/// beyond its used size.
constexpr Word kUndeclaredArguments = 256;

} // namespace

void ExecutionContext::raise(ExceptionCode code) {
    exceptionState_ |= kPending;
    exceptionCode_ = code;
}

void ExecutionContext::raiseFromRunLoop(ExceptionCode code) {
    isRaisedFromCall_ = true;
    raise(code);
}

ExecutionContext::HandlerSearch ExecutionContext::findHandler(Word& switchLocks) {
    const ScopeKind kind = scopes.topKind();
    if (kind == ScopeKind::Base) return HandlerSearch::Unhandled;

    // The instruction that raised may have left an address half computed.
    registers.clear();
    pendingScale = 0;
    skipsNextDeclare = false;

    ResumeRecord interrupted{
        {image.instructionStart(), usedSize}, ResumePoint{image.cursor(), usedSize}, nullptr};
    interrupted.call = setCallAside(scopes.top(), switchLocks);
    image.jumpTo(scopes.top().target);
    exceptionState_ &= ~kPending;

    if (kind == ScopeKind::Finally) {
        exceptionState_ |= kInFinally;
        saveResumeRecord(std::move(interrupted));
        return HandlerSearch::Found;
    }
    exceptionState_ |= kInHandler;
    if (kind == ScopeKind::Frame) isRaisedFromCall_ = true;
    const bool leavesModule =
        kind == ScopeKind::Frame && instanceId != 0 && scopes.isOutermostCall();
    if (leavesModule || kind == ScopeKind::Message)
        handedOverCode_ = std::exchange(exceptionCode_, {});
    return kind == ScopeKind::Message ? HandlerSearch::MessageFailed : HandlerSearch::Found;
}

void ExecutionContext::pushHandler(ScopeKind kind, Word target, Word switchLocks) {
    scopes.push(kind, target, usedSize, frames_.count(), switchLocks);
    references.open();
    owned.openLevel();
}

void ExecutionContext::popHandler() {
    if (scopes.topDepth() == 1) failCorrupt();
    usedSize = scopes.top().stackTop;
    forgetPieces(frameBase_ + usedSize);
    scopes.pop();
    references.close();
    owned.closeLevel();
}

void ExecutionContext::reraiseFromHandler() {
    if ((exceptionState_ & kInHandler) == 0) return;
    exceptionState_ = (exceptionState_ & ~kInHandler) | kPending;
    if (isRaisedFromCall_) continuation_ = {image.cursor(), usedSize};
}

void ExecutionContext::endFinally() {
    if ((exceptionState_ & kInFinally) != 0)
        exceptionState_ = (exceptionState_ & ~kInFinally) | kPending;
}

std::optional<ExceptionCode> ExecutionContext::leaveHandler() {
    if ((exceptionState_ & kInHandler) == 0) return std::nullopt;
    exceptionState_ &= ~kInHandler;
    isRaisedFromCall_ = false;
    return std::exchange(handedOverCode_, std::nullopt).value_or(exceptionCode_);
}

std::optional<ExceptionCode> ExecutionContext::takeLeftModuleCall() {
    return std::exchange(handedOverCode_, std::nullopt);
}

void ExecutionContext::noteRetryPoint(ResumePoint point) {
    if (scopes.topKind() == ScopeKind::Finally && !resumeLevels.empty())
        resumeLevels.top().push({point, std::nullopt, nullptr});
}

void ExecutionContext::noteContinuation() {
    if (scopes.topKind() == ScopeKind::Finally) continuation_ = {image.cursor(), usedSize};
}

void ExecutionContext::resumeRetry(Word& switchLocks) {
    ResumeRecord record = resumeLevels.top().pop();
    resumeAt(record.retry, std::move(record.call), switchLocks);
}

void ExecutionContext::resumeContinue(Word& switchLocks) {
    ResumeRecord record = resumeLevels.top().pop();
    if (!record.resume) failCorrupt();
    resumeAt(*record.resume, std::move(record.call), switchLocks);
}

/// Takes away the frames entered and the locks taken since `entry` was made. Null when there are
/// none.
std::unique_ptr<UnfinishedCall> ExecutionContext::setCallAside(const ScopeEntry& entry,
                                                               Word& switchLocks) {
    const bool hasFrames = frames_.count() > entry.frameDepth;
    if (!hasFrames && switchLocks <= entry.switchLocks) return nullptr;

    auto call = std::make_unique<UnfinishedCall>();
    call->switchLocks = switchLocks - std::min(switchLocks, entry.switchLocks);
    switchLocks -= call->switchLocks;
    if (!hasFrames) return call;

    const Address end =
        frameBase_ +
        std::min<std::uint64_t>(std::uint64_t{usedSize} + kUndeclaredArguments, frameRoom());
    call->frameBase = frameBase_;
    call->isCallerFrameMode = std::exchange(isCallerFrameMode, false);
    call->references.swap(references.pending);
    while (frames_.count() > entry.frameDepth) {
        call->frames.push_back(frames_.pop());
        std::ranges::move(owned.takeLevel(), std::back_inserter(call->objects));
        usedSize = frameBase_ - call->frames.back().callerBase;
        frameBase_ = call->frames.back().callerBase;
    }
    forgetPieces(frameBase_ + usedSize);
    call->arguments.assign(frameBase_ + usedSize, end);
    return call;
}

void ExecutionContext::saveResumeRecord(ResumeRecord interrupted) {
    const bool isFromCall = std::exchange(isRaisedFromCall_, false);
    const auto continuation = std::exchange(continuation_, std::nullopt);
    if (resumeLevels.empty()) return;

    FlatStack<ResumeRecord>& records = resumeLevels.top();
    if (isFromCall && !records.empty()) {
        interrupted.retry = records.pop().retry;
        if (continuation) interrupted.resume = continuation;
    }
    records.push(std::move(interrupted));
}

void ExecutionContext::resumeAt(ResumePoint point, std::unique_ptr<UnfinishedCall> call,
                                Word& switchLocks) {
    image.setCursor(point.position);
    usedSize = point.usedSize;
    if (call) switchLocks += call->switchLocks;
    if (!call || call->frames.empty()) return forgetPieces(frameBase_ + usedSize);

    // The bytes go back to where the outermost of the frames began.
    const auto outermost = call->frames.rbegin();
    const Address start =
        call->frames.size() > 1 ? std::next(outermost)->callerBase : call->frameBase;
    forgetPieces(start);
    std::ranges::copy(call->arguments, start);
    for (auto frame = outermost; frame != call->frames.rend(); ++frame) {
        frames_.push(*frame);
        owned.openLevel();
    }
    owned.adopt(std::move(call->objects));
    frameBase_ = call->frameBase;
    isCallerFrameMode = call->isCallerFrameMode;
    references.pending.swap(call->references);
}

} // namespace orvo

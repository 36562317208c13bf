// A context's memory and its frames.

#include "machine/context/execution_context.h"

namespace orvo {
namespace {

/// Room for nested frames, beyond the size that a program announces.
constexpr Word kFrameHeadroom = 20480;
constexpr Word kThreadFrameArea = paddedSize(0) + kFrameHeadroom;

bool lies(Address variable, Address start, Word size) {
    return wordOf(variable) - wordOf(start) < size;
}

} // namespace

ExecutionContext::~ExecutionContext() {
    if (threadFrames_) forgetVariablesIn({frameAreaStart_, frameAreaEnd_}, debugState);
    if (memory_.use_count() == 1)
        forgetVariablesIn({memory_->block.get(), memory_->size}, debugState);
    if (!memory_ || threadFrames_ || memory_.use_count() == 1) return;
    // Other threads go on using the globals that this one set up.
    try {
        unwindToBase();
        memory_->startUpObjects = owned.takeLevel();
    } catch (...) { // NOLINT(bugprone-empty-catch): the objects then die here, with their owner
    }
}

void ExecutionContext::allocateMemory(Word frameSize, Word globalSize, RunMode mode) {
    if (hasFrame()) failCorrupt();
    const std::uint64_t limit = paddedSize(frameSize) + kFrameHeadroom;
    const std::uint64_t size = limit + paddedSize(globalSize);
    auto memory = std::make_shared<ProgramMemory>();
    memory->block = allocateAlignedBlock<kPage>(size);
    if (!memory->block) throw std::bad_alloc();
    memory->size = static_cast<Word>(size);

    memory_ = std::move(memory);
    frameAreaLimit_ = static_cast<Word>(limit);
    useFrameArea(memory_->block.get(), frameAreaLimit_);
    jumpTableUnderConstruction = nullptr;
    if (mode != RunMode::Ordinary) servesRemoteCalls = true;
    if (mode == RunMode::ServedOtherByteOrder) peerByteOrderDiffers = true;
}

void ExecutionContext::cloneForThread(const ExecutionContext& parent) {
    // Lines, not pages: there are many of these, and a page would cost each thread one more.
    threadFrames_ = allocateAlignedBlock<kCacheLine>(kThreadFrameArea);
    if (!threadFrames_) throw std::bad_alloc();
    useFrameArea(threadFrames_.get(), kThreadFrameArea);
    memory_ = parent.memory_;
    frameAreaLimit_ = parent.frameAreaLimit_;
    image = parent.image;
    debugState = parent.debugState;
    // The parent's tail says which globals are references. It lies below this thread's own sets.
    references.replaceHead(parent.references.tail());
    references.open();
}

std::shared_ptr<Byte> ExecutionContext::share(Address variable) const {
    if (threadFrames_ && lies(variable, threadFrames_.get(), kThreadFrameArea))
        return {threadFrames_, variable};
    return {memory_, variable};
}

// A character array ends with the piece that opcode 16 declared for it, and never goes past its
// frame or the globals. One that no piece holds ends where the next piece begins. Elsewhere
// nothing says where it ends.
Word ExecutionContext::characterRoom(Address array) const {
    if (lies(array, frameAreaStart_, frameAreaEnd_ - frameAreaStart_))
        return pieceEnd(array, frameEnd(array)) - array;
    const Address globals = memory_ ? memory_->block.get() + frameAreaLimit_ : nullptr;
    if (memory_ && lies(array, globals, memory_->size - frameAreaLimit_))
        return memory_->block.get() + memory_->size - array;
    return std::numeric_limits<Word>::max();
}

Address ExecutionContext::frameEnd(Address variable) const {
    // A caller's frame ends where the next one begins; the current one, with its used size.
    Address end = variable < frameBase_ ? frameBase_ : frameBase_ + usedSize;
    for (const Frame& frame : frames_) {
        if (variable < frame.callerBase) end = std::min(end, frame.callerBase);
    }
    // Behind the used size nothing is declared, and the frame area is all there is.
    return variable < end ? std::min(end, frameAreaEnd_) : frameAreaEnd_;
}

Address ExecutionContext::pieceEnd(Address variable, Address end) const {
    const auto behind = std::ranges::upper_bound(pieces_, variable, {}, &Piece<Address>::start);
    if (behind != pieces_.begin() && variable < std::prev(behind)->end)
        return std::min(end, std::prev(behind)->end);
    return behind != pieces_.end() ? std::min(end, behind->start) : end;
}

std::span<const Piece<Address>> ExecutionContext::piecesFrom(Address from) const {
    return {std::ranges::lower_bound(pieces_, from, {}, &Piece<Address>::start), pieces_.end()};
}

std::vector<FramePiece> ExecutionContext::framePieces() const {
    std::vector<FramePiece> pieces;
    for (const auto [start, end] : piecesFrom(frameBase_))
        pieces.push_back({Word(start - frameBase_), Word(end - frameBase_)});
    return pieces;
}

bool ExecutionContext::hasFramePieces(std::span<const FramePiece> pieces) const {
    return std::ranges::equal(piecesFrom(frameBase_), pieces, [&](auto held, FramePiece piece) {
        return held.start == frameBase_ + piece.start && held.end == frameBase_ + piece.end;
    });
}

void ExecutionContext::setFramePieces(std::span<const FramePiece> pieces) {
    if (hasFramePieces(pieces)) return;
    cutPieces(pieces_, frameBase_);
    for (const auto [start, end] : pieces)
        pieces_.push_back({frameBase_ + start, frameBase_ + end});
}

void ExecutionContext::enterFrameWithBlock(std::span<const Byte> data) {
    if (!canEnterFrame() || data.size() > frameRoom() - usedSize) failFrameOverflow();
    enterFrame();
    std::ranges::copy(data, frameBase_);
    usedSize = data.size();
}

void ExecutionContext::copyFrameTo(ExecutionContext& target, Word landing) {
    if (!hasFrame()) failCorrupt();
    target.enterFrameWithBlock({frameSlot(0, usedSize), usedSize});
    target.references.pending.swap(references.pending);
    target.enterCallScope(ScopeKind::Frame, landing, 0);
    target.owned.adopt(owned.takeLevel());

    const Frame frame = frames_.pop();
    forgetPieces(frameBase_);
    usedSize = frameBase_ - frame.callerBase;
    frameBase_ = frame.callerBase;
    isCallerFrameMode = false;
}

void ExecutionContext::handResultTo(Address reference, Word size, ExecutionContext& sender) {
    if (size == 0) return;
    if (reference) {
        sender.handedPointer = reference;
        return;
    }
    // A sender that did not wait may have moved on. Nothing is written outside its frames.
    const Word end = wordOf(sender.frameBase_) - wordOf(sender.frameAreaStart_) + sender.usedSize;
    if (end >= size && sender.usedSize <= sender.frameRoom())
        std::memmove(sender.frameAreaStart_ + end - size, frameBase_ + usedSize, size);
}

void ExecutionContext::unwindToBase() {
    if (hasFrame()) {
        const Address outermost = frames_.count() > 1 ? frames_[1].callerBase : frameBase_;
        forgetVariablesIn({outermost, frameAreaEnd_}, debugState);
        forgetPieces(outermost);
    }
    while (!scopes.isBaseLevel()) {
        popHandlersOfFrame();
        scopes.pop();
        references.close();
    }
    popHandlersOfFrame();
    for (; hasFrame(); frames_.pop_back())
        owned.closeLevel();
    frameBase_ = frameAreaStart_;

    isCallerFrameMode = false;
    references.pending.clear();
    registers.clear();
    pendingScale = 0;
    exceptionState_ = 0;
    isRaisedFromCall_ = false;
    handedOverCode_.reset();
}

void ExecutionContext::save(FrameSnapshot& snapshot) const {
    snapshot.usedSize = usedSize;
    snapshot.references.assign(references.head().begin(), references.head().end());
}

void ExecutionContext::restore(FrameSnapshot& snapshot) {
    usedSize = snapshot.usedSize;
    references.replaceHead(snapshot.references);
    snapshot.references.clear();
}

void ExecutionContext::useFrameArea(Address start, Word size) {
    frameBase_ = frameAreaStart_ = start;
    frameAreaEnd_ = start + size;
}

void ExecutionContext::popHandlersOfFrame() {
    while (scopes.topDepth() != 1)
        popHandler();
}

/// The caller finds a reference slot where it would find the result.
void ExecutionContext::returnReference(Address variable) {
    store(frameSlot(usedSize, kWordSize), variable);
    references.addToHead(usedSize);
}

} // namespace orvo

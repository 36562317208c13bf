// The state of one green thread or module instance.
//
// 1. Every per-call stack is contiguous, so a call and its return allocate nothing.
// 2. Each scope entry has one reference set. Each frame and each handler has one owned level.
// 3. The frame base lies inside the frame area; the used size alone may point past it.
// 4. Resolving an operand checks that the variable fits its area, and throws when it does not. An
//    instruction therefore reads all its operands before it resolves the first.
#pragma once

#include "core/exception_codes.h"
#include "machine/context/address_registers.h"
#include "machine/context/frame_pieces.h"
#include "machine/context/program_memory.h"
#include "machine/context/reference_sets.h"
#include "machine/context/resume_records.h"
#include "machine/context/scope_stack.h"
#include "machine/debug_hooks.h"

namespace orvo {

/// A used size with the reference slots that go with it.
struct FrameSnapshot {
    Word usedSize = 0;
    std::vector<Word> references;
};

class ExecutionContext {
public:
    enum class HandlerSearch { Found, MessageFailed, Unhandled };

    ExecutionContext() = default;
    ExecutionContext(const ExecutionContext&) = delete;
    ExecutionContext& operator=(const ExecutionContext&) = delete;
    ~ExecutionContext();

    // Memory and frames: frames.cpp

    void allocateMemory(Word frameSize, Word globalSize, RunMode mode);
    /// Shares the code and globals of `parent`, with a frame area of its own.
    void cloneForThread(const ExecutionContext& parent);

    bool hasMemory() const { return memory_ != nullptr; }
    ProgramMemory& memory() { return required(memory_.get()); }
    Word frameAreaLimit() const { return frameAreaLimit_; }
    /// A pointer to a variable that stays valid when this context ends.
    std::shared_ptr<Byte> share(Address variable) const;

    /// Until its call scope opens, destinations lie in the new frame and sources in the caller's.
    void enterFrame();
    void enterFrameWithBlock(std::span<const Byte> data);
    void enterCallScope(ScopeKind kind, Word target, Word switchLocks);
    /// The two halves of a call. `position` is that of the instruction, for a retry.
    void prepareCall(Word position);
    void beginCall(Word returnPosition, Word landing, Word switchLocks);
    void leaveFrame();
    /// Leaves the frame and no more; returns what was kept for it.
    Frame leaveThreadFrame();
    /// Makes the frame that is being set up the first of `target`, with all that it owns.
    void copyFrameTo(ExecutionContext& target, Word landing);
    /// Copies the data of the message just handled back to its sender, or hands it `reference`.
    void handResultTo(Address reference, Word size, ExecutionContext& sender);
    /// Leaves every frame and handler, and forgets the exception.
    void unwindToBase();

    bool hasFrame() const { return !frames_.empty(); }
    Frame& topFrame() { return frames_.top(); }
    Address frameBase() const { return frameBase_; }
    /// How many bytes lie between the frame base and the end of the frame area.
    Word frameRoom() const { return frameAreaEnd_ - frameBase_; }
    bool canEnterFrame() const { return usedSize < frameRoom() && frames_.count() < kDeepestCall; }

    /// Whether that many more calls stay clear of the limit on their depth.
    bool canNest(Word calls) const {
        return std::max(frames_.count(), returnPositions.count()) + calls <= kDeepestCall;
    }

    void declare(Word size) {
        if (!std::exchange(skipsNextDeclare, false)) usedSize += size;
    }

    /// Opcode 16. Outside a call that is being set up, the bytes are a piece of the frame.
    void growPiece(Word size) {
        if (!isCallerFrameMode) addPiece(pieces_, frameBase_ + usedSize, size);
        usedSize += size;
    }

    /// Opcode 190. Whatever lay behind the new used size is no longer declared.
    void setUsedSize(Word size) {
        usedSize = size;
        forgetPieces(frameBase_ + size);
    }

    /// How many bytes a character array at `array` may hold, with its NUL.
    Word characterRoom(Address array) const;

    /// The pieces of the current frame. The fast path keeps them while it runs, and sets them.
    std::vector<FramePiece> framePieces() const;
    bool hasFramePieces(std::span<const FramePiece> pieces) const;
    void setFramePieces(std::span<const FramePiece> pieces);

    void save(FrameSnapshot& snapshot) const;
    void restore(FrameSnapshot& snapshot);

    /// Counts the top loop counter down. Below 0 it is popped, and the loop is over.
    bool decrementLoop() {
        if (static_cast<std::int32_t>(--loopCounters.top()) >= 0) return true;
        loopCounters.pop_back();
        return false;
    }

    // Operands: addresses.cpp. `size` is the number of bytes that the caller will touch.

    Address destinationAddress(Operand operand, Word size) {
        return isCallerFrameMode ? argumentAddress(operand, size) : sourceAddress(operand, size);
    }

    Address sourceAddress(Operand operand, Word size);
    /// A frame variable is taken from the caller's frame, and is no reference slot.
    Address callerAddress(Operand operand, Word size);
    /// No reference slot is followed.
    Address sourceBlockAddress(Operand operand, Word size);
    /// The slot at `offset` in the current frame, whatever it holds.
    Address frameSlot(Word offset, Word size) const;
    Address blockSlot(Word offset, Word size) const;
    Address checked(Place place, Word size) const;

    bool fits(Place place, Word size) const {
        if (place.area == Place::Area::Unknown) return true;
        const bool isFrames = place.area == Place::Area::Frames;
        const Address start = isFrames ? frameAreaStart_ : memory_->block.get();
        const Word areaSize = isFrames ? frameAreaEnd_ - start : memory_->size;
        return liesWithin(wordOf(place.address) - wordOf(start), size, areaSize);
    }

    void pushAddressRegister(Operand operand);
    /// How far the pending scale moves an address: the loop counter times the scale.
    Word pendingDistance() { return pendingScale != 0 ? loopCounters.top() * pendingScale : 0; }
    /// Makes `slot` a reference slot of the frame that destinations lie in.
    void addReference(Operand slot);
    /// Points `slot` at an argument that comes from outside the program.
    void storeBaseReference(Operand slot, const void* argument);

    ReferenceSets::Offsets frameReferences() const {
        return references.innermost(scopes.topDepth());
    }

    bool isBlockReference(Operand operand) const {
        return ReferenceSets::holds(references.tail(), operand.offset) ||
               (!operand.isAbsolute && ReferenceSets::holds(references.head(), operand.offset));
    }

    template <class T>
    T loadDestination(Operand operand) {
        return load<T>(destinationAddress(operand, sizeof(T)));
    }

    template <class T>
    T loadSource(Operand operand) {
        return load<T>(sourceAddress(operand, sizeof(T)));
    }

    template <class T>
    void assign(Operand operand, T value) {
        store(destinationAddress(operand, sizeof(T)), value);
    }

    /// The object that a variable points to.
    template <class T>
    T& destinationObject(Operand operand) {
        return required(loadDestination<T*>(operand));
    }

    template <class T>
    T& sourceObject(Operand operand) {
        return required(loadSource<T*>(operand));
    }

    /// Points a variable to an object of the frame. Offset 0 holds a function's result, which its
    /// caller owns.
    template <class T>
    void storeOwned(Operand operand, Address variable, std::unique_ptr<T> object) {
        store(variable, operand.offset != 0 ? owned.own(std::move(object))
                                            : owned.ownBelow(std::move(object)));
    }

    template <class T>
    void declareOwned(Operand operand, std::unique_ptr<T> object) {
        storeOwned(operand, destinationAddress(operand, kWordSize), std::move(object));
        declare(kWordSize);
    }

    // Exceptions: exceptions.cpp

    void raise(ExceptionCode code);
    /// Raises in a thread that waits for a reply, as if its send had failed.
    void raiseFromRunLoop(ExceptionCode code);
    ExceptionCode currentExceptionCode() const { return exceptionCode_; }
    bool hasPendingException() const { return (exceptionState_ & kPending) != 0; }
    bool isPendingOrInHandler() const { return (exceptionState_ & (kPending | kInHandler)) != 0; }
    bool isExceptionActive() const { return exceptionState_ != 0; }

    /// Continues the thread at the innermost scope entry, and gives back the switch locks that it
    /// took since that entry was made.
    HandlerSearch findHandler(Word& switchLocks);

    void pushHandler(ScopeKind kind, Word target, Word switchLocks);
    void popHandler();
    void reraiseFromHandler();
    void endFinally();
    void clearFinally() { exceptionState_ &= ~kInFinally; }
    /// The exception that ended a message's handler, if one did.
    std::optional<ExceptionCode> leaveHandler();
    /// The exception that is leaving this module instance, if one is.
    std::optional<ExceptionCode> takeLeftModuleCall();

    /// Inside a catch statement: an exception from the call or send that begins here retries here.
    void noteRetryPoint(ResumePoint point);
    /// Inside a catch statement: an exception that comes back with the reply resumes here.
    void noteContinuation();
    void resumeRetry(Word& switchLocks);
    void resumeContinue(Word& switchLocks);

    // After the thread has travelled away: travel.cpp

    /// Returns from every call, and forgets every resume record.
    void unwindAll();
    /// Closes the handlers of the current call.
    void unwindToFrame();

    // State that instructions work on directly

    CodeImage image;
    Word usedSize = 0;
    bool isCallerFrameMode = false;
    bool skipsNextDeclare = false;
    std::uint16_t pendingScale = 0;
    Word loopSizeMark = 0;
    AddressRegisters registers;
    ReferenceSets references;
    ScopeStack scopes;
    OwnedObjects owned;
    FlatStack<Word> returnPositions;
    FlatStack<Word> loopCounters;
    OffsetStack offsets;
    ResumeLevels resumeLevels;
    FrameSnapshot frameSnapshot;
    /// The database group's own snapshot.
    FrameSnapshot frameState;
    JumpTable* jumpTableUnderConstruction = nullptr;
    Address pendingPointer = nullptr;
    /// What the handler of this thread's last message returned by reference.
    Address handedPointer = nullptr;
    double powerBase = 0;
    /// The last `ulong` immediate, which BindRecord notes in place of the operand 0.
    Word ulongRegister = 0;

    /// Not 0 for the context of a module instance.
    Word instanceId = 0;
    bool servesRemoteCalls = false;
    bool peerByteOrderDiffers = false;
    [[no_unique_address]] DebugStateOwner debugState;

private:
    static constexpr Word kDeepestCall = 1'000'000;

    static constexpr Byte kPending = 2;
    static constexpr Byte kInHandler = 8;
    static constexpr Byte kInFinally = 16;

    static bool liesWithin(Word offset, Word size, Word areaSize) {
        return offset <= areaSize && size <= areaSize - offset;
    }

    /// Where the frame that holds a variable of the frame area ends.
    Address frameEnd(Address variable) const;
    /// Where the piece that holds `variable` ends or, if none does, where the next one begins;
    /// `end` at the most.
    Address pieceEnd(Address variable, Address end) const;
    std::span<const Piece<Address>> piecesFrom(Address from) const;

    /// Frames that end, and a used size that falls, take their pieces with them.
    void forgetPieces(Address from) {
        if (!pieces_.empty() && pieces_.back().end > from) [[unlikely]]
            cutPieces(pieces_, from);
    }
    void useFrameArea(Address start, Word size);
    void popHandlersOfFrame();
    void returnReference(Address variable);
    Address argumentAddress(Operand operand, Word size);
    Address unusualSourceAddress(Operand operand, Word size);
    Place variablePlace(Operand operand, bool followsBlockReference) const;
    std::unique_ptr<UnfinishedCall> setCallAside(const ScopeEntry& entry, Word& switchLocks);
    void saveResumeRecord(ResumeRecord interrupted);
    void resumeAt(ResumePoint point, std::unique_ptr<UnfinishedCall> call, Word& switchLocks);

    Address frameBase_ = nullptr;
    /// What opcode 16 declared in the frames.
    std::vector<Piece<Address>> pieces_;
    Address frameAreaStart_ = nullptr;
    Address frameAreaEnd_ = nullptr;
    Word frameAreaLimit_ = 0;
    FlatStack<Frame> frames_;
    std::shared_ptr<ProgramMemory> memory_;
    /// The frame area of a started thread.
    std::shared_ptr<Byte[]> threadFrames_;

    Byte exceptionState_ = 0;
    ExceptionCode exceptionCode_{};
    /// The code that a message's handler or a module call passes to its caller.
    std::optional<ExceptionCode> handedOverCode_;
    /// The exception came out of a call or a send: it resumes at `continuation_`, behind that.
    bool isRaisedFromCall_ = false;
    std::optional<ResumePoint> continuation_;
};

// Every call and return runs these, so they are inline.

inline void ExecutionContext::enterFrame() {
    if (!canEnterFrame()) failFrameOverflow();
    frames_.push({frameBase_, nullptr, (exceptionState_ & kInHandler) != 0});
    frameBase_ += std::exchange(usedSize, 0);
    forgetPieces(frameBase_);
    isCallerFrameMode = true;
    owned.openLevel();
}

inline void ExecutionContext::enterCallScope(ScopeKind kind, Word target, Word switchLocks) {
    isCallerFrameMode = false;
    references.openWithPending();
    scopes.push(kind, target, 0, frames_.count(), switchLocks);
}

inline void ExecutionContext::prepareCall(Word position) {
    const ResumePoint start{position, usedSize};
    enterFrame();
    if (scopes.top().kind == ScopeKind::Finally) [[unlikely]]
        noteRetryPoint(start);
}

inline void ExecutionContext::beginCall(Word returnPosition, Word landing, Word switchLocks) {
    if (!canNest(0)) failFrameOverflow();
    returnPositions.push(returnPosition);
    enterCallScope(ScopeKind::Frame, landing, switchLocks);
}

inline Frame ExecutionContext::leaveThreadFrame() {
    if (scopes.topDepth() != 1) [[unlikely]]
        popHandlersOfFrame();
    scopes.pop();
    references.close();
    const Frame frame = frames_.pop();
    forgetPieces(frameBase_);
    usedSize = frameBase_ - frame.callerBase;
    frameBase_ = frame.callerBase;
    owned.closeLevel();
    return frame;
}

inline void ExecutionContext::leaveFrame() {
    const Frame frame = leaveThreadFrame();
    if (isExceptionActive() && !frame.isInsideHandler) [[unlikely]]
        reraiseFromHandler();
    if (frame.returnedReference) [[unlikely]]
        returnReference(frame.returnedReference);
}

} // namespace orvo

#pragma once

#include "machine/fast_path/steps.h"

namespace orvo::fast {

/// An instruction that the fast path leaves to the general interpreter.
struct Unsupported {};

/// Adds steps to a block, and works out where operands lie: it does at translation what the
/// context does when it resolves an operand, and leaves to steps only what it cannot know.
class BlockBuilder {
public:
    BlockBuilder(RunState& state, Block& block, Word position);

    /// What has been done before the instruction at hand, and with it.
    Progress before;
    Progress progress;

    void beginInstruction();
    /// Takes back all that was added for the instruction at hand.
    void dropInstruction();

    /// Adds a step. Unless it is given another, its exit leaves the instruction at hand to the
    /// general interpreter. `Leading` are the actions that it is joined with when they precede it.
    template <Action Act, Action... Leading>
    Step& add(Location first, Location second = {}, Location third = {}, Word value = 0) {
        if (!block_.steps.empty()) {
            Step::Runner& previous = block_.steps.back().run;
            ((previous = previous == run<Leading> ? run<Leading, Act> : previous), ...);
        }
        return addRunner(run<Act>, first, second, third, value);
    }

    Step& addRunner(Step::Runner runner, Location first = {}, Location second = {},
                    Location third = {}, Word value = 0);
    /// An exit behind the instruction at hand, to `target`.
    const Exit* exitTo(Word target);

    Location cell(std::uint64_t value = 0);
    static Location fixed(const void* address);
    /// What a step has put the address of into `cell`.
    static Location pointeeOf(Location cell);

    Location destination(Operand operand, Word size);
    Location source(Operand operand, Word size);
    /// The variable of a Call or, with `isReference`, of a CallReference.
    Location callee(Operand operand, bool isReference);
    /// The number at `location` as one of type `To`.
    template <class To, class Code>
    Location converted(Location location, Code type) {
        visitNumber(type, [&]<class From>(From) {
            constexpr bool kHasSameBits =
                std::integral<To> && std::integral<From> && sizeof(To) <= sizeof(From);
            if constexpr (!kHasSameBits && !std::same_as<To, From>) {
                const Location value = std::exchange(location, cell());
                add<convert<To, From>>(location, value);
            }
        });
        return location;
    }

    void pushRegister(Operand operand);
    void pushCallerFrameRegister();
    Progress::Register& topRegister();
    /// Where the top register points, with room for `size` bytes.
    Location topTarget(Word size) { return checked(topRegister(), size); }

    void beginCall();
    void addReference(Operand slot);
    void grow(Word size);
    void declare(Word size);

private:
    bool mayBeReference(Operand operand);
    template <bool MustBeReference>
    Location resolved(Operand operand, Location slot);
    Progress::Register slotOf(Operand operand) const;
    void push(Progress::Register addressRegister);
    std::optional<Location> takeRegister(Operand operand, Word size);
    Location checked(const Progress::Register& place, Word size);

    RunState& state_;
    Block& block_;
    Word frameAreaLimit_;
    /// The variables that may be references by now.
    ReferenceMask references_;
    Word firstStep_ = 0;
    Step::Runner runnerBefore_ = nullptr;
    const Exit* fallback_ = nullptr;
    Word calleeStep_ = 0;
};

} // namespace orvo::fast

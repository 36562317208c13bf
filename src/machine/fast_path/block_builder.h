#pragma once

#include "machine/fast_path/steps.h"

namespace orvo::fast {

/// An instruction that the fast path leaves to the general interpreter.
struct Unsupported {};

inline void require(bool isSupported) {
    if (!isSupported) throw Unsupported{};
}

/// Adds steps to a block, and works out where operands lie: it does once what the context does
/// whenever it resolves an operand, and leaves to steps only what it cannot know.
class BlockBuilder {
public:
    /// The context stands where the block begins.
    BlockBuilder(RunState& state, Block& block);

    /// What has been done before the instruction at hand, and with it.
    Progress before;
    Progress progress;

    void beginInstruction();
    /// Takes back all that was added for the instruction at hand.
    void dropInstruction();

    /// Adds a step. Unless it is given another, its exit leaves the instruction at hand to the
    /// general interpreter.
    Step& addRunner(Step::Runner runner, Location first = {}, Location second = {},
                    Location third = {}, Word value = 0);

    template <class Action>
    Step& add(Location first = {}, Location second = {}, Location third = {}, Word value = 0) {
        return addRunner(run<Action, Anywhere>, first, second, third, value);
    }

    /// The same, joined with the `Leading` step that has just been added.
    template <class Leading, class Action>
    Step& addAfter(Location first = {}) {
        Step& step = add<Action>(first);
        specialize<Action, Anywhere, Leading, Anywhere>(step);
        return step;
    }

    /// The same for an action that is frequent enough to deserve a runner for each usual reach,
    /// and to be joined with a `Leading` step before it.
    template <class Action, class Leading>
    Step& addFrequent(Location first, Location second = {}, Location third = {}, Word value = 0) {
        Step& step = add<Action>(first, second, third, value);
        specialize<Action, InFrame, Leading, InFrame, FromFixed>(step) ||
            specialize<Action, FromFixed, Leading, InFrame>(step) ||
            specialize<Action, IntoFixed, Leading>(step) ||
            specialize<Action, Anywhere, Leading, IntoFixed, Anywhere>(step);
        return step;
    }

    void addMove(Location to, Location from, Word size);

    /// Joins an Operate on the variable that the two steps before have moved and operated on.
    template <class T, const auto& Rule>
    void chain(const Step& step) {
        const std::size_t at = &step - block_.steps.data();
        if (at < 2 || step.run != run<Operate<T, Rule>, InFrame> ||
            block_.steps[at - 1].first != step.first)
            return;
        Step::Runner& leading = block_.steps[at - 2].run;
        const auto upgrade = [&]<class MoveAt, const auto & First>() {
            if (leading == runMoved<T, MoveAt, Operate<T, First>, InFrame, 0>)
                leading = runMovedTwice<T, MoveAt, First, Rule>;
        };
        using Arithmetic = ArithmeticAssignHandler;
        upgrade.template operator()<InFrame, Arithmetic::addAssign>();
        upgrade.template operator()<InFrame, Arithmetic::subtractAssign>();
        upgrade.template operator()<InFrame, Arithmetic::multiplyAssign>();
        upgrade.template operator()<FromFixed, Arithmetic::addAssign>();
        upgrade.template operator()<FromFixed, Arithmetic::subtractAssign>();
        upgrade.template operator()<FromFixed, Arithmetic::multiplyAssign>();
    }

    /// An exit behind the instruction at hand, to `target`.
    const Exit* exitTo(Word target);

    /// Ends the block with the call that has been set up, which returns to `position`.
    void addCall(Location entry, Location landing, Word position);

    Location cell(std::uint64_t value = 0);
    Location text(std::string value);
    /// Where the address leads that a step has put into `cell`.
    static Location pointeeOf(Location cell);

    Location destination(Operand operand, Word size);
    Location source(Operand operand, Word size);
    /// The variable of a Call or, with `isFunctionReference`, of a CallReference.
    Location callee(Operand operand, bool isFunctionReference);

    /// The number at `location` as one of type `To`.
    template <class To, class Code>
    Location converted(Location location, Code type) {
        visitNumber(type, [&]<class From>(From) {
            constexpr bool kKeepsLowBits =
                std::integral<To> && std::integral<From> && sizeof(To) <= sizeof(From);
            if constexpr (!kKeepsLowBits && !std::same_as<To, From>) {
                const Location value = std::exchange(location, cell());
                add<Convert<To, From>>(location, value);
            }
        });
        return location;
    }

    void pushRegister(Operand operand);
    void pushCallerFrameRegister();
    Progress::Register& topRegister();
    /// Where the top register points, with room for `size` bytes.
    Location topTarget(Word size) { return checked(topRegister(), size); }

    void prepareCall();
    void addReference(Operand slot);
    void grow(Word size);
    /// Opcode 16, which declares a piece of the frame.
    void growPiece(Word size);
    void setUsedSize(Word size);
    void declare(Word size);
    void saveSnapshot();
    void restoreSnapshot();

private:
    Word knownUsedSize();
    Step::Runner callRunner(Location entry, Location landing) const;
    template <class Action, class At, class Leading, class... LeadingAt>
    bool specialize(Step& step) {
        if (!reaches(At::kReaches, step)) return false;
        step.run = ownRunners_.back() = run<Action, At>;
        if (&step == block_.steps.data()) return true;
        [[maybe_unused]] const Step& previous = *(&step - 1);
        ((previous.run == run<Leading, LeadingAt>
              ? join(joined<Leading, LeadingAt, Action, At>(previous, step))
              : void()),
         ...);
        return true;
    }

    struct Joint {
        Step::Runner run;
        bool handsOnValue;
    };

    template <class Leading, class LeadingAt, class Action, class At>
    static Joint joined(const Step& leading, const Step& step) {
        if constexpr (requires { Action::kMovable; }) {
            using T = typename Action::Value;
            if constexpr (std::same_as<Leading, Move<sizeof(T)>>) {
                if constexpr (Action::kMovable[0])
                    if (step.first == leading.first)
                        return {runMoved<T, LeadingAt, Action, At, 0>, true};
                if constexpr (Action::kMovable[1])
                    if (step.second == leading.first)
                        return {runMoved<T, LeadingAt, Action, At, 1>, true};
                if constexpr (Action::kMovable[2])
                    if (step.third == leading.first)
                        return {runMoved<T, LeadingAt, Action, At, 2>, true};
            }
        }
        return {runBoth<Leading, LeadingAt, Action, At>, false};
    }

    /// Joins the step at hand to the one before. One that hands on a moved value is worth more than
    /// a join that the one before has made with its own predecessor.
    void join(Joint joint);

    bool reaches(std::array<Reach, 3> reaches, const Step& step) const;
    bool isReference(Operand operand) const;
    /// The variable itself, or the one that it refers to.
    Progress::Register placeOf(Operand operand);
    void push(Progress::Register addressRegister);
    std::optional<Location> takeRegister(Operand operand, Word size);
    Location checked(const Progress::Register& place, Word size);

    RunState& state_;
    Block& block_;
    Word frameAreaLimit_;
    /// Whether the used size can still be told from the one that the block is entered with.
    bool followsUsedSize_ = true;
    /// The reference slots that the frame snapshot is likely to hold.
    std::vector<Word> snapshot_;

    Word firstStep_ = 0;
    Step::Runner runnerBefore_ = nullptr;
    /// What each step runs by itself, before it is joined with the one after it.
    std::vector<Step::Runner> ownRunners_;
    /// A step that the instruction at hand has parted from the one after it, and how it ran.
    std::optional<std::pair<std::size_t, Step::Runner>> unjoined_;
    const Exit* fallback_ = nullptr;
};

} // namespace orvo::fast

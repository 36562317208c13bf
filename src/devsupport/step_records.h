#pragma once

#include "core/word.h"

#include <string>
#include <vector>

namespace orvo {

/// Where the run stops next. A step over or out is "done" once the call it waited for has returned.
enum class StepState {
    FirstLine = 0,
    Over = 1,
    OverDone = 2,
    OverPastBreakpoints = 3,
    OverPastBreakpointsDone = 4,
    Into = 5,
    Out = 6,
    OutDone = 7,
    OutPastBreakpoints = 8,
    OutPastBreakpointsDone = 9,
    Run = 10,
};

struct SourceLocation {
    std::string file;
    Word line = 0;
};

/// A call, with the step state in which it was made.
struct StepRecord {
    StepState state;
    SourceLocation location;
    /// The calls inside it that have no record of their own and have not returned.
    Word nestedCalls = 0;
    bool hadNestedCalls = false;
};

/// Tells the return that a step waits for from those of the calls on the way.
class StepRecordStack {
public:
    enum class Return { Passed, EndsRecord, EndsRecordWithCalls };

    /// Notes a call.
    void update(StepState state, const SourceLocation& location);
    /// Notes a return. There must be a record.
    Return check(StepState state);

    /// Null when there is none.
    const StepRecord* top() const { return records_.empty() ? nullptr : &records_.back(); }
    bool topIs(StepState state) const { return top() && top()->state == state; }

private:
    std::vector<StepRecord> records_;
};

} // namespace orvo

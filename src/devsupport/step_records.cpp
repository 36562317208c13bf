#include "devsupport/step_records.h"

namespace orvo {

using enum StepState;

void StepRecordStack::update(StepState state, const SourceLocation& location) {
    // Each call that is stepped into has a record, so that the run can stop behind it.
    const bool isNested = topIs(Into) ? state == Out || state == OutPastBreakpoints : topIs(state);
    if (!isNested) return records_.push_back({state, location});
    ++records_.back().nestedCalls;
    records_.back().hadNestedCalls = true;
}

StepRecordStack::Return StepRecordStack::check(StepState state) {
    if (!topIs(Over) && !topIs(Into) && !topIs(Run) && !topIs(state)) return Return::Passed;
    StepRecord& record = records_.back();
    if (record.nestedCalls != 0) {
        --record.nestedCalls;
        return Return::Passed;
    }
    const Return outcome = record.hadNestedCalls ? Return::EndsRecordWithCalls : Return::EndsRecord;
    records_.pop_back();
    return outcome;
}

} // namespace orvo

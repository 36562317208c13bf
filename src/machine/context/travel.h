// The frame of a travelling thread: taken from its context, and built again in another.
#pragma once

#include "machine/context/execution_context.h"
#include "net/travel_format.h"

namespace orvo {

/// The current frame with its scope entries, the variables that they declare for travel, and the
/// thread's resume records.
TravelFrame packTravelFrame(const ExecutionContext& context);

/// What a thread has brought along, and how much of it the arrival instructions have restored. It
/// all comes from a peer: whatever does not fit the frame area or the image is corrupt.
class Arrival {
public:
    Arrival() = default;
    explicit Arrival(TravelSections sections) : sections_(std::move(sections)) {}

    void restoreTravelFrame(ExecutionContext& context);
    /// Restores the next variable and the scope entries before it. False when none was left.
    bool restoreTravelItem(ExecutionContext& context);
    /// The same for a block, which the program copies itself, from the pending pointer.
    bool restoreTravelBlockItem(ExecutionContext& context);
    /// Restores all that is left, and forgets it.
    void finish(ExecutionContext& context);

private:
    TravelVariable* nextVariable(ExecutionContext& context, bool keepsItems);
    void restoreTravelResumeRecords(ExecutionContext& context) const;

    TravelSections sections_;
    TravelFrame frame_;
    Word entriesDone_ = 0;
    /// Of the last entry restored.
    Word variablesDone_ = 0;
};

} // namespace orvo

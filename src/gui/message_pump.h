#pragma once

#include "core/word.h"

#include <chrono>

namespace orvo {

/// Handles one message for any window of the calling thread. False when there is none. Throws
/// WindowFailure when none can ever come again.
bool pumpMessage();

/// Tells a scheduler when to look for messages while it has other work. Looking costs as much as
/// hundreds of thread switches, and even reading the clock as much as a few.
class PumpTimer {
public:
    bool isDue() { return ++questions_ % kQuestionsPerReading == 0 && hasIntervalPassed(); }

private:
    static constexpr Word kQuestionsPerReading = 16;

    bool hasIntervalPassed();

    Word questions_ = 0;
    std::chrono::steady_clock::time_point next_;
};

} // namespace orvo

#pragma once

#include <orvo/machine.h>

namespace orvo {

/// The body of every entry function runs in here, so that no C++ exception reaches the host.
template <class Body>
int guarded(Body body, int resultOnException = ORVO_ABORTED) {
    try {
        return static_cast<int>(body());
    } catch (...) {
        return resultOnException;
    }
}

} // namespace orvo

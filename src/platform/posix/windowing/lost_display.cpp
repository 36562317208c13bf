// Apart from display.cpp, because Xlib's inner header is full of macros.

#include "platform/posix/windowing/display.h"

#include <X11/Xlibint.h>
#undef min
#undef max

namespace orvo::platform {

void discardRequests(Display* display) {
    // Xlib would abort when it runs out of ids, and when its buffer is full.
    display->resource_alloc = [](Display* lost) { return lost->resource_base; };
    display->synchandler = [](Display* lost) {
        lost->bufptr = lost->buffer;
        return 0;
    };
}

} // namespace orvo::platform

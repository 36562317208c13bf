// The Win32 windowing calls: the system's own on Windows, ours elsewhere.
#pragma once

#include "platform/window_handles.h"

#ifdef _WIN32
#include <windows.h>
#else
#include "platform/posix/windowing/calls.h"
#endif

namespace orvo::platform {

/// Whether the windows of this process have gone with their display. No message will come again.
bool isDisplayLost();

} // namespace orvo::platform

// The connection to the X server, which all threads of the process share.
//
// 1. FLTK knows nothing of threads. It is only used, and windows are only touched, under a
//    DisplayLock. Nobody sleeps with that lock, so none of FLTK's modal loops may ever run.
// 2. Whichever thread holds the lock reads what the server has sent. What is meant for a window
//    waits in a queue until the thread that made the window asks for it, as it would on Windows.
// 3. FLTK cannot start again. So the connection stays open, and the library loaded, for good.
#pragma once

#include "platform/posix/windowing/calls.h"

#include <FL/x.H>

#include <optional>
#include <variant>

namespace orvo::platform {

class Frame;

/// A thread may hold several. The end of its outermost brings the screen up to date.
class DisplayLock {
public:
    DisplayLock();
    DisplayLock(const DisplayLock&) = delete;
    DisplayLock& operator=(const DisplayLock&) = delete;
    ~DisplayLock();
};

// All of these need the lock.

/// False when there is no display, or no longer.
bool openDisplay();
/// Lets FLTK, which cannot be told, go on using a connection that has broken.
void discardRequests(Display* display);

struct QueuedMessage {
    Frame* frame;
    std::variant<MSG, XEvent> content;
};

void postMessage(Frame& frame, const MSG& message);
/// The oldest for the calling thread. What was posted goes before what the user did.
std::optional<QueuedMessage> takeMessage();
void dropMessagesOf(const Frame& frame);

/// What a key event means, by the keyboard's layout. Nothing for a part of a composed character.
std::optional<Keystroke> decodeKey(const XEvent& event);

} // namespace orvo::platform

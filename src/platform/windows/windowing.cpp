/*
 * Lets a thread sleep until a window message, a time-out or an interrupt arrives, the last through
 * an event that the object owns.
 */
#include "platform/windowing.h"

#include "platform/message_wait.h"

#include <new>

namespace orvo::platform {

bool isDisplayLost() {
    return false;
}

// The event resets itself: one interrupt ends one wait, and is kept if it comes before the wait.
MessageWait::MessageWait()
    : signal_(reinterpret_cast<std::intptr_t>(CreateEventA(nullptr, FALSE, FALSE, nullptr))) {
    if (signal_ == 0) throw std::bad_alloc();
}

MessageWait::~MessageWait() {
    CloseHandle(reinterpret_cast<HANDLE>(signal_));
}

void MessageWait::wait(TimeOut timeOut) {
    const auto event = reinterpret_cast<HANDLE>(signal_);
    // Input that was seen earlier but is still queued ends the wait too.
    MsgWaitForMultipleObjectsEx(1, &event,
                                timeOut ? static_cast<DWORD>(timeOut->count()) : INFINITE,
                                QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

void MessageWait::interrupt() {
    SetEvent(reinterpret_cast<HANDLE>(signal_));
}

} // namespace orvo::platform

#include "platform/posix/windowing/display.h"

#include "platform/message_wait.h"
#include "platform/posix/windowing/frame.h"
#include "platform/shared_library.h"
#include "platform/windowing.h"

#include <FL/Fl.H>
#include <FL/Fl_Device.H>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <list>
#include <map>
#include <mutex>
#include <utility>

namespace orvo::platform {
namespace {

using Queue = std::list<QueuedMessage>;

struct Connection {
    std::recursive_mutex lock;
    int lockDepth = 0;
    Queue posted;
    Queue input;
    std::map<std::thread::id, MessageWait*> sleepers;
    std::optional<Keystroke> decodedKey;
    std::atomic<bool> isLost = false;
    XErrorHandler hostErrorHandler = nullptr;
    XIOErrorHandler hostLossHandler = nullptr;
};

/// Never destroyed: other threads may still have windows while the process exits.
Connection& connection() {
    alignas(Connection) static std::byte room[sizeof(Connection)];
    static Connection& one = *new (room) Connection;
    return one;
}

/// FLTK makes its drawing device when the library is loaded, and never deletes it. Without a
/// display the library can be unloaded, and would leave it behind each time.
const struct DeviceCleanUp {
    ~DeviceCleanUp() {
        if (fl_display) return;
        Fl_Display_Device* device = Fl_Display_Device::display_device();
        delete device->driver();
        delete device;
    }
} deviceCleanUp;

void enqueue(Queue& queue, QueuedMessage message) {
    const auto sleeper = connection().sleepers.find(message.frame->owner);
    queue.push_back(std::move(message));
    if (sleeper != connection().sleepers.end()) sleeper->second->interrupt();
}

Queue::iterator oldestOfThisThread(Queue& queue) {
    return std::ranges::find(queue, std::this_thread::get_id(),
                             [](const QueuedMessage& message) { return message.frame->owner; });
}

/// Sees each event before FLTK does, and keeps those that a window's own thread must handle.
int divertEvent(void* raw, void*) {
    const XEvent& event = *static_cast<XEvent*>(raw);
    constexpr int kDiverted[] = {KeyPress, KeyRelease, ButtonPress, ButtonRelease, MotionNotify,
                                 FocusIn,  FocusOut,   Expose,      MapNotify};
    if (std::ranges::find(kDiverted, event.type) == std::end(kDiverted)) return false;
    const Fl_Window* window = fl_find(event.xany.window);
    auto* frame = window ? static_cast<Frame*>(window->user_data()) : nullptr;
    if (!frame) return false;

    // Only the last of a run of movements matters.
    Queue& input = connection().input;
    if (event.type == MotionNotify && !input.empty() && input.back().frame == frame &&
        std::get<XEvent>(input.back().content).type == MotionNotify)
        input.pop_back();
    enqueue(input, {frame, event});
    return true;
}

/// Keeps FLTK from having its own ideas about the keyboard and its focus.
int dispatchEvent(int event, Fl_Window* window) {
    if (event == FL_KEYDOWN) {
        connection().decodedKey = {Fl::event_key(), Fl::event_state(),
                                   std::string(Fl::event_text(), Fl::event_length())};
    }
    const bool isOurs =
        event == FL_KEYDOWN || event == FL_KEYUP || event == FL_FOCUS || event == FL_UNFOCUS;
    return isOurs || Fl::handle_(event, window);
}

// Left to itself, Xlib ends the process for any error. The host's own connections keep that.

int onError(Display* display, XErrorEvent* error) {
    return display == fl_display ? 0 : connection().hostErrorHandler(display, error);
}

int onLoss(Display* display) {
    if (display != fl_display) return connection().hostLossHandler(display);
    connection().isLost = true;
    discardRequests(display);
    for (const auto& sleeper : connection().sleepers)
        sleeper.second->interrupt();
    return 0;
}

bool isConnected() {
    return fl_display && !connection().isLost;
}

/// Draws what has changed, and leaves no event with Xlib, where it would wake nobody.
void exchangeWithServer() {
    if (!isConnected()) return;
    do {
        Fl::check();
    } while (isConnected() && XEventsQueued(fl_display, QueuedAfterFlush) > 0);
}

} // namespace

DisplayLock::DisplayLock() {
    connection().lock.lock();
    ++connection().lockDepth;
}

DisplayLock::~DisplayLock() {
    try {
        if (connection().lockDepth == 1) exchangeWithServer();
    } catch (const std::bad_alloc&) { // NOLINT(bugprone-empty-catch): an event is lost, no more
    }
    --connection().lockDepth;
    connection().lock.unlock();
}

bool openDisplay() {
    if (fl_display) return isConnected();
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;

    keepOwnLibraryLoaded();
    connection().hostErrorHandler = XSetErrorHandler(onError);
    connection().hostLossHandler = XSetIOErrorHandler(onLoss);
    XSetIOErrorExitHandler(
        display, [](Display*, void*) {}, nullptr);
    fl_open_display(display);
    Fl::add_system_handler(divertEvent, nullptr);
    Fl::event_dispatch(dispatchEvent);
    Fl::dnd_text_ops(false); // dragging text is a modal loop
    Fl::background(0xE8, 0xE8, 0xE8);
    Fl::set_color(FL_SELECTION_COLOR, 0x18, 0x58, 0xB8);
    return isConnected();
}

bool isDisplayLost() {
    return connection().isLost;
}

void postMessage(Frame& frame, const MSG& message) {
    enqueue(connection().posted, {&frame, message});
}

std::optional<QueuedMessage> takeMessage() {
    exchangeWithServer();
    if (!isConnected()) return std::nullopt;
    for (Queue* queue : {&connection().posted, &connection().input}) {
        const auto oldest = oldestOfThisThread(*queue);
        if (oldest == queue->end()) continue;
        QueuedMessage message = std::move(*oldest);
        queue->erase(oldest);
        return message;
    }
    return std::nullopt;
}

void dropMessagesOf(const Frame& frame) {
    for (Queue* queue : {&connection().posted, &connection().input})
        queue->remove_if([&](const QueuedMessage& message) { return message.frame == &frame; });
}

std::optional<Keystroke> decodeKey(const XEvent& event) {
    fl_handle(event);
    return std::exchange(connection().decodedKey, std::nullopt);
}

MessageWait::MessageWait() : signal_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (signal_ < 0) throw std::bad_alloc();
}

MessageWait::~MessageWait() {
    close(signal_);
}

void MessageWait::wait(TimeOut timeOut) {
    // While the mouse is held on a scroll bar, FLTK repeats the step by a timer.
    constexpr std::chrono::milliseconds kRepeatInterval{50};
    Connection& shared = connection();
    pollfd sources[] = {{signal_, POLLIN, 0}, {-1, POLLIN, 0}};
    {
        const DisplayLock lock;
        if (shared.isLost || oldestOfThisThread(shared.posted) != shared.posted.end() ||
            oldestOfThisThread(shared.input) != shared.input.end())
            return;
        if (fl_display) sources[1].fd = ConnectionNumber(fl_display);
        if (Fl::pushed()) timeOut = std::min(timeOut.value_or(kRepeatInterval), kRepeatInterval);
        shared.sleepers[std::this_thread::get_id()] = this;
    }
    poll(sources, std::size(sources), timeOut ? static_cast<int>(timeOut->count()) : -1);

    const DisplayLock lock;
    shared.sleepers.erase(std::this_thread::get_id());
    eventfd_t interruptions = 0;
    eventfd_read(signal_, &interruptions);
}

void MessageWait::interrupt() {
    eventfd_write(signal_, 1);
}

} // namespace orvo::platform

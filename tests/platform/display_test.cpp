// What only X has: a display that is not there or goes away, and a window manager.

#include "support/user.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace orvo::listing {
namespace {

const Listing kDialog = [](Program& p) {
    DialogListing d(p);
    d.open(
        "Main", {100, 100, 200, 200},
        [&] {
            d.define(Edit, {0, 0, 90, 24});
        },
        logged(p, d));
};

const Listing kMessageBox = [](Program& p) { p(ShowMessageBox, p.constant("Hello"), f(0), 0, 0); };

// The line feed at the end of the output shows that the entry function came to its end.
auto failedWith(const std::string& explanation) {
    return testing::FieldsAre(ORVO_FAILED, "\n", testing::HasSubstr(explanation));
}

TEST(Display, OnlyAWindowNeedsOne) {
    // The text is copied before unsetenv, because the pointer from getenv need not stay valid
    // after it. The copy is put back at the end for later tests in the same process.
    const std::string display = std::getenv("DISPLAY");
    unsetenv("DISPLAY");
    expectRun(printed(""),
              [](Program& p) { p(RegisterDialogClass), p(NewMenu), p(AddMenuPopup, "x"); });
    EXPECT_THAT(run(kDialog), failedWith("there is no display"));
    EXPECT_THAT(run(kMessageBox), failedWith("there is no display"));
    setenv("DISPLAY", display.c_str(), true);
}

TEST(Display, AWindowManagerCanCloseTheDialogThatHasTheKeyboard) {
    Session user(kDialog);
    user.expect("1:0 ");
    const std::unique_ptr<Display, int (*)(Display*)> manager(XOpenDisplay(nullptr), XCloseDisplay);
    XEvent request{};
    waitUntil(
        [&] {
            int revertTo = 0;
            XGetInputFocus(manager.get(), &request.xclient.window, &revertTo);
            // XGetInputFocus gives None, 0, or PointerRoot, 1, while no particular window has the
            // focus. A greater number is a real window, and it is then already in place as the
            // target of the message.
            return request.xclient.window > PointerRoot;
        },
        "keyboard focus");
    request.xclient.type = ClientMessage;
    request.xclient.message_type = XInternAtom(manager.get(), "WM_PROTOCOLS", False);
    // Format 32 makes Xlib take the data from the array of longs, whatever the size of a long.
    request.xclient.format = 32;
    request.xclient.data.l[0] =
        static_cast<long>(XInternAtom(manager.get(), "WM_DELETE_WINDOW", False));
    // With an empty event mask the message goes to the client that created the window, here the
    // program under test.
    XSendEvent(manager.get(), request.xclient.window, False, NoEventMask, &request);
    // XSendEvent only puts the request into a buffer. Without the flush it could stay there, and
    // the dialog would stay open.
    XFlush(manager.get());
    EXPECT_EQ(user.finish(), printed("2:0 "));
}

TEST(Display, ItsLossEndsAWaitInADialog) {
    Session user(kDialog);
    user.expect("1:0 ");
    user.turnTo("Main");
    user.expect(click(120, 130), "15:10001 ");
    user.disconnectWindows();
    EXPECT_THAT(user.finish(), failedWith("The display of the dialogs is gone."));
}

TEST(Display, ItsLossEndsAMessageBox) {
    Session user(kMessageBox);
    user.turnTo("Information");
    user.disconnectWindows();
    EXPECT_THAT(user.finish(), failedWith("there is no display"));
}

} // namespace
} // namespace orvo::listing

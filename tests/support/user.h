// A user at the tests' display, with a real mouse and keyboard. The same scenarios run on both
// platforms, because a window's inside lies at the same place on the screen on both.
#pragma once

#include "support/dialog_builder.h"
#include "support/harness.h"

#include <future>

namespace orvo::listing {

/// Where the inside of a dialog without a menu begins, counted from its outline.
constexpr int kInsideX = 3;
constexpr int kInsideY = 22;
constexpr int kMenuBarHeight = 19;

/// Commands for xdotool. They can be joined with +.
std::string click(int screenX, int screenY);
std::string keys(const std::string& names);

/// Runs commands one after another in a Unix shell, which a test under Wine can start but not wait
/// for. So it hands them over in a file, and sees that they are done by another.
class User {
public:
    User();
    ~User();

    /// Throws when the command fails.
    void run(const std::string& command);
    void perform(const std::string& input) { run("xdotool " + input); }
    /// Waits for the window and points at it: without a window manager, that is where keys go.
    void turnTo(const std::string& caption, const std::string& input = "");
    void waitUntilGone(const std::string& caption);
    /// Ends the connection of whoever has a window.
    void disconnectWindows();
    /// The pixels of the screen, as 0xRRGGBB.
    std::vector<Word> look(Area area);

private:
    int commandCount_ = 0;
};

/// A program in the launcher, and what it prints while its user works.
class Session : public User {
public:
    explicit Session(const Listing& body, const std::string& input = "");
    ~Session();

    /// Waits until the program has printed as much more, and throws unless it is that.
    void expect(const std::string& output);
    void expect(const std::string& input, const std::string& output) {
        perform(input), expect(output);
    }
    /// Waits for the end. The outcome has only what has not been expected yet.
    Outcome finish();

private:
    std::future<Outcome> launcher_;
    std::size_t seen_ = 0;
};

/// Throws when the condition does not come true in a generous time.
void waitUntil(const std::function<bool()>& condition, const std::string& what);

/// A handler that prints its event as "code:control ", runs `body` and flushes what was printed.
Program::Code logged(Program& p, const DialogListing& dialog, const Program::Code& body = {});
/// Prints what a control operation leaves in a variable that held 9, or a string that held "?".
void showAnswer(Program& p, DialogListing& dialog, ControlOperation operation, int control,
                TypeCode type = Int);

} // namespace orvo::listing

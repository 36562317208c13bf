/*
 * Plays the user by appending shell lines to user.commands, which a background shell reads as they
 * come, and by polling user.done for the number and exit status of each. A session also runs the
 * launcher on a thread of its own and compares launch.out with what is expected, starting after
 * the output already matched. These files have fixed names in the current directory, so two users
 * cannot work there at the same time.
 */
#include "support/user.h"

#include <filesystem>
#include <fstream>
#include <thread>

namespace orvo::listing {
namespace {

using namespace std::chrono_literals;

// Longer than the 1000 * 0.02 s = 20 s that `patiently` sleeps, so a command that gives up can
// still report its status.
constexpr auto kPatience = 30s;

/// `patiently` repeats a command until it succeeds, for about as long as a test waits.
constexpr const char* kPreamble = R"(
patiently() { for try in $(seq 1000); do "$@" && return; sleep 0.02; done; false; }
shown() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
gone() { ! shown "$1"; }
point() { xdotool search --onlyvisible --name "^$1\$" mousemove --window %1 1 1 2>/dev/null; }
)";

bool hasEnded(const std::future<Outcome>& launcher) {
    return launcher.wait_for(0s) == std::future_status::ready;
}

/// A field of the header of a screen dump.
Word headerField(const std::string& dump, Word index) {
    return __builtin_bswap32(load<Word>(&dump.at(index * kWordSize)));
}

} // namespace

std::string click(int screenX, int screenY) {
    return " mousemove " + std::to_string(screenX) + " " + std::to_string(screenY) + " click 1";
}

std::string keys(const std::string& names) {
    return " key " + names;
}

void waitUntil(const std::function<bool()>& condition, const std::string& what) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("no " + what);
        std::this_thread::sleep_for(2ms);
    }
}

User::User() {
    // Command numbers start at 1 again, so an old "1:0" would pass for the answer to the first
    // command.
    std::filesystem::remove("user.done");
    writeFile("user.commands", kPreamble);
    writeFile("user.sh", "cd \"${0%/*}\"\n"
                         "timeout 300 tail -n +1 -f user.commands | sh >user.log 2>&1 &\n");
    const auto script = "/" + std::filesystem::absolute("user.sh").relative_path().generic_string();
    if (std::system((UNIX_SHELL " " + script).c_str()) != 0) throw std::runtime_error("no shell");
}

User::~User() {
    try {
        run("trap 'echo exited >user.done' EXIT");
        // Not through run(), whose echo would never come after exit; the trap answers instead.
        std::ofstream("user.commands", std::ios::binary | std::ios::app) << "exit\n";
        waitUntil([] { return readFile("user.done") == "exited\n"; }, "end of the shell");
    } catch (const std::exception& failure) {
        ADD_FAILURE() << failure.what();
    }
}

void User::turnTo(const std::string& caption, const std::string& input) {
    run("patiently point '" + caption + "'");
    if (!input.empty()) perform(input);
}

void User::waitUntilGone(const std::string& caption) {
    run("patiently gone '" + caption + "'");
}

void User::disconnectWindows() {
    run("xdotool search --onlyvisible --name . windowkill || true");
}

std::vector<Word> User::look(Area area) {
    constexpr Word kHeaderSize = 0, kBitsPerPixel = 11, kBytesPerLine = 12, kColourCount = 19,
                   kColourSize = 12;
    run("xwd -root -silent -out screen.xwd");
    const std::string dump = readFile("screen.xwd");
    // With a header of 100 bytes and 256 colours, the pixels start at 100 + 256 * 12 = 3172.
    const Word start =
        headerField(dump, kHeaderSize) + headerField(dump, kColourCount) * kColourSize;
    const Word pixelSize = headerField(dump, kBitsPerPixel) / 8;
    std::vector<Word> pixels;
    for (int y = area.y; y < area.y + area.height; ++y) {
        // Rows may be padded, so their length comes from the header. An x beyond the right edge
        // can read on into the next row.
        const Word line = start + y * headerField(dump, kBytesPerLine);
        for (int x = area.x; x < area.x + area.width; ++x)
            pixels.push_back(load<Word>(&dump.at(line + x * pixelSize)) & 0xFFFFFF);
    }
    return pixels;
}

void User::run(const std::string& command) {
    const std::string number = std::to_string(++commandCount_) + ":";
    std::ofstream("user.commands", std::ios::binary | std::ios::app)
        << command << "; echo " << number << "$? >user.done\n";
    std::string done;
    // The colon keeps command 1 apart from command 12.
    waitUntil([&] { return (done = readFile("user.done")).starts_with(number); },
              "end of " + command);
    if (done != number + "0\n")
        throw std::runtime_error(command + " failed: " + readFile("user.log"));
}

Session::Session(const Listing& body, const std::string& input) {
    programWith(body).save("program.ovx");
    writeFile("launch.out", "");
    launcher_ = std::async(std::launch::async, [=] { return launch("program.ovx", input); });
}

Session::~Session() {
    if (!launcher_.valid()) return;
    // The test has failed half-way.
    try {
        // Repeated, because the program may open another window. It has to end here: destroying
        // the future waits for the launcher without limit.
        waitUntil([&] { return disconnectWindows(), hasEnded(launcher_); }, "end of the launcher");
    } catch (const std::exception& failure) {
        ADD_FAILURE() << failure.what();
    }
}

void Session::expect(const std::string& output) {
    std::string news;
    const auto isSettled = [&] {
        // Asked before reading, so that output printed just before the end is not missed.
        const bool isFinal = hasEnded(launcher_);
        news = readFile("launch.out").substr(seen_);
        return isFinal || news.size() >= output.size() || !output.starts_with(news);
    };
    try {
        waitUntil(isSettled, "output");
    } catch (const std::runtime_error&) {
        news += "(and no more)";
    }
    if (!news.starts_with(output))
        throw std::runtime_error("expected \"" + output + "\" but got \"" + news + "\" in \"" +
                                 readFile("launch.out") + '"' + readFile("launch.err"));
    // Only the expected part counts as seen: if "7 " was expected and "7 8 " came, the next call
    // starts at "8 ".
    seen_ += output.size();
}

Outcome Session::finish() {
    waitUntil([&] { return hasEnded(launcher_); }, "end of the program");
    // Empties the future, so this works only once and the destructor has nothing left to wait for.
    Outcome outcome = launcher_.get();
    outcome.out.erase(0, seen_);
    return outcome;
}

// The handler keeps references to the program and the dialog, which must outlive it, but its own
// copy of the body.
Program::Code logged(Program& p, const DialogListing& dialog, const Program::Code& body) {
    return [&p, &dialog, body] {
        p(Console, dialog.eventCode, out(Int));
        p.print(":");
        p.show(dialog.eventControl);
        if (body) body();
        p(FlushConsole, 1);
    };
}

void showAnswer(Program& p, DialogListing& dialog, ControlOperation operation, int control,
                TypeCode type) {
    const Variable answer = p.constant(Int, 9);
    const Variable text = p.constant("?");
    dialog.use(operation, control, type == String ? text : answer, type);
    p.show(type == String ? text : answer, type);
}

} // namespace orvo::listing

/*
 * Plays the other end of a connection in a test. A script is a list of steps, and `play` runs them
 * on one socket until one returns false. That socket is either one that `playClient` has connected
 * or one that `ScriptedServer` has accepted on its own thread. `serve` runs such a client against
 * an entry function in this process, while `Host` starts a real host process and follows it
 * through its log file.
 */
#include "support/peers.h"

#include <chrono>

namespace orvo::listing {
namespace {

using platform::Socket;
using namespace std::chrono_literals;

// Owns the socket, so that returning early closes the connection just as finishing the script
// does.
void play(Socket socket, const Script& script) {
    for (const Step& step : script)
        if (!step(socket)) return;
}

// Gives host1.log, then host2.log, because a new process truncates its log and would wipe out that
// of an earlier host.
std::string newLogFile() {
    static int count = 0;
    return "host" + std::to_string(++count) + ".log";
}

} // namespace

Step says(std::string bytes) {
    return [bytes](Socket& socket) { return socket.send(bytes); };
}

Step hears(std::string bytes) {
    return [bytes](Socket& socket) {
        // Gives up at the first wrong byte, since the rest may never come.
        std::string heard;
        std::string piece(bytes.size(), '\0');
        while (heard.size() < bytes.size() && bytes.starts_with(heard)) {
            // Asks only for what is still missing: with "ab" of "abc" heard, at most one byte.
            // Whatever follows is left for the next step.
            const std::size_t count = socket.receive(piece.data(), bytes.size() - heard.size());
            if (count == 0) break;
            heard.append(piece, 0, count);
        }
        EXPECT_EQ(heard, bytes);
        return heard == bytes;
    };
}

Step hearsClose() {
    return [](Socket& socket) {
        std::string heard(kLineCapacity, '\0');
        // A closed connection gives a count of 0, hence an empty string. Otherwise the failure
        // shows the unexpected bytes.
        heard.resize(socket.receive(heard.data(), heard.size()));
        EXPECT_EQ(heard, "");
        return heard.empty();
    };
}

Script operator+(Script script, const Script& more) {
    script.insert(script.end(), more.begin(), more.end());
    return script;
}

Script greets(const std::string& request, char byteOrder) {
    return {says(std::string("100 ") + byteOrder + " ready\n"), hears(request)};
}

// `count` must not exceed the script's size.
Script firstSteps(const Script& script, std::size_t count) {
    return {script.begin(), script.begin() + static_cast<std::ptrdiff_t>(count)};
}

void playClient(const Script& script, const std::string& address, std::uint16_t port) {
    Socket socket = Socket::create();
    ASSERT_TRUE(socket.connect(address, port)) << "cannot connect to port " << port;
    play(std::move(socket), script);
}

ScriptedServer::ScriptedServer(Script script, const std::string& address, std::uint16_t port) {
    if (!listener_.listen(address, port, 1))
        throw std::runtime_error("cannot listen; run the tests through scripts/isolated");
    // The constructor already listens before the thread starts, so a client can connect as soon as
    // it returns.
    listener_.stopBlocking();
    thread_ = std::thread([this, steps = std::move(script)] {
        Socket socket = listener_.accept(&interrupter_);
        ASSERT_TRUE(socket.isOpen()) << "nobody connected";
        play(std::move(socket), steps);
    });
}

ScriptedServer::~ScriptedServer() {
    // Must precede the join, or a thread that nobody connects to would wait in `accept` for ever.
    interrupter_.interrupt();
    thread_.join();
}

Outcome serve(const Script& client, const std::function<int(OrvoSocket)>& entryFunction) {
    constexpr std::uint16_t kPort = 1012;
    Socket listener = Socket::create();
    if (!listener.listen("127.0.0.1", kPort, 1))
        throw std::runtime_error("cannot listen; run the tests through scripts/isolated");
    const std::jthread peer([&] { playClient(client, "127.0.0.1", kPort); });
    // Declared after `peer`, so it is destroyed before the thread is joined.
    const Socket accepted = listener.accept();
    return capture([&] { return entryFunction(accepted.handle()); });
}

Host::Host(const std::string& address, const std::string& variant)
    : Host(std::vector<std::string>{hostPath(variant), ".", address}) {}

Host::Host(const std::vector<std::string>& command)
    : logFile_(newLogFile()), process_(command, logFile_) {
    // If this throws, `process_` is already complete, and its destructor ends the child.
    waitFor("listening");
}

std::string Host::waitFor(const std::string& text) const {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    for (;; std::this_thread::sleep_for(2ms)) {
        // Reads the whole log each time, so text written before the call counts too.
        std::string log = readFile(logFile_);
        std::erase(log, '\r');
        if (log.find(text) != std::string::npos) return log;
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("the host never wrote \"" + text + "\", but: " + log);
    }
}

std::string hostPath(const std::string& variant) {
    return BUILD_DIRECTORY "/" + variant + "/orvo-host" EXECUTABLE_SUFFIX;
}

} // namespace orvo::listing

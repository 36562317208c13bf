// The other end of a connection: a peer that follows a script of literal bytes, or a real host.
#pragma once

#include "net/service_client.h"
#include "support/harness.h"
#include "support/process.h"

#include <thread>

namespace orvo::listing {

/// A peer takes its steps in order, and closes after the last one or the first that fails the test.
using Step = std::function<bool(platform::Socket&)>;
using Script = std::vector<Step>;

Step says(std::string bytes);
/// Exactly these bytes must come next.
Step hears(std::string bytes);
/// The other side must close without sending anything more.
Step hearsClose();

Script operator+(Script script, const Script& more);
/// A host's first steps: its greeting, and the request line that it expects.
Script greets(const std::string& request, char byteOrder = 'L');
/// The script of a peer that closes after `count` steps.
Script firstSteps(const Script& script, std::size_t count);

/// Values as they lie in memory, end to end.
template <class... Values>
std::string bytesOf(Values... values) {
    return (std::string(reinterpret_cast<const char*>(&values), sizeof values) + ...);
}

/// Connects to a port, and follows the script there.
void playClient(const Script& script, const std::string& address = "127.0.0.1",
                std::uint16_t port = kServicePort);

/// Follows the script on the first connection to a port, in the background.
class ScriptedServer {
public:
    explicit ScriptedServer(Script script, const std::string& address = "127.0.0.1",
                            std::uint16_t port = kServicePort);
    /// Waits for the script's end. Fails the test when nobody has connected.
    ~ScriptedServer();

private:
    platform::Socket listener_ = platform::Socket::create();
    platform::Interrupter interrupter_;
    std::thread thread_;
};

/// Calls an entry function as a host does, with a socket whose client follows the script.
Outcome serve(const Script& client, const std::function<int(OrvoSocket)>& entryFunction);

/// A running orvo-host.
class Host {
public:
    /// Serves the test's directory.
    explicit Host(const std::string& address = "127.0.0.1", const std::string& variant = "release");
    explicit Host(const std::vector<std::string>& command);

    /// Waits until the host has written `text`, and returns all that it and its programs wrote.
    std::string waitFor(const std::string& text) const;

private:
    std::string logFile_;
    Process process_;
};

std::string hostPath(const std::string& variant = "release");

} // namespace orvo::listing

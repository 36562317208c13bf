// The service host: hands out program files, and hands connections to the machine.

#include "net/service_client.h"

#include <orvo/machine.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

using namespace orvo;
using platform::Socket;
namespace fs = std::filesystem;

constexpr const char* kUsage = R"(usage: orvo-host DIRECTORY [ADDRESS]

Serves the compiled Orvo programs in DIRECTORY for download and remote calls,
takes in travelling threads and is a database proxy, on TCP port 1011 of
ADDRESS.

Whoever reaches that port can run any code as this user, so ADDRESS is
127.0.0.1 unless you give another. Each connection gets one line on the
standard error stream.
)";

constexpr int kUsageStatus = 64;
constexpr int kBacklog = 64;
constexpr auto kPauseAfterFailure = std::chrono::milliseconds(100);

/// A request line is the service, the client's byte-order letter and, for some, a program's name.
struct Request {
    OrvoSocket socket = 0;
    std::string service;
    std::string letter;
    std::string name;
};

std::string refuse(const Request& request, const char* reason) {
    Socket::borrow(request.socket).send("500\n");
    return reason;
}

/// The file of that name, unless it lies outside the directory served, be it through a link.
std::optional<fs::path> servedFile(const fs::path& name) {
    // Even looking at a network path would make Windows log in there.
    if (name.has_root_path()) return std::nullopt;
    std::error_code error;
    const fs::path directory = fs::canonical(".");
    const fs::path file = fs::canonical(directory / name, error);
    if (error || !fs::is_regular_file(file, error)) return std::nullopt;
    const auto parting =
        std::mismatch(directory.begin(), directory.end(), file.begin(), file.end());
    return parting.first == directory.end() ? std::optional(file) : std::nullopt;
}

std::string serveDownload(const Request& request) {
    const auto path = servedFile(request.name);
    std::ostringstream content;
    if (!path || !(content << std::ifstream(*path, std::ios::binary).rdbuf()))
        return refuse(request, "no such program");

    Conversation client(Socket::borrow(request.socket));
    const std::string image = content.str();
    const bool sent = client.send("150 " + std::to_string(image.size()) + "\n") &&
                      client.receiveLine() == "Download" && client.send(image);
    return sent ? "sent" : "broken off";
}

std::string resultText(int result) {
    return "result " + std::to_string(result);
}

std::string serveRemoteCall(const Request& request) {
    const auto path = servedFile(request.name);
    if (!path) return refuse(request, "no such program");
    const bool isOurs = request.letter.front() == kByteOrderLetter;
    void* machine = nullptr;
    const int result = lineRemoteCall(path->string().c_str(), request.socket,
                                      isOurs ? 0 : ORVO_OTHER_BYTE_ORDER, &machine);
    if (result == 0) RemoteCallEndCleanup(machine);
    return resultText(result);
}

std::string serveTravel(const Request& request) {
    return resultText(TravelRemoteCommand(request.socket));
}

std::string serveDatabase(const Request& request) {
    return resultText(DatabaseProxyServer(request.socket));
}

struct Service {
    std::string_view name;
    /// Returns what the log says about the outcome.
    std::string (*serve)(const Request&);
};

constexpr Service kServices[] = {
    {"Database", serveDatabase},
    {"Local", serveDownload},
    {"Remote", serveRemoteCall},
    {"Travel", serveTravel},
};

std::string dispatch(OrvoSocket socket, const std::string& line) {
    Request request;
    request.socket = socket;
    std::istringstream words(line);
    words >> request.service >> request.letter;
    words.ignore();
    std::getline(words, request.name);

    if (request.letter == "L" || request.letter == "B")
        for (const Service& service : kServices)
            if (service.name == request.service) return service.serve(request);
    return refuse(request, "no such service");
}

/// A peer must not be able to forge log lines, or to steer the terminal.
std::string printable(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char each) { return each < ' ' || each > '~'; }, '?');
    return text;
}

void serveConnection(Socket socket) {
    const std::string peer = socket.peerAddress();
    Conversation client(Socket::borrow(socket.handle()));
    client.send(std::string("100 ") + kByteOrderLetter + " Orvo service host\n");
    const auto line = client.receiveLine();

    std::string outcome = "no request";
    try {
        if (line) outcome = dispatch(socket.handle(), *line);
    } catch (const std::exception& failure) {
        outcome = failure.what();
    }
    std::fflush(stdout);
    const std::string entry = printable(peer + " \"" + line.value_or("") + "\": " + outcome);
    std::fputs((entry + "\n").c_str(), stderr);
    std::fflush(stderr);
}

bool startServing(Socket socket) {
    if (!socket.isOpen()) return false;
    try {
        // When MinGW detaches a thread that has already finished, the next one may never run.
        static std::mutex startLock;
        const std::lock_guard guard(startLock);
        std::thread([connection = std::move(socket)]() mutable {
            { const std::lock_guard untilDetached(startLock); }
            serveConnection(std::move(connection));
        }).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

} // namespace

int main(int count, char** arguments) {
    const std::string directory = count > 1 ? arguments[1] : "";
    const bool wantsHelp = directory == "--help" || directory == "-h";
    if (wantsHelp || count < 2 || count > 3) {
        std::fputs(kUsage, wantsHelp ? stdout : stderr);
        return wantsHelp ? 0 : kUsageStatus;
    }

    // Served programs find their own modules and files there too.
    std::error_code error;
    fs::current_path(directory, error);
    if (error) {
        std::fprintf(stderr, "orvo-host: cannot enter %s\n", directory.c_str());
        return 1;
    }

    const std::string address = count > 2 ? arguments[2] : "127.0.0.1";
    Socket listener = Socket::create();
    if (!listener.listen(address, kServicePort, kBacklog)) {
        std::fprintf(stderr,
                     "orvo-host: cannot listen on %s:%d. Is the port taken, or not yours to use?\n",
                     address.c_str(), kServicePort);
        return 1;
    }
    std::fprintf(stderr, "orvo-host: listening on %s:%d\n", address.c_str(), kServicePort);
    std::fflush(stderr);

    // A failure means that sockets or threads have run out, until other connections end.
    for (;;)
        if (!startServing(listener.accept())) std::this_thread::sleep_for(kPauseAfterFailure);
}

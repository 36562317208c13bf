// Everything that reads bytes from outside, as functions that take any bytes. Each aborts when it
// finds a fault. None of them runs an instruction: programs are trusted.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string_view>

#define REQUIRE(condition) ((condition) ? void() : orvo::fuzz::fail(__FILE__, __LINE__, #condition))

namespace orvo::fuzz {

[[noreturn]] inline void fail(const char* file, int line, const char* condition) {
    std::printf("%s:%d: does not hold: %s\n", file, line, condition);
    std::fflush(stdout);
    std::abort();
}

/// It explains every file that it refuses.
inline void silenceLoader() {
    std::cout.setstate(std::ios::failbit);
    std::cerr.setstate(std::ios::failbit);
}

void programHeader(std::string_view input);
void downloadReply(std::string_view input);
void callServer(std::string_view input);
void callClient(std::string_view input);
void travelReceiver(std::string_view input);
void travelSender(std::string_view input);
void proxyServer(std::string_view input);
void proxyClient(std::string_view input);
void statementBuilding(std::string_view input);

struct Target {
    /// Also that of its folder in inputs/.
    std::string_view name;
    void (*run)(std::string_view input);
};

constexpr Target kTargets[] = {{"header", programHeader},           {"download", downloadReply},
                               {"call_server", callServer},         {"call_client", callClient},
                               {"travel_receiver", travelReceiver}, {"travel_sender", travelSender},
                               {"proxy_server", proxyServer},       {"proxy_client", proxyClient},
                               {"statement", statementBuilding}};

} // namespace orvo::fuzz

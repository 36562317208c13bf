// usage: reloading_host LIBRARY ROUNDS FILE...
//
// A host that loads the library for each run and unloads it afterwards, and says at the end what
// that has left behind. Its standard input holds a 7 for each round, and never ends.

#include "platform/shared_library.h"
#include "support/usage.h"

#include <orvo/machine.h>

#include <cstdio>
#include <span>
#include <string>
#include <thread>

using namespace orvo;

int main(int count, char** arguments) {
    const char* library = arguments[1];
    const int rounds = std::stoi(arguments[2]);
    const std::span files(arguments + 3, arguments + count);
    // The system sets some things up once, when they are first used.
    const int warmUpRounds = rounds / 10;

    std::string input;
    for (int round = 0; round < warmUpRounds + rounds; ++round)
        input += "7 ";
    listing::openEndlessInput(input);

    int timesKept = 0;
    // The end of a thread gives back the memory that the allocator has set aside for it.
    const auto usageAfter = [&](int times) {
        std::thread([&] {
            for (int round = 0; round < times; ++round) {
                for (const char* file : files) {
                    const platform::SharedLibrary machine(library);
                    machine.function<decltype(lineExecute)>("lineExecute")(file, "", nullptr, "");
                }
                if (listing::isLibraryLoaded(library)) ++timesKept;
            }
        }).join();
        return listing::currentUsage();
    };
    const listing::Usage before = usageAfter(warmUpRounds);
    const listing::Usage after = usageAfter(rounds);
    std::printf("kept %d times; left %ld handles and %ld bytes\n", timesKept,
                after.handles - before.handles, after.heapBytes - before.heapBytes);
}

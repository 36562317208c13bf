// One service host under many conversations at once, some of which break off.

#include "database/session.h"
#include "support/guests.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace orvo::listing {
namespace {

using std::to_string;
using namespace std::chrono_literals;

constexpr int kWarmUp = 2'000;
constexpr int kConversations = 10'000;
constexpr int kAtATime = 32;
constexpr int kOneBrokenIn = 10;

Script asksFor(const std::string& request) {
    return {hears("100 L Orvo service host\n"), says(request + "\n")};
}

// The step keeps only the address of the buffer, which must outlive the playing of the script. A
// short read counts as a test failure, and so also keeps converse from starting more
// conversations.
Step hearsInto(void* buffer, std::size_t count) {
    return [=](platform::Socket& socket) {
        const bool heard =
            Conversation(platform::Socket::borrow(socket.handle())).receiveExactly(buffer, count);
        EXPECT_TRUE(heard);
        return heard;
    };
}

// The conversations. Each puts its own number into what it sends, and expects it back.

Script download(int) {
    // Read once, by whichever client comes first, and then shared by the threads. The test must
    // have saved the file by then.
    static const std::string image = readFile("served.ovx");
    return asksFor("Local L served.ovx") +
           Script{hears("150 " + to_string(image.size()) + "\n"), says("Download\n"), hears(image)};
}

Script remoteCalls(int number) {
    // The last hearing step holds the address of this thread's own copy, so a script must be
    // played on the thread that built it. What arrives here is not compared.
    thread_local Word pointers[2];
    const std::string name = "caller " + to_string(number);
    const std::string text = "  " + to_string(name.size()) + ' ' + name;
    const std::string value = "  " + to_string(number) + "  7\n";
    // The length is one more than the text, since the data starts with a digit for the item's
    // place in the block. For number 5 the text is "  8 caller 5", 12 characters, and the header
    // says 13.
    const std::string textHeader = "String  " + to_string(text.size() + 1) + "\n";
    const std::string valueHeader = "Enum  " + to_string(value.size() + 1) + "\n";

    Script script = asksFor("Remote L served.ovx") + Script{hears("200\n")};
    // The served program adds to a total that must start at 0 for each conversation. Number 5
    // sends 5 twice and expects 5, then 10, so a total shared with another conversation would
    // show.
    for (const int total : {number, 2 * number})
        script = script + Script{says("Entry add  2  4  -4\n"),
                                 hears("202\n"),
                                 says(bytesOf(number, 0)),
                                 hears("206\n"),
                                 says("206\n"),
                                 hears(bytesOf(total))};
    script = script + Script{says("Entire swap  2  8  -8\n"), hears("202\n"),
                             says(bytesOf(0, 0, 0, 0)), hears("220\n")};
    for (const auto& [header, data] :
         {std::pair(valueHeader, "0" + value), {textHeader, "4" + text}})
        script = script + Script{says(header), hears("222\n"), says(data), hears("220\n")};
    script = script + Script{says("Done\n"), hears("210\n"), says("206\n"),
                             hearsInto(pointers, sizeof pointers)};
    for (const auto& [header, data] :
         {std::pair(textHeader, "0" + text), {valueHeader, "4" + value}})
        script = script + Script{says("220\n"), hears(header), says("222\n"), hears(data)};
    return script + Script{says("220\n"), hears("Done\n"), says("End\n")};
}

// The closing bracket keeps a search for traveller 20 from matching traveller 200.
std::string travellerName(int number) {
    return "<traveller " + to_string(number) + ">";
}

/// It prints its name when it has arrived, after using a worker for a connection that is refused.
Script travel(int number) {
    Program p;
    p.startUp();
    p.entry("main");
    p.call("main", Program::kMainFrame);
    p.label("back");
    p(EndEntry);
    p.function("main", [&] {
        p.label("arrive");
        p(BeginArrival);
        p(EndArrival);
        p.label("arrived");
        p(CreateConnection, p.constant("127.0.0.1"), p.constant(1), f(0));
        p.tryCatch([&] { p(Connect, f(0)); }, [&] { p(Console, f(4), out(String)); });
    });
    const std::vector<Byte> image = p.bytes();
    const auto at = [&](const char* label) { return to_string(p.offsetInFile(label)); };
    const std::string name = travellerName(number);

    // The first message announces the size of the image, which is sent last. A conversation that
    // breaks off therefore never delivers the program, and its name is not printed.
    Script script = asksFor("Travel L");
    for (const std::string& message : std::vector<std::string>{
             to_string(image.size()) + ',' + at("arrived") + ',' + at("arrive") + ':' + at("back") +
                 ";\n",
             "/0,128," + at("main.landing") + ";\n",
             ":0@" + at("main.landing") + "%4,\x07," + to_string(name.size()) + ',' + name +
                 "$%8,\x05,4$;\n",
             "4", bytesOf(number), "#/;\n", std::string(image.begin(), image.end())})
        script = script + Script{hears("250\n"), says(message)};
    return script;
}

Script database(int number) {
    const std::string login = std::string("127.0.0.1,") + std::getenv("DATABASE_PORT") +
                              ",0,0,orvo," + std::getenv("DATABASE_PASSWORD") + ",orvo";
    // For number 21 the column is "250 42", so the length heard before it is 6.
    const std::string column = "250 " + to_string(2 * number);
    return asksFor("Database L") + logsIn(login) + sendsCommand("select 2 * " + to_string(number)) +
           Script{hears("250\n")} + sendsCommand("Fetch") + Script{hears("150\n")} +
           sendsCommand("Map 7,0") +
           Script{hears(to_string(column.size()) + "\n"), says("250\n"), hears(column)} +
           sendsCommand("Close");
}

constexpr Script (*kKinds[])(int) = {download, remoteCalls, travel, database};

auto kindOf(int number) {
    return kKinds[number % std::size(kKinds)];
}

// Four numbers in a row cover the four kinds, and the first such group of every ten is broken: 0
// to 3, 40 to 43, 80 to 83.
bool isBroken(int number) {
    return number / std::size(kKinds) % kOneBrokenIn == 0;
}

void converse(int first, int count) {
    std::atomic<int> next = first;
    const auto client = [&] {
        // The shared counter gives each number to one client. A failure recorded by any of them
        // keeps all from taking up further conversations.
        for (int number = 0; (number = next++) < first + count && !testing::Test::HasFailure();) {
            const Script whole = kindOf(number)(number);
            // The break moves on by one step with each broken group: 0 to 3 stop before the first
            // step, 40 to 43 after one, 80 to 83 after two. The remainder keeps it below the full
            // length.
            const std::size_t steps = number / std::size(kKinds) / kOneBrokenIn % whole.size();
            playClient(isBroken(number) ? firstSteps(whole, steps) : whole + Script{hearsClose()});
        }
    };
    // Declared last, so that its destructor joins the threads while the counter and the client
    // function still exist.
    std::vector<std::jthread> clients;
    for (int index = 0; index < kAtATime; ++index)
        clients.emplace_back(client);
}

// What the host holds

struct Holdings {
    // The order must be that of the extension's functions 0 to 3, because gauge stores the result
    // of function n in word n, counted from 0.
    int descriptors, threads, allocatedBytes, residentBytes;
};

Program gauge() {
    Program p;
    p.startUp();
    p.entry("measure");
    // A native call leaves its result in f(0).
    p(TakeArgument, f(4));
    const Variable figures = p.global(sizeof(Holdings));
    for (Word index = 0; index < sizeof(Holdings) / kWordSize; ++index) {
        p(NativeLibrary, EXTENSION_PATH);
        p(BeginNativeCall, Int);
        p(CallNative, index);
        p(Assign, figures + index * kWordSize, f(0), both(Int));
    }
    p(Copy, f(4), figures, sizeof(Holdings), CopyKind::Bytes);
    p(DropArgument, f(4));
    p(EndEntry);
    return p;
}

/// Waits for the host to come to rest. The conversation that measures it counts too.
Holdings measure(const char* moment) {
    constexpr int kThreadsAtRest = 2;
    Holdings held{};
    // The zeroed figures make sure of a first try. After 100 tries with pauses of 100 ms, some ten
    // seconds in all, the last figures are returned even if the host is still busy.
    for (int tries = 0; tries < 100 && held.threads != kThreadsAtRest; ++tries) {
        if (tries != 0) std::this_thread::sleep_for(100ms);
        playClient(asksFor("Remote L gauge.ovx") +
                   Script{hears("200\n"), says("Entry measure  1  -16\n"), hears("202\n"),
                          says(bytesOf(held)), hears("206\n"), says("206\n"),
                          hearsInto(&held, sizeof held), says("End\n"), hearsClose()});
    }
    std::printf("%-26s %2d descriptors, %2d threads, %7d bytes allocated, %5d KB resident\n",
                moment, held.descriptors, held.threads, held.allocatedBytes,
                held.residentBytes / 1024);
    return held;
}

TEST(Soak, EverySoundConversationIsAnsweredAndTheHostKeepsNothing) {
    servedProgram().save("served.ovx");
    gauge().save("gauge.ovx");
    const Host host("127.0.0.1", "release-db");

    // The first conversations start the database client, and fill the system's pools.
    measure("at the start:");
    converse(0, kWarmUp);
    // Measured only now, so that what the host allocates once is not taken for a leak.
    const Holdings before = measure("after 2,000 to warm up:");
    const auto start = std::chrono::steady_clock::now();
    // The numbers go on from 2,000, so that each traveller has a name of its own in the log.
    converse(kWarmUp, kConversations);
    const std::chrono::duration<double> time = std::chrono::steady_clock::now() - start;
    const Holdings after = measure("after 10,000 more:");
    std::printf("They took %.1f s.\n", time.count());

    EXPECT_EQ(after.descriptors, before.descriptors);
    EXPECT_EQ(after.threads, before.threads);
    // The allocator's own records come and go. The least leak in each conversation of one kind
    // would be 40,000 bytes.
    EXPECT_LT(after.allocatedBytes - before.allocatedBytes, 16'000);
    EXPECT_LT(after.residentBytes - before.residentBytes, 4'000'000);

    const std::string log = host.waitFor("listening");
    for (int number = 0; number < kWarmUp + kConversations; ++number) {
        if (kindOf(number) != travel) continue;
        // Both directions count: a whole journey must have left its name in the log, and a broken
        // one must not.
        EXPECT_EQ(log.find(travellerName(number)) == std::string::npos, isBroken(number)) << number;
    }
}

} // namespace
} // namespace orvo::listing

/*
 * Starts a service host and plays scripted clients against it, each script listing in order what
 * the client hears and says until the connection closes. The files are written before the host
 * starts, and the log it prints is checked as well as its answers.
 */
#include "support/peers.h"

#include <filesystem>

namespace orvo::listing {
namespace {

const Step kGreeting = hears("100 L Orvo service host\n");

TEST(ServiceHost, HandsOutAFileAndLogsTheConnection) {
    writeFile("two words.ovx", "content");
    const Host host;
    // The 7 in the reply is the length of "content", which is sent only after the client asks for
    // the download.
    playClient({kGreeting, says("Local B two words.ovx\n"), hears("150 7\n"), says("Download\n"),
                hears("content"), hearsClose()});
    EXPECT_EQ(host.waitFor("sent\n"), "orvo-host: listening on 127.0.0.1:1011\n"
                                      "127.0.0.1 \"Local B two words.ovx\": sent\n");
}

TEST(ServiceHost, RefusesWhatLiesOutsideItsDirectoryAndUnknownRequests) {
    namespace fs = std::filesystem;
    fs::create_directory("served");
    // The name begins with "served", so comparing paths as plain text prefixes would wrongly place
    // it inside the directory.
    writeFile("served-not.ovx", "secret");
    writeFile("served/inside.ovx", "content");
    // Where links cannot be made, the name is simply missing.
    std::error_code ignored;
    fs::create_symlink("../served-not.ovx", "served/link.ovx", ignored);

    const Host host({hostPath(), "served", "127.0.0.1"});
    for (const std::string& name : std::vector<std::string>{
             "../served-not.ovx", "..\\served-not.ovx", fs::absolute("served-not.ovx").string(),
             "link.ovx", "missing.ovx", ".", ""})
        for (const std::string service : {"Local L ", "Remote L "})
            playClient({kGreeting, says(service + name + "\n"), hears("500\n"), hearsClose()});
    for (const std::string request : {"Local X inside.ovx\n", "\x1b[2JFetch L inside.ovx\n", "\n"})
        playClient({kGreeting, says(request), hears("500\n"), hearsClose()});
    // The escape byte of the request must appear in the log as "?".
    host.waitFor("\"?[2JFetch L inside.ovx\": no such service\n");
}

} // namespace
} // namespace orvo::listing

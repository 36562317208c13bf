// The command-line launcher.

#include <orvo/machine.h>

#include <cstdio>
#include <string>

namespace {

constexpr const char* kUsage = R"(usage: orvo FILE [ENTRY [ARG...]]

Runs the compiled Orvo program FILE from its entry ENTRY, or from its first
entry when ENTRY is missing or empty, and hands it the ARGs.

The exit status is 0 when the program ended well, and otherwise the machine's
result, or 255 where that does not fit a status.
)";

constexpr int kFirstProgramArgument = 3;
constexpr int kUsageStatus = 64;
constexpr int kHighestStatus = 255;

} // namespace

int main(int count, char** arguments) {
    const std::string file = count > 1 ? arguments[1] : "";
    const bool wantsHelp = file == "--help" || file == "-h";
    if (wantsHelp || count < 2) {
        std::fputs(kUsage, wantsHelp ? stdout : stderr);
        return wantsHelp ? 0 : kUsageStatus;
    }

    std::string text;
    for (int index = kFirstProgramArgument; index < count; ++index)
        text.append(index == kFirstProgramArgument ? "" : " ").append(arguments[index]);

    const auto execute = count > kFirstProgramArgument ? lineArgExecute : lineExecute;
    const int result =
        execute(file.c_str(), count > 2 ? arguments[2] : "", arguments, text.c_str());
    return result >= 0 && result <= kHighestStatus ? result : kHighestStatus;
}

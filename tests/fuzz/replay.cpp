// Gives every target the files in its folder of inputs/, each also cut at every length: a peer that
// closes at any point. This needs no libFuzzer, so it runs on every platform.

#include "fuzz/targets.h"

#include <filesystem>
#include <fstream>
#include <iterator>

int main() {
    orvo::fuzz::silenceLoader();
    for (const auto& target : orvo::fuzz::kTargets) {
        const auto folder = std::filesystem::path(INPUTS_DIRECTORY) / target.name;
        for (const auto& file : std::filesystem::directory_iterator(folder)) {
            std::puts(file.path().string().c_str());
            std::fflush(stdout);
            std::ifstream stream(file.path(), std::ios::binary);
            const std::string input(std::istreambuf_iterator<char>(stream), {});
            REQUIRE(!input.empty());
            for (std::size_t length = 0; length <= input.size(); ++length)
                target.run(input.substr(0, length));
        }
    }
}

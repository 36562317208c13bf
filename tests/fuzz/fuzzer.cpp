// libFuzzer's way into the target that ORVO_FUZZ_TARGET names.

#include "fuzz/targets.h"

#include <cstdint>

namespace {

const orvo::fuzz::Target* chosen = nullptr;

} // namespace

// A size that a peer announces may only go to calloc, whose pages cost nothing until the bytes
// come. So a large calloc just fails here, while scripts/fuzz makes any other large allocation a
// fault.
extern "C" void* __real_calloc(std::size_t count, std::size_t size);
extern "C" void* __wrap_calloc(std::size_t count, std::size_t size) {
    constexpr std::uint64_t kLargestBlock = 256 * 1024;
    return std::uint64_t{count} * size > kLargestBlock ? nullptr : __real_calloc(count, size);
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* name = std::getenv("ORVO_FUZZ_TARGET");
    for (const auto& target : orvo::fuzz::kTargets)
        if (name && target.name == name) chosen = &target;
    REQUIRE(chosen);
    orvo::fuzz::silenceLoader();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const char* data, std::size_t size) {
    chosen->run({data, size});
    return 0;
}

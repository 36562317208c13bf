/*
 * Measures heap and descriptors, asks whether a library is loaded, and replaces standard input
 * with a pipe.
 */
#include "support/usage.h"

#include <dlfcn.h>
#include <malloc.h>
#include <unistd.h>

#include <filesystem>

namespace orvo::listing {
namespace {

/// A further arena would count as memory in use.
[[maybe_unused]] const int kHasOneArena = mallopt(M_ARENA_MAX, 1);

} // namespace

Usage currentUsage() {
    // Includes the iterator's own descriptor, which cancels out between two calls.
    const long descriptors =
        std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
    const auto heap = mallinfo2();
    // `uordblks` leaves out blocks that were mapped directly, so `hblkhd` is added.
    return {static_cast<long>(heap.uordblks + heap.hblkhd), descriptors};
}

bool isLibraryLoaded(const char* path) {
    void* library = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    // A successful `dlopen` adds a reference even with RTLD_NOLOAD.
    if (library) dlclose(library);
    return library != nullptr;
}

void openEndlessInput(std::string_view text) {
    // The write end stays open, so a reader never meets the end of input.
    int ends[2];
    if (pipe(ends) != 0 || dup2(ends[0], STDIN_FILENO) < 0 ||
        write(ends[1], text.data(), text.size()) < 0)
        throw std::runtime_error("cannot make a pipe");
}

} // namespace orvo::listing

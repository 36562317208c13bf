// What the calling process holds of the system's resources.
#pragma once

#include <string_view>

namespace orvo::listing {

struct Usage {
    long heapBytes = 0;
    /// Descriptors on Linux. On Windows: handles, and thread-local slots.
    long handles = 0;
};

/// Exact only while no other thread runs, and when the calling one has freed little itself.
Usage currentUsage();
bool isLibraryLoaded(const char* path);

/// Makes the standard input a pipe that holds `text` and stays open.
void openEndlessInput(std::string_view text);

} // namespace orvo::listing

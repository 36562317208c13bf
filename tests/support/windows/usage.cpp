/*
 * Measures what the process holds, for comparing two moments, and gives it an input that never
 * ends.
 */
#include "support/usage.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <stdexcept>

namespace orvo::listing {
namespace {

long heapBytes() {
    HANDLE heaps[64];
    const DWORD count = GetProcessHeaps(std::size(heaps), heaps);
    long bytes = 0;
    for (DWORD index = 0; index < count; ++index)
        for (PROCESS_HEAP_ENTRY entry{}; HeapWalk(heaps[index], &entry);)
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) bytes += entry.cbData;
    return bytes;
}

/// Wine does not count them, so each value is tried.
long openHandles() {
    constexpr std::uintptr_t kHighestHandle = 8192;
    long count = 0;
    DWORD flags = 0;
    for (std::uintptr_t value = 4; value <= kHighestHandle; value += 4)
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
    return count;
}

long freeThreadLocalSlots() {
    // Each call keeps its slot until the deeper ones return, so none is counted twice: with 3
    // free, the fourth call gets none and the result is 3.
    const DWORD slot = TlsAlloc();
    if (slot == TLS_OUT_OF_INDEXES) return 0;
    const long others = freeThreadLocalSlots();
    TlsFree(slot);
    return others + 1;
}

} // namespace

Usage currentUsage() {
    // A slot that is not given back lowers the free count and so shows up like a handle left open.
    const long handles = openHandles() - freeThreadLocalSlots();
    return {heapBytes(), handles};
}

bool isLibraryLoaded(const char* path) {
    return GetModuleHandleA(path) != nullptr;
}

void openEndlessInput(std::string_view text) {
    // The writing end stays open, so a reader that has used up the text waits instead of seeing
    // the end.
    int ends[2];
    if (_pipe(ends, text.size() + 1, _O_BINARY) != 0 || _dup2(ends[0], 0) < 0 ||
        _write(ends[1], text.data(), text.size()) < 0)
        throw std::runtime_error("cannot make a pipe");
}

} // namespace orvo::listing

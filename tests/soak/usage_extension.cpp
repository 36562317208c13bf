// A native extension through which a served program tells what its host holds.

#include <orvo/extension.h>

#include <malloc.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

int entriesOf(const char* directory) {
    return std::distance(std::filesystem::directory_iterator(directory), {});
}

int residentBytes() {
    int pages = 0;
    std::ifstream("/proc/self/statm") >> pages >> pages;
    return pages * getpagesize();
}

} // namespace

/// Functions 0 to 3: descriptors, threads, bytes allocated, bytes resident.
ORVO_EXPORT void* OrvoExportedInterfaceFunction(int index, void**) {
    static int figure;
    const auto heap = mallinfo2();
    const int figures[] = {entriesOf("/proc/self/fd"), entriesOf("/proc/self/task"),
                           static_cast<int>(heap.uordblks + heap.hblkhd), residentBytes()};
    figure = figures[index];
    return &figure;
}

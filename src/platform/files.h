#pragma once

#include <fcntl.h>
#include <unistd.h>

namespace orvo::platform {

/// Creates an empty file that only its owner may write to, unless there is one of that name.
inline void createMissingFile(const char* name) {
    constexpr int kPermissions = 0644;
    const int descriptor = open(name, O_WRONLY | O_CREAT | O_EXCL, kPermissions);
    if (descriptor >= 0) close(descriptor);
}

} // namespace orvo::platform

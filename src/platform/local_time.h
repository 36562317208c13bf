#pragma once

#include <ctime>

namespace orvo::platform {

/// The present time in the local zone. Safe to call from several threads.
inline std::tm localTime() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
#ifdef _WIN32
    localtime_s(&parts, &now);
#else
    localtime_r(&now, &parts);
#endif
    return parts;
}

} // namespace orvo::platform

// Makes the system deny the library what it asks for. The library knows nothing of this: the test
// process lowers its own limits, or defines a system function and so takes that one's place.
#pragma once

#include <sys/resource.h>

#include <atomic>
#include <climits>

namespace orvo::listing {

enum class Request { NewThread, Allocation, Sending };

/// While it lives, requests of one kind are denied to this thread and to those that it starts.
class Shortage {
public:
    /// The first `granted` requests succeed, then `denied` fail, and the rest succeed again.
    explicit Shortage(Request kind, int granted = 0, int denied = INT_MAX);
    Shortage(const Shortage&) = delete;
    Shortage& operator=(const Shortage&) = delete;
    ~Shortage();

    bool denies(Request request);
    bool wasFelt() const { return requests_ > granted_; }

private:
    Request kind_;
    int granted_;
    int denied_;
    std::atomic<int> requests_ = 0;
};

/// Changes one of the process's limits while it lives.
class Limit {
public:
    Limit(int resource, rlim_t value);
    Limit(const Limit&) = delete;
    Limit& operator=(const Limit&) = delete;
    ~Limit() { setrlimit(resource_, &before_); }

private:
    int resource_;
    rlimit before_{};
};

} // namespace orvo::listing

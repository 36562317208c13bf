// Linked in place of the fast path, this makes a library that the tests compare the real one with.

#include "machine/fast_path/fast_path.h"

bool orvo::runFastPath(ThreadManager&) {
    return false;
}

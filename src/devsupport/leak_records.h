#pragma once

#include "devsupport/step_records.h"

#include <list>
#include <map>

namespace orvo {

/// Where each object was created that a program has not deleted yet.
class LeakRecords {
public:
    void recordAllocation(const void* object);
    /// Names the place of the newest record, if there is one.
    void setAllocationSite(SourceLocation site);
    /// Removes the oldest record of that address, if there is one.
    void recordRelease(const void* object);

    /// Oldest first.
    const std::list<SourceLocation>& sites() const { return sites_; }

private:
    std::list<SourceLocation> sites_;
    /// So that a release does not search through all that a program has allocated.
    std::multimap<const void*, std::list<SourceLocation>::iterator> byAddress_;
};

} // namespace orvo

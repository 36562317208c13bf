/*
 * Adds an allocation with an empty site, which setAllocationSite fills in afterwards, and drops it
 * on release.
 */
#include "devsupport/leak_records.h"

namespace orvo {

void LeakRecords::recordAllocation(const void* object) {
    byAddress_.emplace(object, sites_.emplace(sites_.end()));
}

void LeakRecords::setAllocationSite(SourceLocation site) {
    if (!sites_.empty()) sites_.back() = std::move(site);
}

void LeakRecords::recordRelease(const void* object) {
    // Equal keys keep their order of insertion, so the first match is the oldest.
    const auto oldest = byAddress_.lower_bound(object);
    if (oldest == byAddress_.end() || oldest->first != object) return;
    sites_.erase(oldest->second);
    byAddress_.erase(oldest);
}

} // namespace orvo

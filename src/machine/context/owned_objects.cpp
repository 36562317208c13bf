/*
 * Moves owned objects between levels and keeps the entries sorted by level, so that what a closing
 * level owns is found at the end.
 */
#include "machine/context/owned_objects.h"

namespace orvo {

FlatStack<OwnedObject> OwnedObjects::takeLevel() {
    FlatStack<OwnedObject> taken;
    for (--level_; ownsAbove(level_); entries_.pop_back())
        taken.push_back(std::move(entries_.back().object));
    return taken;
}

void OwnedObjects::adopt(FlatStack<OwnedObject> objects) {
    for (OwnedObject& object : objects)
        insert(std::move(object), level_);
}

void OwnedObjects::insert(OwnedObject object, int level) {
    // Only an object meant for the level below can meet higher entries and need the search.
    if (!ownsAbove(level)) return entries_.push_back({std::move(object), level});
    entries_.insert(std::ranges::upper_bound(entries_, level, {}, &Entry::level),
                    {std::move(object), level});
}

void OwnedObjects::deleteClosedLevels() {
    while (ownsAbove(level_))
        entries_.pop_back();
}

} // namespace orvo

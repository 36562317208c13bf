/*
 * Answers whether a source position has a breakpoint by finding the file's entry first and then
 * the line in that entry's own list, with one search for both.
 */
#include "devsupport/breakpoint_table.h"

#include <cstring>

namespace orvo {
namespace {

/// The first element that `matches`, or null.
template <class HostList, class Predicate>
auto findIn(const HostList& list, Predicate matches) -> const decltype(list.scratch)* {
    if (list.count == 0 || !list.tail) return nullptr;
    // The list is circular: the tail's successor is the first node, so the walk ends once the tail
    // itself has been tested.
    for (const auto* node = list.tail->next;; node = node->next) {
        if (matches(node->value)) return &node->value;
        if (node == list.tail) return nullptr;
    }
}

} // namespace

bool BreakpointTable::isBreakpoint(const std::string& file, std::uint32_t line) const {
    if (!files_) return false;
    const OrvoBreakpointFile* entry = findIn(*files_, [&](const OrvoBreakpointFile& candidate) {
        return std::strncmp(candidate.name, file.c_str(), sizeof candidate.name) == 0;
    });
    return entry && findIn(entry->lines, [&](std::uint32_t marked) { return marked == line; });
}

} // namespace orvo

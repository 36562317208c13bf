// The active functions and the variables of a module. A development environment reads these records
// in place: shared_layouts.cpp holds them to the public header.
#pragma once

#include "core/stack.h"
#include "devsupport/descriptors.h"

namespace orvo {

/// A variable as it is found by name.
struct ScopedName {
    String name;
    const DebugDescriptor* type = nullptr;
    Address value = nullptr;

    bool operator==(const ScopedName&) const = default;
};

/// A variable as it is listed under its function.
struct FrameVariable {
    String name;
    Word category = ORVO_CATEGORY_OTHER;
    Address value = nullptr;
    /// For a name list only.
    const DebugDescriptor* type = nullptr;

    /// The type is not compared.
    bool operator==(const FrameVariable& other) const {
        return name == other.name && category == other.category && value == other.value;
    }
};

struct CallSite {
    Word line = 0;
    String scope;

    bool operator==(const CallSite&) const = default;
};

struct CallStackEntry {
    String function;
    CallSite site;
    Stack<FrameVariable> variables;

    /// The variables are not compared.
    bool operator==(const CallStackEntry& other) const {
        return function == other.function && site == other.site;
    }
};

using CallStack = Stack<CallStackEntry>;

} // namespace orvo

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
};

/// A variable as it is listed under its function.
struct FrameVariable {
    String name;
    Word category = ORVO_CATEGORY_OTHER;
    Address value = nullptr;
    /// For a name list only.
    const DebugDescriptor* type = nullptr;
};

struct CallSite {
    Word line = 0;
    String scope;
};

struct CallStackEntry {
    String function;
    CallSite site;
    Stack<FrameVariable> variables;
};

using CallStack = Stack<CallStackEntry>;

} // namespace orvo

/*
 * Plays the development environment for a debugged run: the machine executes a program on the
 * caller's thread while a second thread answers its requests. Both sides share the integers and
 * buffers whose addresses `run` hands over. When request_ is set, `serve` reads command_ to tell a
 * text, an input or a stop, deals with it, and lets the machine go on through command_ and ready_.
 * The helpers at the top turn the machine's records into short strings for tests to compare.
 */
#include "environment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace ide {
namespace {

/// The table pointers stay null, so the machine cannot call through them unnoticed.
template <class List, class Node>
void append(List& list, Node& node) {
    // The list is a ring whose tail points to the head. A first node points to itself; a later one
    // takes over the old tail's link to the head. Nodes are linked, not copied, so they must
    // outlive the list.
    node.next = list.tail ? std::exchange(list.tail->next, &node) : &node;
    list.tail = &node;
    ++list.count;
}

template <class T>
T valueAt(const void* address) {
    T value;
    std::memcpy(&value, address, sizeof value);
    return value;
}

// An empty queue gives T{}: the command 0 or an empty input.
template <class T>
T takeFirst(std::deque<T>& items) {
    if (items.empty()) return {};
    T first = items.front();
    items.pop_front();
    return first;
}

std::string nameOf(const OrvoDescriptor* type) {
    return type ? textOf(type->name) : "?";
}

// The word holds a pointer. As many bytes are copied as a pointer has, so pointers must be 32 bits
// wide.
std::string nameAt(uint32_t address) {
    return nameOf(valueAt<const OrvoDescriptor*>(&address));
}

template <class List, class Show>
std::string listed(const List& list, Show show) {
    std::string text;
    for (const auto& item : itemsOf(list))
        text += (text.empty() ? "" : " ") + show(item);
    return "(" + text + ")";
}

std::string membersOf(const OrvoTypeRecordList& members) {
    return listed(members, [](const OrvoTypeRecord& member) {
        return textOf(member.name) + ":" + nameOf(member.type) + "@" + std::to_string(member.word);
    });
}

// The kind alone decides how the untyped payload is cast, and the payload must not be null.
std::string payloadOf(const OrvoDescriptor& type) {
    switch (type.kind) {
    case ORVO_KIND_NAME_LIST: {
        const auto& list = *static_cast<const OrvoNameListPayload*>(type.payload);
        return std::to_string(list.word) + listed(list.names, textOf);
    }
    case ORVO_KIND_DESCRIPTOR_REFS: {
        const auto& refs = *static_cast<const OrvoDescriptorRefsPayload*>(type.payload);
        return nameOf(refs.first) + "," + nameOf(refs.second) + listed(refs.items, nameAt);
    }
    case ORVO_KIND_MEMBER_LIST:
        return membersOf(static_cast<const OrvoMemberListPayload*>(type.payload)->members);
    case ORVO_KIND_REFERENCE: {
        const auto& pair = *static_cast<const OrvoIntPair*>(type.payload);
        return std::to_string(pair.first) + "->" + nameAt(pair.second);
    }
    case ORVO_KIND_ARRAY: {
        const auto& array = *static_cast<const OrvoArrayPayload*>(type.payload);
        return nameOf(array.element) +
               listed(array.dimensions, [](uint32_t size) { return std::to_string(size); });
    }
    default:
        const auto& table = *static_cast<const OrvoMemberTablePayload*>(type.payload);
        return membersOf(table.members) + listed(table.pairs, [](const OrvoIntPair& pair) {
                   return nameAt(pair.first) + "@" + std::to_string(pair.second);
               });
    }
}

/// Ints and strings by value, and everything else by category.
std::string shown(const OrvoFrameVariable& variable) {
    const std::string name = textOf(variable.name);
    if (variable.category == ORVO_CATEGORY_INT)
        return name + "=" + std::to_string(valueAt<int32_t>(variable.value));
    // One step more than for an int: the value holds a pointer to the string record.
    if (variable.category == ORVO_CATEGORY_STRING)
        return name + "=" + textOf(*valueAt<const OrvoString*>(variable.value));
    return name + "#" + std::to_string(variable.category) +
           (variable.type ? nameOf(variable.type) : "");
}

} // namespace

std::string describe(const OrvoDescriptor* type) {
    if (!type) return "?";
    return "kind " + std::to_string(type->kind) + " word " + std::to_string(type->word) +
           (type->payload ? " " + payloadOf(*type) : "");
}

int Environment::run(const std::string& path, const char* entry, std::vector<const char*> vector,
                     const char* argumentText) {
    EXPECT_EQ(functions_.initialize(text_.data(), &ready_, &request_, &command_, &line_,
                                    fileName_.data(), nullptr),
              0);
    EXPECT_TRUE(text_[0] == '\0' && text_[1] == '\0');
    if (debugs) {
        EXPECT_EQ(
            functions_.setBreakpoints(fileNodes_.empty() ? nullptr : &breakpoints_, &callStack_),
            0);
        EXPECT_EQ(command_, 201);
    }

    hasEnded_ = false;
    std::thread second([this] { serve(); });
    vector.push_back(nullptr);
    const int result =
        functions_.execute(path.c_str(), entry, const_cast<char**>(vector.data()), argumentText);
    // Set only after the machine has returned, so `serve` can end. After the join, the caller can
    // read `texts` and `stops` without locking.
    std::atomic_ref(hasEnded_).store(true);
    second.join();
    return result;
}

void Environment::setBreakpoints(const std::map<std::string, std::vector<uint32_t>>& breakpoints) {
    breakpoints_ = {};
    for (const auto& [name, lines] : breakpoints) {
        // A deque keeps its elements in place as it grows at the end, so the links between nodes
        // stay valid.
        OrvoBreakpointListNode& file = fileNodes_.emplace_back();
        // copy() adds no terminator. The new node is zeroed and its last byte is left alone, so a
        // long name is cut but still terminated.
        name.copy(file.value.name, ORVO_FILE_NAME_SIZE - 1);
        for (const uint32_t line : lines)
            append(file.value.lines,
                   lineNodes_.emplace_back(OrvoWordListNode{nullptr, line, nullptr}));
        append(breakpoints_, file);
    }
}

// Call this from atStop. The machine is released to evaluate, reports with 301, and is released
// again until it repeats the original stop, which `serve` then answers as usual. If nothing is
// written, the result is the static empty record.
const OrvoScopedName* Environment::evaluate(const char* name) {
    static const OrvoScopedName unwritten{};
    const OrvoScopedName* found = &unwritten;
    const int32_t reason = command_;
    EXPECT_EQ(functions_.setValue(&found, name), 0);
    EXPECT_EQ(command_, 300);

    answer(9);
    EXPECT_TRUE(awaitRequest() && command_ == 301);
    answer(0);
    EXPECT_TRUE(awaitRequest() && command_ == reason);
    return found;
}

std::string Environment::callStack() const {
    std::string text;
    for (const OrvoCallStackEntry& entry : itemsOf((*callStack_)->list)) {
        text += (text.empty() ? "" : " ") + textOf(entry.function) + ":" +
                std::to_string(static_cast<int32_t>(entry.site.line)) + " in " +
                textOf(entry.site.scope) + listed(entry.variables.list, shown);
    }
    return text;
}

void Environment::requestStop() {
    std::atomic_ref(ready_).store(-1);
}

void Environment::serve() {
    while (awaitRequest()) {
        int32_t command = 0;
        if (command_ == 101) {
            texts.emplace_back(text_.data());
            if (atText) atText();
            // Skips `answer`, which would overwrite the -1 of the stop request with -2.
            if (std::exchange(stopsAtText, false)) {
                requestStop();
                continue;
            }
        } else if (command_ == 102) {
            EXPECT_TRUE(text_[0] == '\0' && text_[1] == '\0');
            std::strcpy(text_.data(), takeFirst(inputs).c_str());
        } else {
            stops += (stops.empty() ? "" : ", ") + std::to_string(command_) + " " +
                     fileName_.data() + ":" + std::to_string(line_);
            if (atStop) atStop();
            // Taken after atStop, which can therefore still add the command for this very stop.
            command = takeFirst(commands);
        }
        answer(command);
    }
}

bool Environment::awaitRequest() {
    // Reads and clears the request in one step, so each is handled once. It is checked before
    // hasEnded_.
    while (std::atomic_ref(request_).exchange(0) == 0) {
        if (std::atomic_ref(hasEnded_)) return false;
        std::this_thread::yield();
    }
    return true;
}

void Environment::answer(int32_t command) {
    // The command must be in place before ready_ releases the machine.
    std::atomic_ref(command_).store(command);
    std::atomic_ref(ready_).store(-2); // any value but 0 and -1 only means ready
}

} // namespace ide

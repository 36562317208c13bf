// A development environment for the tests. It knows the machine only from the public headers.
#pragma once

#include <orvo/debugger.h>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ide {

struct EntryFunctions {
    decltype(&initializeIDEconnector) initialize;
    decltype(&IDEsetBreakPoints) setBreakpoints;
    decltype(&IDEsetInstaneValue) setValue;
    decltype(&IDEexecute) execute;
};

inline std::string textOf(const OrvoString& text) {
    return text.text ? std::string(text.text, text.length) : "";
}

/// Head first.
template <class List>
auto itemsOf(const List& list) {
    std::vector<decltype(list.scratch)> items;
    for (auto* node = list.tail; items.size() < list.count; node = node->next)
        items.push_back(node->next->value);
    return items;
}

/// A type with all that its payload holds. The types inside it appear by name, or as "?".
std::string describe(const OrvoDescriptor* type);

class Environment {
public:
    explicit Environment(EntryFunctions functions) : functions_(functions) {}

    /// Runs a program on this thread, while a second one answers the machine.
    int run(const std::string& path, const char* entry = "", std::vector<const char*> vector = {},
            const char* argumentText = "");
    /// Before the run or at a stop.
    void setBreakpoints(const std::map<std::string, std::vector<uint32_t>>& breakpoints);

    // At a stop

    const OrvoScopedName* evaluate(const char* name);
    /// Top first, such as "f:12 in S(x=1 s=text) Module Startup:-1 in Global()".
    std::string callStack() const;
    const OrvoCallStack& callStackRecord() const { return **callStack_; }

    /// From any thread, while the machine makes no requests.
    void requestStop();

    /// The answers to the stops, in turn. After the last comes the command to run.
    std::deque<int> commands;
    std::deque<std::string> inputs;
    /// Called at each stop, and for each text.
    std::function<void()> atStop;
    std::function<void()> atText;
    /// Whether IDEsetBreakPoints is called.
    bool debugs = true;
    /// Whether the first text is answered with a stop request.
    bool stopsAtText = false;

    /// Such as "-97 a:1, -14 a:5".
    std::string stops;
    std::vector<std::string> texts;

private:
    void serve();
    /// Waits for a request. False when the run has ended instead.
    bool awaitRequest();
    void answer(int32_t command);

    EntryFunctions functions_;
    /// On the heap, where the sanitizer guards their ends.
    std::vector<char> text_ = std::vector<char>(ORVO_TEXT_BUFFER_SIZE, '?');
    std::vector<char> fileName_ = std::vector<char>(ORVO_FILE_NAME_SIZE);
    int32_t ready_ = ORVO_READY;
    int32_t request_ = 0;
    int32_t command_ = 0;
    uint32_t line_ = 0;
    bool hasEnded_ = false;

    OrvoBreakpointList breakpoints_{};
    std::deque<OrvoBreakpointListNode> fileNodes_;
    std::deque<OrvoWordListNode> lineNodes_;
    const OrvoCallStack* const* callStack_ = nullptr;
};

} // namespace ide

/*
 * Builds programs, runs them through the library or an executable, and turns what comes back into
 * an Outcome that tests can compare. The overloads of run lead from a function body to a program,
 * from that to a saved file and on to runFile, which calls the library while capture collects the
 * streams. A launch starts a separate process instead and passes its streams through files. The
 * scratch directory must be the current one before any test runs, because the files have plain
 * relative names.
 */
#include "support/harness.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace orvo::listing {
namespace {

std::string withPlainLineEnds(std::string text) {
    // The search goes on behind the line feed that moved up into the place of the erased carriage
    // return. A carriage return alone is kept.
    for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; ++at)
        text.erase(at, 1);
    return text;
}

} // namespace

std::ostream& operator<<(std::ostream& stream, const Outcome& outcome) {
    return stream << "result " << outcome.result << ", out " << testing::PrintToString(outcome.out)
                  << ", err " << testing::PrintToString(outcome.err);
}

Outcome printed(const std::string& text) {
    return {ORVO_OK, text + "\n", ""};
}

Outcome unhandled(const std::string& name, const std::string& text) {
    return {ORVO_FAILED, text + "\n", "\nUnhandled exception ===> " + name + "\n"};
}

Outcome corrupted(const std::string& text) {
    return {ORVO_CORRUPT, text + "\n", "Corrupted object file.\n"};
}

std::string libraryPath(const std::string& variant) {
    return BUILD_DIRECTORY "/" + variant + "/" LIBRARY_FILE;
}

const platform::SharedLibrary& library(const std::string& variant) {
    static std::mutex lock;
    // Never unloaded: the leak checker reports at exit, and needs the libraries' symbols then.
    static auto& libraries = *new std::map<std::string, platform::SharedLibrary>;
    const std::lock_guard guard(lock);
    // Only the first use of a variant loads it. References to map elements stay valid when others
    // are added, so callers can keep them without the lock. A failed load stays in the map too,
    // and throws again at each call.
    const auto& loaded = libraries.try_emplace(variant, libraryPath(variant).c_str()).first->second;
    if (!loaded.isLoaded()) throw std::runtime_error("cannot load " + libraryPath(variant));
    return loaded;
}

Outcome capture(const std::function<int()>& call) {
    // Google Test allows one capture of a stream at a time, so calls of this function must not
    // nest or overlap.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int result = call();
    const std::string err = testing::internal::GetCapturedStderr();
    return {result, withPlainLineEnds(testing::internal::GetCapturedStdout()),
            withPlainLineEnds(err)};
}

Outcome runFile(const std::string& path, const std::string& entry, const std::string& variant) {
    auto* execute = ENTRY_FUNCTION(variant, lineExecute);
    return capture([&] { return execute(path.c_str(), entry.c_str(), nullptr, nullptr); });
}

Outcome run(const Program& program, const std::string& entry) {
    return runFile(program.save("program.ovx"), entry);
}

Program programWith(const Listing& body) {
    Program p;
    p.startUp();
    p.main([&] { body(p); });
    return p;
}

Outcome run(const Listing& body) {
    return run(programWith(body));
}

void expectRun(const Outcome& expected, const Listing& body) {
    EXPECT_EQ(run(body), expected);
}

Outcome launch(const std::string& arguments, const std::string& input,
               const std::string& executable) {
    writeFile("launch.in", input);
    const auto launcher =
        std::filesystem::absolute(BUILD_DIRECTORY "/" + executable + EXECUTABLE_SUFFIX);
    const std::string command = std::filesystem::path(launcher).make_preferred().string() + " " +
                                arguments + " <launch.in >launch.out 2>launch.err";
    const int status = std::system(command.c_str());
    // A POSIX shell's exit status comes back shifted by a byte.
    return {status > 0xFF ? status >> 8 : status, withPlainLineEnds(readFile("launch.out")),
            withPlainLineEnds(readFile("launch.err"))};
}

void showException(Program& p, const Program::Code& body) {
    constexpr Word kCodeType = 999'999;
    constexpr int kHighestCode = 99;
    const Variable code = p.global();
    const Variable matches = p.global();
    p.tryCatch(body, [&] {
        // A program can only compare its exception with constants, so it tries each in turn.
        const std::string found = p.newLabel();
        for (int candidate = 0; candidate <= kHighestCode; ++candidate) {
            // The candidate is stored before its test, so that a jump leaves the matching code
            // here. Code 2 fails the tests for 0 and 1 and jumps at the third.
            p.set(code, candidate);
            p(DefineEnum, kCodeType, 0, 1, candidate);
            p(MatchException, matches, 0, 0, kCodeType);
            p(JumpIfTrue, matches, found);
        }
        // Reached only when none of the 100 tests matched.
        p.set(code, -1);
        p.label(found);
        p.print("!");
        p.show(code);
    });
}

// A file that is missing or empty gives an empty string, without an error.
std::string readFile(const std::string& path) {
    std::ostringstream content;
    content << std::ifstream(path, std::ios::binary).rdbuf();
    return content.str();
}

void writeFile(const std::string& path, std::string_view content) {
    std::ofstream(path, std::ios::binary) << content;
}

} // namespace orvo::listing

int main(int count, char** arguments) {
    namespace fs = std::filesystem;
    testing::InitGoogleMock(&count, arguments);
    const fs::path directory = fs::path(BUILD_DIRECTORY "/scratch") / fs::path(arguments[0]).stem();
    // What an earlier run left is deleted at the start, not at the end, so the files of the last
    // run can still be looked at. Two runs of one executable share the directory and must not
    // overlap.
    fs::remove_all(directory);
    fs::create_directories(directory);
    fs::current_path(directory);
    return RUN_ALL_TESTS();
}

/*
 * Carries requests to the development environment through shared words and buffers, and brings its
 * answers back. A stop, a text or an input request is one handshake: wait for the ready word,
 * write the code, clear ready, raise the request and wait again for the answer. Locations and the
 * two status values are written directly, without waiting.
 */
#include "devsupport/ide_link.h"

#include "core/number_text.h"
#include "core/string.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace orvo {
namespace {

constexpr std::chrono::microseconds kFirstPause{50};
constexpr std::chrono::microseconds kLongestPause = std::chrono::milliseconds(100);

/// Copies as much of `text` as fits in front of a NUL, and returns how much that was.
std::size_t fill(char* buffer, std::size_t size, std::string_view text) {
    // One byte is held back for the NUL, so `size` must be at least 1.
    const std::size_t length = text.copy(buffer, size - 1);
    buffer[length] = '\0';
    return length;
}

std::string outputText(const Byte* variable, TypeCode type) {
    if (type == TypeCode::String) {
        const String& text = *load<String*>(variable);
        return text.length() != 0 ? text.cText() : " ";
    }
    // A one-byte number goes out as a character: 65 is sent as "A", not as "65".
    return numberSize(type) == 1 ? std::string(1, load<char>(variable))
                                 : numberText(variable, type);
}

void storeInput(const char* answer, Address variable, TypeCode type) {
    if (type == TypeCode::String) *load<String*>(variable) = answer;
    visitNumber(type, [&]<class T>(T) {
        if constexpr (std::floating_point<T>) {
            parseNumber(answer, variable, type);
        } else if constexpr (sizeof(T) == 1) {
            // An empty answer stores a NUL.
            store(variable, answer[0]);
        } else {
            // Reading ends at the first character that is no digit: "12abc" stores 12, and "abc"
            // stores 0.
            store(variable, static_cast<T>(std::strtoll(answer, nullptr, 10)));
        }
    });
}

} // namespace

IdeLink::IdeLink(const Shared& shared) : shared_(shared) {
    resetText();
}

IdeCommand IdeLink::waitCommand(StopReason reason) {
    return static_cast<IdeCommand>(handshake(static_cast<std::int32_t>(reason)));
}

void IdeLink::sendText(std::string_view text) {
    // The test comes last, so that an empty text still makes one request.
    do {
        text.remove_prefix(fill(shared_.text, ORVO_TEXT_BUFFER_SIZE, text));
        handshake(ORVO_REQUEST_TEXT);
        resetText();
    } while (!text.empty());
}

void IdeLink::consoleTransfer(Address variable, Transfer transfer) {
    if (transfer.isOutput()) return sendText(outputText(variable, transfer.type()));
    // Old text must be gone before the request, or it could be taken for the answer.
    resetText();
    handshake(ORVO_REQUEST_INPUT);
    storeInput(shared_.text, variable, transfer.type());
    resetText();
}

void IdeLink::reportLocation(std::string_view file, Word line) {
    fill(shared_.fileName, ORVO_FILE_NAME_SIZE, file);
    // Stored after the name, so that whoever loads the new line atomically finds its file name in
    // place.
    std::atomic_ref(*shared_.line).store(line);
}

void IdeLink::setStatusRunning() {
    std::atomic_ref(*shared_.command).store(ORVO_STATUS_RUNNING);
}

void IdeLink::setStatusValueSet() {
    std::atomic_ref(*shared_.command).store(ORVO_STATUS_VALUE_SET);
}

bool IdeLink::stopRequested() {
    // The flag keeps the request, because the next handshake overwrites the word.
    if (std::atomic_ref(*shared_.ready).load() == ORVO_READY_TO_END) stopRequested_ = true;
    return stopRequested_;
}

std::int32_t IdeLink::handshake(std::int32_t code) {
    waitUntilReady();
    std::atomic_ref(*shared_.command).store(code);
    // A stop may be requested at any moment, and clearing the word must not lose it.
    if (std::atomic_ref(*shared_.ready).exchange(0) == ORVO_READY_TO_END) stopRequested_ = true;
    // Raised only after ready is cleared; the other way round, a quick answer could be wiped out
    // and the wait below would not end.
    std::atomic_ref(*shared_.request).store(1);
    waitUntilReady();
    return std::atomic_ref(*shared_.command).load();
}

/// Text is taken at once and a stop may last for hours, so the pauses grow.
void IdeLink::waitUntilReady() const {
    // Each pause is a quarter longer than the last, in whole microseconds: 50, 62, 77 and so on up
    // to 100 milliseconds.
    for (auto pause = kFirstPause; std::atomic_ref(*shared_.ready).load() == 0;
         pause = std::min(pause + pause / 4, kLongestPause)) {
        std::this_thread::sleep_for(pause);
    }
}

void IdeLink::resetText() {
    shared_.text[0] = shared_.text[1] = '\0';
}

} // namespace orvo

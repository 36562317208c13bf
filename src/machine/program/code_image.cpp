#include "machine/program/code_image.h"

#include <fstream>

namespace orvo {

RunResult CodeImage::readFile(const char* path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return RunResult::CannotOpen;

    const std::streamoff length = file.seekg(0, std::ios::end).tellg();
    if (length < 1) return RunResult::CannotRead;
    OwnedBlock buffer(allocateBlock(paddedSize(length)));
    if (!buffer || !file.seekg(0).read(asText(buffer.get()), static_cast<std::streamsize>(length)))
        return RunResult::CannotRead;

    attach(std::move(buffer), static_cast<Word>(length));
    return RunResult::Ok;
}

void CodeImage::attach(OwnedBlock buffer, Word length) {
    *this = {};
    buffer_ = std::move(buffer);
    base_ = buffer_.get();
    length_ = size_ = length;
}

void CodeImage::attachReceived(OwnedBlock buffer, Word length) {
    attach(std::move(buffer), length);
    size_ = static_cast<Word>(paddedSize(length));
}

std::string CodeImage::readEscapedText() {
    std::string text;
    for (char next = read<char>(); next != '\0' && next != '\n'; next = read<char>()) {
        if (next == '\\') {
            next = read<char>();
            next = next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next;
        }
        text += next;
    }
    return text;
}

std::string CodeImage::readUpTo(char end) {
    std::string text;
    for (char next = read<char>(); next != end; next = read<char>())
        text += next;
    return text;
}

} // namespace orvo

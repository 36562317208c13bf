#include "net/remote_call_format.h"

#include "net/conversation.h"
#include "net/text_scanner.h"

namespace orvo {
namespace {

constexpr std::size_t kLongestItem = kLineCapacity - 1;
/// Zero cannot be negated, so this stands for an enumeration value at the very start.
constexpr ItemOffset kEnumAtZero = -32000;

std::string_view takeWord(TextScanner& text) {
    return text.takeWhile(
        [](char each) { return (each >= 'A' && each <= 'Z') || (each >= 'a' && each <= 'z'); });
}

std::int64_t takeNumber(TextScanner& text) {
    text.skipBlanks();
    return text.number();
}

bool holdsPointer(std::span<const Byte> block, std::int64_t offset) {
    return offset >= 0 && offset + kWordSize <= block.size();
}

std::optional<Item> formatItem(std::span<const Byte> block, ItemOffset encoded) {
    const int offset = encoded == kEnumAtZero ? 0 : std::abs(encoded);
    if (!holdsPointer(block, offset) || !load<void*>(&block[offset])) return std::nullopt;

    std::string data = std::to_string(offset) + "  ";
    if (encoded >= 0) {
        const std::string_view text = load<const String*>(&block[offset])->bytes();
        data.append(std::to_string(text.size())).append(" ").append(text);
    } else {
        const auto value = load<EnumValue>(load<Address>(&block[offset]));
        data += std::to_string(static_cast<std::int32_t>(value.first)) + "  " +
                std::to_string(value.second) + '\n';
    }
    if (data.size() > kLongestItem) return std::nullopt;
    return Item{(encoded >= 0 ? "String  " : "Enum  ") + std::to_string(data.size()) + '\n', data};
}

} // namespace

Word blockSize(std::int32_t signedSize) {
    return static_cast<Word>(std::abs(std::int64_t{signedSize}));
}

std::uint64_t Command::totalSize() const {
    std::uint64_t total = 0;
    for (const std::int32_t size : sizes)
        total += blockSize(size);
    return total;
}

Word Command::resultSize() const {
    return !sizes.empty() && sizes.back() < 0 ? blockSize(sizes.back()) : 0;
}

std::string formatCommand(const Command& command) {
    std::string line =
        (command.kind == Command::Kind::Entire ? "Entire " : "Entry ") + command.entry;
    line += command.sizes.empty() ? " 0" : "  " + std::to_string(command.sizes.size());
    for (const std::int32_t size : command.sizes)
        line += "  " + std::to_string(size);
    return line + '\n';
}

Command parseCommand(std::string_view line) {
    using enum Command::Kind;
    constexpr std::int32_t kLargest = std::numeric_limits<std::int32_t>::max();
    TextScanner text(line);
    Command command;
    const std::string_view word = takeWord(text);
    command.kind = word == "Entry"    ? Entry
                   : word == "Entire" ? Entire
                   : word == "End"    ? End
                                      : Unknown;
    if (command.kind == End || command.kind == Unknown) return command;

    text.skipBlanks();
    command.entry =
        text.takeWhile([](char each) { return each != ' ' && (each < '\t' || each > '\r'); });
    text.skipBlanks();
    text.require(!text.skip('-'));
    for (Word left = text.digits(); left != 0 && text.isGood(); --left) {
        const std::int64_t size = takeNumber(text);
        text.require(size <= kLargest && (size >= 0 || left == 1));
        command.sizes.push_back(static_cast<std::int32_t>(size));
    }
    if (!text.isGood() || command.totalSize() > kLargest) command.kind = BadSizes;
    return command;
}

std::optional<std::vector<Item>> formatItems(std::span<const Byte> block,
                                             std::span<const ItemOffset> offsets) {
    std::vector<Item> items;
    for (const ItemOffset offset : offsets) {
        auto item = formatItem(block, offset);
        if (!item) return std::nullopt;
        items.push_back(std::move(*item));
    }
    return items;
}

ItemHeader parseItemHeader(std::string_view line) {
    using Kind = ItemHeader::Kind;
    TextScanner text(line);
    ItemHeader header;
    const std::string_view word = takeWord(text);
    header.kind = word == "String" ? Kind::String
                  : word == "Enum" ? Kind::Enum
                  : word == "Done" ? Kind::Done
                                   : Kind::Unknown;
    const std::int64_t length = takeNumber(text);
    if (text.isGood() && length >= 0 && length <= kLongestItem)
        header.dataLength = static_cast<Word>(length);
    return header;
}

bool ReceivedItems::add(ItemHeader::Kind kind, std::string_view data, std::span<Byte> block) {
    TextScanner text(data);
    const std::int64_t offset = takeNumber(text);
    text.require(holdsPointer(block, offset));
    const auto first = static_cast<Word>(takeNumber(text));

    const void* object = nullptr;
    if (kind == ItemHeader::Kind::String) {
        if (first != 0) text.take(1);
        const std::string_view characters = text.take(first);
        if (!text.isGood()) return false;
        object = strings_.emplace_back(std::make_unique<String>(first, characters.data())).get();
    } else {
        const EnumValue value{first, static_cast<Word>(takeNumber(text))};
        if (!text.isGood()) return false;
        object = enums_.emplace_back(std::make_unique<EnumValue>(value)).get();
    }
    store(&block[static_cast<Word>(offset)], object);
    return true;
}

} // namespace orvo

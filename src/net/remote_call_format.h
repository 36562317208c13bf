// The texts of a remote call: its command line, and the items that stand for the strings and
// enumeration values that its blocks point to.
#pragma once

#include "core/block.h"
#include "core/string.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orvo {

struct Command {
    enum class Kind { Entry, Entire, End, Unknown, BadSizes };

    Kind kind = Kind::Unknown;
    std::string entry;
    /// The last is negative when that block is to come back with the result.
    std::vector<std::int32_t> sizes;

    /// The size of all blocks, laid end to end.
    std::uint64_t totalSize() const;
    /// 0 when nothing comes back.
    Word resultSize() const;
};

Word blockSize(std::int32_t signedSize);

/// For Entry and Entire; with its line feed.
std::string formatCommand(const Command& command);
Command parseCommand(std::string_view line);

/// Where a block points to a string; or, negated, to an enumeration value.
using ItemOffset = std::int16_t;

struct Item {
    std::string header;
    std::string data;
};

/// Nothing when an offset lies outside the block, a pointer is null or an item is too long.
std::optional<std::vector<Item>> formatItems(std::span<const Byte> block,
                                             std::span<const ItemOffset> offsets);

struct ItemHeader {
    enum class Kind { String, Enum, Done, Unknown };

    Kind kind = Kind::Unknown;
    /// Nothing when it is missing, or more than an item may have.
    std::optional<Word> dataLength;
};

ItemHeader parseItemHeader(std::string_view line);

/// Owns the objects made from a peer's items.
class ReceivedItems {
public:
    /// Makes the object and points the block at it. False when the data is malformed.
    bool add(ItemHeader::Kind kind, std::string_view data, std::span<Byte> block);

private:
    std::vector<std::unique_ptr<String>> strings_;
    std::vector<std::unique_ptr<EnumValue>> enums_;
};

} // namespace orvo

/*
 * Pins down the edge cases of the core containers and of number formatting: positions outside a
 * text, arguments that alias their target, duplicates, missing entries and rounding. Each test
 * builds its own objects, so the tests share no state and need no order. The sequence tests copy
 * what the iterators visit into a vector, which checks the order of the walk as well as the items.
 */
#include "core/hash_table.h"
#include "core/number_text.h"
#include "core/row_table.h"
#include "core/stack.h"
#include "core/string.h"

#include <gmock/gmock.h>

namespace orvo {
namespace {

using testing::ElementsAre;

template <class Container>
std::vector<int> itemsOf(const Container& container) {
    return {container.begin(), container.end()};
}

TEST(String, SubstringTakesPiecesFromEitherEnd) {
    constexpr int kLeast = std::numeric_limits<int>::min();
    constexpr int kMost = std::numeric_limits<int>::max();
    const std::tuple<int, int, std::string> cases[] = {
        {1, 2, "ab"},  {2, 0, "bcde"},   {3, -2, "bc"},      {4, 5, "de"},
        {2, -5, "ab"}, {1, -3, "a"},     {0, 0, "abcde"},    {0, 2, "de"},
        {0, -2, "de"}, {4, 0, "de"},     {5, 0, "abcde"},    {5, 2, "de"},
        {9, 1, "e"},   {-1, 3, "stays"}, {3, kLeast, "abc"}, {3, kMost, "cde"}};
    // Positions count from 1, and a negative count reaches backwards: 3 and -2 give "bc". Position
    // 0, or one at or past the end, means the last character, and from there a positive count
    // reaches backwards too: 5 and 2 give "de". Count 0 takes all there is in that direction. A
    // negative position leaves the target alone, which its first content shows.
    for (const auto& [position, count, expected] : cases) {
        String piece("stays");
        String("abcde").substring(piece, position, count);
        EXPECT_EQ(piece.bytes(), expected) << position << ", " << count;
    }
}

TEST(String, TakesItsOwnText) {
    String text("abc");
    text += text;
    // The argument points into the very buffer that has to grow: "abcabc" from offset 4 is "bc".
    text += text.text() + 4;
    EXPECT_EQ(text.bytes(), "abcabcbc");
    text = text.text() + 3;
    // Source and target are one object holding "abcbc", so the piece must survive its own
    // overwriting.
    text.substring(text, 2, 3);
    EXPECT_EQ(text.bytes(), "bcb");
    text = "";
    EXPECT_EQ(text.text(), nullptr);
}

TEST(String, CopiesStopAtAnEmbeddedNul) {
    String text(5, "ab\0cd");
    EXPECT_EQ(text.length(), 5U);
    // The constructor with a length keeps all five bytes, but a copy reads up to the first NUL.
    EXPECT_EQ(String(text).length(), 2U);
    text += "!";
    EXPECT_EQ(text.bytes(), "ab!");
    const String nothing(2, "\0x");
    EXPECT_EQ(String(nothing).text(), nullptr);
}

TEST(List, KeepsItsRingThroughEveryChange) {
    List<int> list;
    list.append(2);
    list.insertHead(1);
    list.append(3);
    list.append(2);
    // Only the first match goes: 1 2 3 2 becomes 1 3 2.
    EXPECT_TRUE(list.remove(2));
    EXPECT_THAT(itemsOf(list), ElementsAre(1, 3, 2));
    EXPECT_TRUE(list.remove(2));
    EXPECT_FALSE(list.remove(2));
    // The second removal took the tail itself, so the end of the list must have moved back to 3.
    EXPECT_EQ(list.last(), 3);

    List<int> copy = list;
    // Splicing moves the items: 1 3 takes over another 1 3, and the source is left empty.
    list.splice(copy);
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_EQ(list.removeHead(), 1);
    EXPECT_THAT(itemsOf(list), ElementsAre(3, 1, 3));
    EXPECT_EQ(list.count(), 3U);
}

TEST(List, StacksAndQueuesAreWalkedFromWhereTheyPop) {
    Stack<int> stack;
    Queue<int> queue;
    for (const int value : {1, 2, 3}) {
        stack.push(value);
        queue.push(value);
    }
    // Walks a copy, because copying by pushing the items in walking order would reverse them.
    EXPECT_THAT(itemsOf(Stack<int>(stack)), ElementsAre(3, 2, 1));
    EXPECT_THAT(itemsOf(queue), ElementsAre(1, 2, 3));
}

TEST(HashTable, ALaterEntryHidesAnEarlierOne) {
    struct Entry {
        String name;
        int value = 0;

        bool operator==(const Entry&) const = default;
    };
    HashTable<Entry> table;
    table.insert({String("x"), 1});
    table.insert({String("x"), 2});
    EXPECT_EQ(table.find("x")->value, 2);
    // Takes away the newest match only, which uncovers the entry with 1.
    table.remove("x");
    EXPECT_EQ(table.find("x")->value, 1);
    EXPECT_EQ(table.find("y"), nullptr);
}

TEST(RowTable, RowsComeInAnyOrderAndMayBeReplaced) {
    RowTable table;
    table.addRow(0xFFFFFFF0, 0, std::array{10, 20});
    table.addRow(2, 0xFFFFFFF0, std::array{30});
    // The second argument names a row whose items come first. Row 2 took over 10 20 and added 30,
    // and now it extends itself to 10 20 30 40. Row 77 does not exist, so row 1 holds just 50.
    table.addRow(2, 2, std::array{40});
    table.addRow(1, 77, std::array{50});
    EXPECT_EQ(table.at(2, 0), 10);
    EXPECT_EQ(table.at(2, 3), 40);
    EXPECT_EQ(table.at(1, 0), 50);
    EXPECT_EQ(table.at(2, 4), std::numeric_limits<int>::max());
    EXPECT_EQ(table.at(2, -1), std::numeric_limits<int>::min());
    EXPECT_EQ(table.valueAt(500, 0), 0);
}

TEST(NumberText, FloatingPointHasSevenDigits) {
    const std::pair<double, std::string> cases[] = {{5, "5."},
                                                    {0.5, "0.5"},
                                                    {0, "0."},
                                                    {-2.25, "-2.25"},
                                                    {1234567, "1234567"},
                                                    {1000000, "1000000"},
                                                    {0.05, "5.e-002"},
                                                    {12345678, "1.234568e+007"},
                                                    {9999999.6, "1.e+007"},
                                                    {0.099999999, "0.1"},
                                                    {1.0 / 3, "0.3333333"},
                                                    {-1e300, "-1.e+300"}};
    // Rounding comes before the choice of form: 9999999.6 becomes ten million, which needs an
    // eighth digit and so an exponent, while 0.099999999 becomes 0.1 and stays plain.
    for (const auto& [value, text] : cases)
        EXPECT_EQ(floatingText(value), text);
}

} // namespace
} // namespace orvo

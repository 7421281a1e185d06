/*
 * Tests the string list: range-checked access, line text joined with CR LF and split back, copying
 * of lines with their attached integers, and sorting by a caller's comparison.
 */
#include "Strings.h"
#include "Exception.h"

#include <gtest/gtest.h>

#include <random>

TEST(StringList, IndexOutsideTheListFailsWithTheIndex) {
    TStringList list;
    list.Add("a");
    // For a list of one item, 1 is just past the end; -1 and 7 check both sides.
    for (int index : {-1, 1, 7}) {
        try {
            list.Get(index);
            FAIL() << index;
        } catch (const EStringListError& error) {
            EXPECT_EQ(error.Message(), "List index out of bounds (" + std::to_string(index) + ")");
        }
    }
    EXPECT_THROW(list.GetObject(1), EStringListError);
}

TEST(StringList, TextEndsEveryLineWithCrLfAndSetTextSplitsBack) {
    TStringList list;
    EXPECT_EQ(list.Text(), "");
    list.Add("ab");
    list.Add("");
    list.Add("\xD1");
    // The empty line still gets its own CR LF, so every line is ended rather than separated.
    EXPECT_EQ(list.Text(), "ab\r\n\r\n\xD1\r\n");

    TStringList back;
    back.SetText("ab\r\n\r\n\xD1\r\n");
    EXPECT_EQ(back.Text(), list.Text());
    // A lone LF and a lone CR also end lines, and the last line needs no ending at all.
    back.SetText("x\ny\rz");
    ASSERT_EQ(back.Count(), 3);
    EXPECT_EQ(back[2], "z");
}

TEST(StringList, AssignCopiesLinesAndObjects) {
    TStringList source;
    source.AddObject("x", 42);
    source.AddObject("y", -3);
    TStringList target;
    target.Add("old");
    // Assign replaces the old line instead of appending, so only the two copied lines remain.
    target.Assign(source);
    ASSERT_EQ(target.Count(), 2);
    EXPECT_EQ(target[1], "y");
    EXPECT_EQ(target.GetObject(0), 42);
    EXPECT_EQ(target.GetObject(1), -3);
}

namespace {

// Returns a negative value when item a's integer is smaller, so smaller integers sort first.
int ByObject(TStringList& list, int a, int b) {
    return static_cast<int>(list.GetObject(a) - list.GetObject(b));
}

} // namespace

TEST(StringList, CustomSortOrdersByTheComparison) {
    std::mt19937 random(7);
    for (int size : {0, 1, 2, 3, 10, 223, 1000}) {
        TStringList list;
        for (int i = 0; i < size; ++i) {
            // Fifty keys spread over up to 1000 items force many duplicates.
            const int value = static_cast<int>(random() % 50); // many equal keys
            list.AddObject(std::to_string(value), value);
        }
        list.CustomSort(ByObject);
        ASSERT_EQ(list.Count(), size);
        for (int i = 1; i < size; ++i)
            ASSERT_LE(list.GetObject(i - 1), list.GetObject(i)) << "size " << size;
        // Each line still matches its integer, so lines and objects move together when sorted.
        for (int i = 0; i < size; ++i)
            ASSERT_EQ(list[i], std::to_string(list.GetObject(i)));
    }
}

TEST(StringList, CustomSortLeavesShortListsUncompared) {
    int calls = 0;
    TStringList list;
    list.Add("only");
    // The comparison counts its calls; a list of one item must be sorted without any.
    list.CustomSort([&](TStringList&, int, int) { return ++calls; });
    EXPECT_EQ(calls, 0);
}

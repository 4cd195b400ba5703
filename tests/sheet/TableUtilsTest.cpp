#include "sheet/TableUtils.h"
#include "sheet/Cp932.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <utility>

#include <pthread.h>

using namespace sp;

namespace {

// A table of a heading row and one row per name; column 0 the name, column 1 the key.
TextTable namedRows(const std::vector<std::string>& names, const std::vector<std::string>& keys = {})
{
    TextTable t;
    t.setSize(2, static_cast<int>(names.size()) + 1);
    t.setCell(0, 0, "head");
    for (std::size_t i = 0; i < names.size(); ++i) {
        t.setCell(0, static_cast<int>(i) + 1, names[i]);
        if (i < keys.size())
            t.setCell(1, static_cast<int>(i) + 1, keys[i]);
    }
    t.setFixedRows(1);
    return t;
}

std::vector<std::string> names(const TextTable& t)
{
    std::vector<std::string> out;
    for (int r = 1; r < t.rowCount(); ++r)
        out.emplace_back(t.cell(0, r));
    return out;
}

// Runs work on a thread of its own whose stack holds the given bytes.
void runOnStack(std::size_t bytes, const std::function<void()>& work)
{
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, bytes), 0);
    pthread_t thread;
    const auto start = [](void* w) -> void* {
        (*static_cast<const std::function<void()>*>(w))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, start, const_cast<std::function<void()>*>(&work)), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

// The quicksort's order of positions 0 to n - 1 by key, step by step as the procedure reads
// (Sort(L, J) kept on a list of ranges still to sort rather than the call stack).
std::vector<int> quicksortOrder(std::vector<std::int64_t> keys)
{
    std::vector<int> at(keys.size());
    for (std::size_t i = 0; i < at.size(); ++i)
        at[i] = static_cast<int>(i);
    std::vector<std::pair<int, int>> pending;
    if (keys.size() >= 2)
        pending.emplace_back(0, static_cast<int>(keys.size()) - 1);
    while (!pending.empty()) {
        auto [L, R] = pending.back();
        pending.pop_back();
        for (;;) {
            int I = L;
            int J = R;
            const std::int64_t P = keys[static_cast<std::size_t>((L + R) / 2)];
            do {
                while (keys[static_cast<std::size_t>(I)] < P)
                    ++I;
                while (keys[static_cast<std::size_t>(J)] > P)
                    --J;
                if (I <= J) {
                    std::swap(keys[static_cast<std::size_t>(I)], keys[static_cast<std::size_t>(J)]);
                    std::swap(at[static_cast<std::size_t>(I)], at[static_cast<std::size_t>(J)]);
                    ++I;
                    --J;
                }
            } while (I <= J);
            if (L < J)
                pending.emplace_back(L, J);
            L = I;
            if (I >= R)
                break;
        }
    }
    return at;
}

// Keys 0, 1, ... up to the middle and down again.
std::vector<std::int64_t> organPipeKeys(int n)
{
    std::vector<std::int64_t> keys(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        keys[static_cast<std::size_t>(i)] = i < n / 2 ? i : n - 1 - i;
    return keys;
}

// Keys that put the largest key of each range the sort meets in its middle, so that each
// partition splits off one entry.
std::vector<std::int64_t> middleLargestKeys(int n)
{
    std::vector<std::int64_t> keys(static_cast<std::size_t>(n));
    // Built backwards: slot[p] is the entry that sits at position p when the range 0..m-1 is
    // partitioned; its middle gets the largest key m - 1, which the exchange moves to m - 1.
    std::vector<int> slot(keys.size());
    for (std::size_t p = 0; p < slot.size(); ++p)
        slot[p] = static_cast<int>(p);
    for (int m = n; m >= 1; --m) {
        const auto mid = static_cast<std::size_t>((m - 1) / 2);
        keys[static_cast<std::size_t>(slot[mid])] = m - 1;
        std::swap(slot[mid], slot[static_cast<std::size_t>(m) - 1]);
    }
    return keys;
}

// A heading row and one row per key: column 0 the row's first position, column 1 the key.
TextTable keyedRows(const std::vector<std::int64_t>& keys)
{
    TextTable t;
    t.setSize(2, static_cast<int>(keys.size()) + 1);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        t.setCell(0, static_cast<int>(i) + 1, std::to_string(i));
        t.setCell(1, static_cast<int>(i) + 1, std::to_string(keys[i]));
    }
    t.setFixedRows(1);
    return t;
}

std::vector<int> firstPositions(const TextTable& t)
{
    std::vector<int> out;
    for (int r = 1; r < t.rowCount(); ++r)
        out.push_back(std::stoi(std::string(t.cell(0, r))));
    return out;
}

} // namespace

TEST(SortRows, OrderOfTheQuicksort)
{
    struct Case {
        std::vector<std::string> keys;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{"5", "5"}, {"B", "A"}},
        {{"3", "1", "3", "2"}, {"B", "D", "C", "A"}},
        {{"7", "7", "7", "7"}, {"C", "D", "A", "B"}},
        {{"7", "7", "7"}, {"C", "B", "A"}},
        {{"1", "2", "2", "3"}, {"A", "C", "B", "D"}},
        {{"10", "9", "-20", "3"}, {"C", "D", "B", "A"}},
        {{"1799999001", "-99599980", "0"}, {"B", "C", "A"}},
        {{"4"}, {"A"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> rowNames;
        for (std::size_t i = 0; i < c.keys.size(); ++i)
            rowNames.push_back(std::string(1, char('A' + i)));
        TextTable t = namedRows(rowNames, c.keys);
        SortRows(t, 1);
        EXPECT_EQ(names(t), c.expected);
        EXPECT_EQ(t.cell(0, 0), "head");
    }
}

// Key orders that make one part of every partition hold all but one or two entries: the sort
// still fits a small stack (the nesting that follows the larger part needed thousands of
// levels) and gives the quicksort's order.
TEST(SortRows, DeepKeyOrdersFitASmallStack)
{
    constexpr int kRows = 12000;
    const std::vector<std::int64_t> orders[] = {organPipeKeys(kRows), middleLargestKeys(kRows)};
    for (const auto& keys : orders) {
        TextTable t = keyedRows(keys);
        std::vector<std::int64_t> sorted;
        runOnStack(128 * 1024, [&] { sorted = SortRowsByKey(t, 1); });
        EXPECT_EQ(firstPositions(t), quicksortOrder(keys));
        EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
        EXPECT_EQ(sorted.size(), keys.size());
    }
}

// Many equal keys in random orders come out in the quicksort's order of ties.
TEST(SortRows, TiesInTheQuicksortsOrder)
{
    std::mt19937 rng(7);
    for (const int rows : {2, 3, 5, 17, 100, 3000}) {
        for (const int distinct : {1, 3, 40}) {
            std::vector<std::int64_t> keys(static_cast<std::size_t>(rows));
            for (auto& k : keys)
                k = static_cast<std::int64_t>(rng() % static_cast<unsigned>(distinct)) - 1;
            TextTable t = keyedRows(keys);
            SortRows(t, 1);
            EXPECT_EQ(firstPositions(t), quicksortOrder(keys)) << rows << " rows, " << distinct << " keys";
        }
    }
}

TEST(FitColWidth, WidestTextPlusOneUnit)
{
    TextTable t = namedRows({"", ""});
    t.setCharWidth(7);
    FitColWidth(t, 1); // all empty
    EXPECT_EQ(t.colWidth(1), 7);
    t.setCell(0, 0, sjis(" 　氏　名　")); // heading longest: 11 bytes
    t.setCell(0, 1, "abc");
    t.setColWidth(0, 500);
    FitColWidth(t, 0);
    EXPECT_EQ(t.colWidth(0), 12 * 7);
}

// All columns at once fit as each column alone does, also past 16 columns and with rows
// reordered (the index no longer in row order).
TEST(FitColWidth, AllColumnsAsEachAlone)
{
    for (const int cols : {1, 7, 10, 16, 17, 40}) {
        TextTable t;
        t.setSize(cols, 30);
        for (int r = 0; r < 30; ++r)
            for (int c = 0; c < cols; ++c)
                if ((r * 7 + c * 3) % 5 != 0)
                    t.setCell(c, r, std::string(static_cast<std::size_t>((r * 13 + c * 5) % 23), 'x'));
        t.moveRow(3, 25);
        TextTable each = t;
        FitColWidths(t);
        for (int c = 0; c < cols; ++c) {
            FitColWidth(each, c);
            EXPECT_EQ(t.colWidth(c), each.colWidth(c)) << cols << " columns, column " << c;
        }
    }
}

TEST(InsRows, InsertsEmptyRowsAndMovesTheRestDown)
{
    TextTable t = namedRows({"A", "B", "C"});
    ASSERT_TRUE(InsRows(t, 2, 3));
    EXPECT_EQ(names(t), (std::vector<std::string>{"A", "", "", "", "B", "C"}));
    EXPECT_EQ(competitorCountText(t.rowCount()), sjis("競技者数： 6人"));

    TextTable end = namedRows({"A", "B"});
    ASSERT_TRUE(InsRows(end, end.rowCount(), 2));
    EXPECT_EQ(names(end), (std::vector<std::string>{"A", "B", "", ""}));

    for (int n : {0, -1}) {
        TextTable same = namedRows({"A"});
        EXPECT_FALSE(InsRows(same, 1, n));
        EXPECT_EQ(same.rowCount(), 2);
    }
    TextTable negative = namedRows({"A"});
    EXPECT_FALSE(InsRows(negative, -1, 1));
}

TEST(DelRows, Rules)
{
    struct Case {
        std::vector<std::string> rows;
        int f, l;
        bool acted;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{"A"}, 1, 1, true, {""}},                 // only competitor row: emptied, kept
        {{"A", "B", "C", "D"}, 3, 1, true, {"D"}}, // swapped range
        {{"A", "B", "C"}, 0, 1, true, {"B", "C"}}, // heading never deleted
        {{"A", "B"}, 5, 7, false, {"A", "B"}},     // beyond the last row
        {{"A", "B", "C"}, 1, 3, true, {""}},       // all rows: one empty row stays
        {{"A", "B", "C"}, 2, 9, true, {"A"}},      // clamped to the last row
        {{"A", "B", "C"}, 2, 2, true, {"A", "C"}},
    };
    for (const Case& c : cases) {
        TextTable t = namedRows(c.rows);
        EXPECT_EQ(DelRows(t, c.f, c.l), c.acted);
        EXPECT_EQ(names(t), c.expected);
        EXPECT_EQ(t.cell(0, 0), "head");
    }
}

TEST(DelCols, LastColumnOnly)
{
    TextTable t;
    t.setSize(4, 2);
    for (int c = 0; c < 4; ++c)
        t.setCell(c, 1, std::to_string(c));
    t.setFixedRows(1);
    DelCols(t, 3, 3);
    EXPECT_EQ(t.colCount(), 3);
    EXPECT_EQ(t.rowCopy(1), (Row{"0", "1", "2"}));
    DelCols(t, 0, 2); // all columns: column 0 emptied, kept
    EXPECT_EQ(t.colCount(), 1);
    EXPECT_EQ(t.cell(0, 1), "");
}

TEST(TrimRightBlanks, Cases)
{
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {sjis("山田　"), sjis("山田")},
        {sjis("山田 　 "), sjis("山田")},
        {sjis("　山田"), sjis("　山田")},
        {sjis("　"), ""},
        {" ", ""},
        {"", ""},
        {"a\t", "a\t"},
        {"a\t ", "a"},
        {sjis("山 田"), sjis("山 田")},
        {sjis("ソ "), sjis("ソ")}, // 0x83 0x5C: the trail byte is no blank
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrimRightBlanks(c.in), c.out) << c.in;
}

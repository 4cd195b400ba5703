#include "sheet/TableUtils.h"
#include "sheet/Cp932.h"

#include <gtest/gtest.h>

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

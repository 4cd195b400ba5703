#include "sheet/TableUtils.h"
#include "sheet/TextTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace sp;
using namespace std::string_literals;

namespace {

// The table's texts as a plain grid, the model the storage must match.
struct Model {
    std::vector<Row> rows{Row(1)};
    std::size_t cols = 1;

    void resize(std::size_t c, std::size_t r)
    {
        cols = std::max<std::size_t>(c, 1);
        rows.resize(std::max<std::size_t>(r, 1));
        for (Row& row : rows)
            row.resize(cols);
    }
};

::testing::AssertionResult sameCells(const TextTable& t, const Model& m)
{
    if (t.colCount() != static_cast<int>(m.cols) || t.rowCount() != static_cast<int>(m.rows.size()))
        return ::testing::AssertionFailure() << "size " << t.colCount() << "x" << t.rowCount()
                                             << ", expected " << m.cols << "x" << m.rows.size();
    for (int r = 0; r < t.rowCount(); ++r) {
        const RowView row = t.row(r);
        for (int c = 0; c < t.colCount(); ++c) {
            const std::string& want = m.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            if (t.cell(c, r) != want || row[static_cast<std::size_t>(c)] != want)
                return ::testing::AssertionFailure() << "cell " << c << "," << r << " is '" << t.cell(c, r)
                                                     << "', expected '" << want << "'";
        }
    }
    if (t.rowsCopy() != m.rows)
        return ::testing::AssertionFailure() << "rowsCopy differs";
    return ::testing::AssertionSuccess();
}

std::string randomText(std::mt19937& rng)
{
    // Around the length that still fits in a cell itself, and long ones.
    static const std::size_t lengths[] = {0, 1, 6, 7, 8, 9, 15, 16, 40, 300};
    const std::size_t n = lengths[rng() % std::size(lengths)];
    std::string s(n, '\0');
    for (char& ch : s)
        ch = static_cast<char>(rng() % 256); // zero bytes and lead bytes included
    return s;
}

} // namespace

TEST(TextTableStorage, TextsOfEveryLengthReadBackByteForByte)
{
    const std::string texts[] = {"",
                                 "a",
                                 "1234567",
                                 "12345678",
                                 "\0\0\0\0\0\0\0"s,
                                 "\0\0\0\0\0\0\0\0"s,
                                 "\x80\xFF\x81\x40\x9F\xFC\xE0",
                                 "\x80\xFF\x81\x40\x9F\xFC\xE0\x40",
                                 std::string(70000, 'x'),
                                 std::string(3, '\xFF')};
    TextTable t;
    t.setSize(3, 4);
    for (const std::string& text : texts) {
        t.setCell(1, 2, text);
        EXPECT_EQ(t.cell(1, 2), text) << text.size() << " bytes";
        EXPECT_EQ(t.widestText(1), text.size());
        EXPECT_EQ(t.cell(0, 2), "");
        EXPECT_EQ(t.cell(2, 2), "");
    }
}

TEST(TextTableStorage, ACellWrittenFromTheTableItself)
{
    // The text read may lie in the table's own store, which the write may move; and it may
    // be the very cell written, shorter or longer than before.
    const std::string long1(40, 'L'), long2(25, 'M');
    struct Case {
        const char* what;
        int fromCol, fromRow, toCol, toRow;
    };
    const Case cases[] = {
        {"long text into an empty cell", 0, 0, 1, 1},
        {"long text onto a shorter long one", 0, 0, 0, 1},
        {"shorter long text onto a longer one", 0, 1, 0, 0},
        {"a cell onto itself", 0, 0, 0, 0},
        {"short text onto a long one", 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        TextTable t;
        t.setSize(2, 2);
        t.setCell(0, 0, long1);
        t.setCell(0, 1, long2);
        t.setCell(1, 0, "short");
        const std::string expected(t.cell(c.fromCol, c.fromRow));
        // Fill the store up to its capacity edge again and again, so some writes move it.
        for (int i = 0; i < 200; ++i) {
            t.setCell(c.toCol, c.toRow, t.cell(c.fromCol, c.fromRow));
            ASSERT_EQ(t.cell(c.toCol, c.toRow), expected) << c.what << ", round " << i;
            ASSERT_EQ(t.cell(c.fromCol, c.fromRow), expected) << c.what << ", round " << i;
            t.setCell(1, 1, std::string(static_cast<std::size_t>(8 + i), 'z'));
        }
    }
}

TEST(TextTableStorage, RewritingLongTextsKeepsTheStoreSmall)
{
    // Replaced texts are garbage; the table compacts it away instead of growing for ever.
    TextTable t;
    t.setSize(4, 50);
    std::vector<std::string> last(4 * 50);
    for (int i = 0; i < 20000; ++i) {
        const int c = i % 4, r = (i / 4) % 50;
        last[static_cast<std::size_t>(r * 4 + c)] =
            std::string(100 + i % 47, static_cast<char>('a' + i % 26));
        t.setCell(c, r, last[static_cast<std::size_t>(r * 4 + c)]);
    }
    for (int r = 0; r < 50; ++r)
        for (int c = 0; c < 4; ++c)
            ASSERT_EQ(t.cell(c, r), last[static_cast<std::size_t>(r * 4 + c)]) << c << "," << r;
    const std::size_t live = 4 * 50 * 150;
    EXPECT_LT(t.heldBytes(), 4 * live + 200 * 1024);

    // Rows inserted and deleted over and over leave no growing index either.
    for (int i = 0; i < 20000; ++i) {
        InsRows(t, 3, 2);
        DelRows(t, 3, 4);
    }
    EXPECT_EQ(t.rowCount(), 50);
    EXPECT_LT(t.heldBytes(), 4 * live + 200 * 1024);
}

TEST(TextTableStorage, RandomEditsMatchAPlainGrid)
{
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 rng(seed);
        TextTable t;
        Model m;
        const auto pick = [&](std::size_t n) { return static_cast<int>(rng() % n); };
        for (int step = 0; step < 3000; ++step) {
            const int rows = t.rowCount();
            const int cols = t.colCount();
            std::string what;
            switch (rng() % 13) {
            case 0:
            case 1:
            case 2: {
                const int c = pick(cols), r = pick(rows);
                const std::string text = randomText(rng);
                t.setCell(c, r, text);
                m.rows[r][c] = text;
                what = "setCell";
                break;
            }
            case 3: {
                const int c = pick(cols), r = pick(rows), c2 = pick(cols), r2 = pick(rows);
                m.rows[r][c] = m.rows[r2][c2];
                t.setCell(c, r, t.cell(c2, r2));
                what = "setCell from the table";
                break;
            }
            case 4: {
                const int n = pick(12) + 1;
                t.setRowCount(n);
                m.resize(m.cols, static_cast<std::size_t>(n));
                what = "setRowCount";
                break;
            }
            case 5: {
                const int n = pick(8) + 1;
                t.setColCount(n);
                m.resize(static_cast<std::size_t>(n), m.rows.size());
                what = "setColCount";
                break;
            }
            case 6: {
                const int at = pick(static_cast<std::size_t>(rows) + 1), n = pick(3) + 1;
                InsRows(t, at, n);
                m.rows.insert(m.rows.begin() + at, static_cast<std::size_t>(n), Row(m.cols));
                what = "InsRows";
                break;
            }
            case 7: {
                if (rows < 3)
                    break;
                const int f = pick(static_cast<std::size_t>(rows) - 1);
                const int l = std::min(rows - 2, f + pick(3));
                DelRows(t, f, l);
                m.rows.erase(m.rows.begin() + f, m.rows.begin() + l + 1);
                what = "DelRows";
                break;
            }
            case 8: {
                if (cols < 3)
                    break;
                const int f = pick(static_cast<std::size_t>(cols) - 1);
                const int l = std::min(cols - 2, f + pick(2));
                DelCols(t, f, l);
                for (Row& row : m.rows)
                    row.erase(row.begin() + f, row.begin() + l + 1);
                m.cols -= static_cast<std::size_t>(l - f + 1);
                what = "DelCols";
                break;
            }
            case 9: {
                const int from = pick(rows), to = pick(rows);
                t.moveRow(from, to);
                const Row moved = m.rows[from];
                m.rows.erase(m.rows.begin() + from);
                m.rows.insert(m.rows.begin() + to, moved);
                what = "moveRow";
                break;
            }
            case 10: {
                const int r = pick(rows);
                Row cells;
                for (int c = 0; c < pick(static_cast<std::size_t>(cols) + 2); ++c)
                    cells.push_back(randomText(rng));
                t.setRow(r, cells);
                cells.resize(m.cols);
                m.rows[r] = cells;
                what = "setRow";
                break;
            }
            case 11: {
                // A copy is a table of its own.
                const TextTable copy = t;
                t.setCell(0, 0, std::string(30, 'c'));
                ASSERT_TRUE(sameCells(copy, m)) << "seed " << seed << ", step " << step << ": copy";
                m.rows[0][0] = std::string(30, 'c');
                what = "copy";
                break;
            }
            case 12: {
                // Rows from on in a random order, as a sort leaves them.
                const int from = pick(rows);
                std::vector<int> order;
                for (int r = from; r < rows; ++r)
                    order.push_back(r);
                std::shuffle(order.begin(), order.end(), rng);
                t.beginReset();
                t.reorderRows(from, order);
                t.endReset();
                std::vector<Row> before = m.rows;
                for (std::size_t i = 0; i < order.size(); ++i)
                    m.rows[static_cast<std::size_t>(from) + i] = before[static_cast<std::size_t>(order[i])];
                what = "reorderRows";
                break;
            }
            }
            ASSERT_TRUE(sameCells(t, m)) << "seed " << seed << ", step " << step << ": " << what;
        }
    }
}

TEST(TextTableStorage, LinesOfDifferentLengthsBecomeEvenRows)
{
    struct Case {
        const char* what;
        std::vector<Row> lines;
        std::vector<Row> rows;
    };
    const std::string longText(20, 'q');
    const Case cases[] = {
        {"no line gives one empty cell", {}, {{""}}},
        {"even lines are taken as they are",
         {{"a", longText}, {longText, "b"}},
         {{"a", longText}, {longText, "b"}}},
        {"short lines are padded",
         {{"a"}, {longText, "b", "c"}, {}},
         {{"a", "", ""}, {longText, "b", "c"}, {"", "", ""}}},
        {"empty lines only give one column", {{}, {}}, {{""}, {""}}},
    };
    for (const Case& c : cases) {
        CellLines lines;
        for (const Row& line : c.lines) {
            lines.beginLine();
            for (const std::string& text : line)
                lines.addCell(text);
        }
        EXPECT_EQ(lines.rowsCopy(), c.lines) << c.what;
        TextTable t;
        t.adoptLines(std::move(lines));
        EXPECT_EQ(t.rowsCopy(), c.rows) << c.what;
        EXPECT_EQ(t.colCount(), static_cast<int>(c.rows[0].size())) << c.what;
    }
}

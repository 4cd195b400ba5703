/*
 * Checks that a TextTable gives back exactly the texts put into it, however its byte store is
 * filled, shared or compacted. A plain grid of strings, Model, receives the same edits as the
 * table, and sameCells compares the two after them. randomEdits drives both from a seeded
 * generator, starting from an empty table or from one whose equal long texts share their bytes.
 * The remaining tests take one storage matter at a time: writing a cell from the table's own text,
 * the size of the store after rewriting or deleting, and turning uneven lines into even rows.
 */
#include "SharedCells.h"
#include "sheet/TableUtils.h"
#include "sheet/TextTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace sp;
using namespace std::string_literals;

namespace {

// The table's texts as a plain grid, the model the storage must match.
struct Model {
    // One row with one empty text, the same as a fresh TextTable, so a new Model and a new table
    // start out equal.
    std::vector<Row> rows{Row(1)};
    std::size_t cols = 1;

    // Keeps a minimum of one column and one row, as the table does: resize(0, 0) leaves a single
    // cell. Rows added here start without cells and get their width in the loop, so rows has to be
    // resized before it.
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
    // Sizes are compared first, because the loops below index m.rows by the table's counts and
    // would run past its end if the model were smaller.
    if (t.colCount() != static_cast<int>(m.cols) || t.rowCount() != static_cast<int>(m.rows.size()))
        return ::testing::AssertionFailure() << "size " << t.colCount() << "x" << t.rowCount()
                                             << ", expected " << m.cols << "x" << m.rows.size();
    for (int r = 0; r < t.rowCount(); ++r) {
        // The table is read in three ways, by cell, by row view and by whole copy. A fault in one
        // of them shows even when the others are right.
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

// Takes one number from rng for the length and one for each byte, so the draws that follow depend
// on the text drawn here. An extra draw anywhere changes the rest of a seed's run.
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
    // The s suffix keeps the zero bytes: as plain literals these two texts would end at their
    // first zero and become empty strings. The seven and eight byte pairs lie on both sides of a
    // length step.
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
        // The same cell takes the texts in turn, so each write also replaces the text before it,
        // the 70000 bytes by just three.
        t.setCell(1, 2, text);
        EXPECT_EQ(t.cell(1, 2), text) << text.size() << " bytes";
        // The rest of column 1 stays empty, so its widest text is the one just written, measured
        // in bytes. The neighbours in row 2 must not pick up anything from the write.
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
        // A string of its own, so the expected text does not change with the table's store during
        // the writes below.
        const std::string expected(t.cell(c.fromCol, c.fromRow));
        // Fill the store up to its capacity edge again and again, so some writes move it.
        for (int i = 0; i < 200; ++i) {
            // The argument comes straight from the table with no copy between, which is the
            // situation under test. Afterwards both target and source are read, since moving the
            // store could spoil either.
            t.setCell(c.toCol, c.toRow, t.cell(c.fromCol, c.fromRow));
            ASSERT_EQ(t.cell(c.toCol, c.toRow), expected) << c.what << ", round " << i;
            ASSERT_EQ(t.cell(c.fromCol, c.fromRow), expected) << c.what << ", round " << i;
            // The filler grows from 8 to 207 bytes. In the first case cell (1, 1) is also the
            // target, so from the second round on the long text replaces a filler and not an empty
            // cell.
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
        // Goes through the 200 cells row by row and starts over, so 20000 writes reach each cell
        // 100 times. For i = 205 this gives c = 1 and r = 51 % 50 = 1.
        const int c = i % 4, r = (i / 4) % 50;
        last[static_cast<std::size_t>(r * 4 + c)] =
            std::string(100 + i % 47, static_cast<char>('a' + i % 26));
        t.setCell(c, r, last[static_cast<std::size_t>(r * 4 + c)]);
    }
    for (int r = 0; r < 50; ++r)
        for (int c = 0; c < 4; ++c)
            ASSERT_EQ(t.cell(c, r), last[static_cast<std::size_t>(r * 4 + c)]) << c << "," << r;
    // The texts are 100 to 146 bytes long, so 200 cells of 150 bytes, 30000 in all, is an upper
    // bound for the live ones. The limit is then 120000 + 204800 = 324800 bytes, while the loop
    // wrote about 2.4 million.
    const std::size_t live = 4 * 50 * 150;
    EXPECT_LT(t.heldBytes(), 4 * live + 200 * 1024);

    // Rows inserted and deleted over and over leave no growing index either.
    for (int i = 0; i < 20000; ++i) {
        // Two rows go in before row 3, and rows 3 to 4, last one included, come out again. The
        // count stays at 50 although 40000 rows pass through.
        InsRows(t, 3, 2);
        DelRows(t, 3, 4);
    }
    EXPECT_EQ(t.rowCount(), 50);
    EXPECT_LT(t.heldBytes(), 4 * live + 200 * 1024);
}

// Random edits of t, which holds m's texts, each followed by a comparison with m.
static void randomEdits(TextTable& t, Model& m, std::mt19937& rng, int steps, const std::string& trace)
{
    // Gives 0 to n - 1, so n must not be 0. The table keeps at least one row and one column, which
    // makes its counts valid arguments.
    const auto pick = [&](std::size_t n) { return static_cast<int>(rng() % n); };
    for (int step = 0; step < steps; ++step) {
        // The counts from before the edit. The cases draw their positions from them, also after
        // the table itself has changed size.
        const int rows = t.rowCount();
        const int cols = t.colCount();
        std::string what;
        // Three of the fifteen values lead to a plain setCell, so about a fifth of the steps write
        // fresh text for the other edits to work on.
        switch (rng() % 15) {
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
            // The model is brought up to date from its own cells, so it does not depend on what
            // the table does when source and target are the same cell.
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
            // The position may equal rows, which appends at the end. One to three rows are
            // inserted.
            const int at = pick(static_cast<std::size_t>(rows) + 1), n = pick(3) + 1;
            InsRows(t, at, n);
            m.rows.insert(m.rows.begin() + at, static_cast<std::size_t>(n), Row(m.cols));
            what = "InsRows";
            break;
        }
        case 7: {
            if (rows < 3)
                break;
            // The last row is left out of the range: with 5 rows, f is 0 to 3 and l is at most 3.
            // DelRows counts l as deleted, while erase wants the position after it, hence l + 1
            // below.
            const int f = pick(static_cast<std::size_t>(rows) - 1);
            const int l = std::min(rows - 2, f + pick(3));
            DelRows(t, f, l);
            m.rows.erase(m.rows.begin() + f, m.rows.begin() + l + 1);
            what = "DelRows";
            break;
        }
        case 8: {
            // With too few columns the step does nothing, but the comparison after the switch
            // still runs, with an empty name in its message.
            if (cols < 3)
                break;
            const int f = pick(static_cast<std::size_t>(cols) - 1);
            const int l = std::min(cols - 2, f + pick(2));
            DelCols(t, f, l);
            for (Row& row : m.rows)
                row.erase(row.begin() + f, row.begin() + l + 1);
            // The model keeps its width apart from its rows, so it has to be lowered by hand.
            // Deleting columns 1 to 2 takes off 2. A stale value would give later rows the wrong
            // width.
            m.cols -= static_cast<std::size_t>(l - f + 1);
            what = "DelCols";
            break;
        }
        case 9: {
            const int from = pick(rows), to = pick(rows);
            t.moveRow(from, to);
            // The target is the row's index after the move, so erasing first and then inserting at
            // to gives the same order. Moving 1 to 3 in A B C D leaves A C D and then A C D B.
            const Row moved = m.rows[from];
            m.rows.erase(m.rows.begin() + from);
            m.rows.insert(m.rows.begin() + to, moved);
            what = "moveRow";
            break;
        }
        case 10: {
            const int r = pick(rows);
            Row cells;
            // The bound is drawn again before each cell, which makes short rows frequent. The row
            // can end up one cell longer than the table is wide, so setRow is tried with too few
            // and with too many cells.
            for (int c = 0; c < pick(static_cast<std::size_t>(cols) + 2); ++c)
                cells.push_back(randomText(rng));
            t.setRow(r, cells);
            // What setRow is expected to do with an uneven row: cells beyond the last column are
            // dropped and missing ones become empty.
            cells.resize(m.cols);
            m.rows[r] = cells;
            what = "setRow";
            break;
        }
        case 11: {
            // A copy is a table of its own.
            const TextTable copy = t;
            // Only t is written. The model takes the new text after the check, because until then
            // it stands for what the copy must still hold.
            t.setCell(0, 0, std::string(30, 'c'));
            ASSERT_TRUE(sameCells(copy, m)) << trace << ", step " << step << ": copy";
            m.rows[0][0] = std::string(30, 'c');
            what = "copy";
            break;
        }
        case 12: {
            // Rows from on in a random order, as a sort leaves them.
            const int from = pick(rows);
            // Holds row numbers of the whole table, not offsets from from. With from = 2 and order
            // 4, 2, 3, row 2 receives the old row 4.
            std::vector<int> order;
            for (int r = from; r < rows; ++r)
                order.push_back(r);
            std::shuffle(order.begin(), order.end(), rng);
            t.beginReset();
            t.reorderRows(from, order);
            t.endReset();
            // The loop overwrites m.rows while it still needs the old rows, so it reads them from
            // a copy.
            std::vector<Row> before = m.rows;
            for (std::size_t i = 0; i < order.size(); ++i)
                m.rows[static_cast<std::size_t>(from) + i] = before[static_cast<std::size_t>(order[i])];
            what = "reorderRows";
            break;
        }
        case 13: {
            // The cells kept aside, then exchanged back and forth, as undo and redo do.
            TableCells kept = rng() % 2 ? t.copyCells() : t.takeCellsLeavingCopy();
            // The texts as kept, before the edit. After the first swap the table must equal this,
            // and kept holds the edited cells.
            const Model before = m;
            const int c = pick(cols), r = pick(rows);
            const std::string text = randomText(rng);
            t.setCell(c, r, text);
            m.rows[r][c] = text;
            t.swapCells(kept);
            kept.pack();
            ASSERT_TRUE(sameCells(t, before)) << trace << ", step " << step << ": swapped back";
            // The second swap brings the edited cells back, so the table agrees with m again at
            // the end of the step. Packing kept after either swap must leave the table's texts
            // alone.
            t.swapCells(kept);
            kept.pack();
            what = "cells kept and swapped";
            break;
        }
        case 14:
            // Equal long texts (copied within the table) come to share their bytes.
            test::shareEqualTexts(t);
            what = "texts shared";
            break;
        }
        // Compared after every step, so a failure names the edit that caused it and not a later
        // one.
        ASSERT_TRUE(sameCells(t, m)) << trace << ", step " << step << ": " << what;
    }
}

TEST(TextTableStorage, RandomEditsMatchAPlainGrid)
{
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 rng(seed);
        TextTable t;
        Model m;
        // A failed ASSERT leaves randomEdits but not this test, so the remaining seeds still run.
        // The trace carries the seed, which together with the step number finds the failing edit
        // again.
        randomEdits(t, m, rng, 3000, "seed " + std::to_string(seed));
    }
}

// A table of rows rows: a club of three in column 0 (long texts, shared once the table is
// made to share), a long name of its own in column 1, a short number in column 2.
static TextTable clubsAndNames(int rows, Model& m)
{
    // These are 20, 30 and 30 bytes long. The tests below rely on that, for example when they
    // write another text of 20 bytes over the first club.
    static const std::string clubs[] = {"a club of twenty one", std::string(30, 'k'),
                                        "the club that bowls on Sundays"};
    TextTable t;
    t.setSize(3, rows);
    m.resize(3, static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        // The row number makes each name different and the forty letters make it long: row 6 gets
        // 11 + 1 + 40 = 52 bytes. Names therefore find nothing to share with, unlike the clubs.
        const Row row = {clubs[r % 3], "competitor " + std::to_string(r) + std::string(40, 'n'),
                         std::to_string(r % 300)};
        t.setRow(r, row);
        m.rows[static_cast<std::size_t>(r)] = row;
    }
    // Sharing comes last, when the rows are filled, since it works on texts already in the table.
    test::shareEqualTexts(t);
    return t;
}

// The bytes of the distinct long texts of m.
static std::size_t distinctLongBytes(const Model& m)
{
    // The set keeps equal texts once. Texts of up to kInlineMax bytes are left out because they
    // lie in the cell itself and take nothing from the store.
    std::set<std::string> texts;
    for (const Row& row : m.rows)
        for (const std::string& text : row)
            if (text.size() > CellRef::kInlineMax)
                texts.insert(text);
    std::size_t n = 0;
    for (const std::string& text : texts)
        n += text.size();
    return n;
}

TEST(TextTableStorage, RandomEditsOfSharedCellsMatchAPlainGrid)
{
    for (unsigned seed = 1; seed <= 4; ++seed) {
        std::mt19937 rng(seed);
        Model m;
        TextTable t = clubsAndNames(9, m);
        // Without shared bytes the run would merely repeat the test above. Nine rows give three
        // cells to each club.
        ASSERT_TRUE(t.sharesBytes());
        ASSERT_TRUE(sameCells(t, m));
        randomEdits(t, m, rng, 2000, "shared, seed " + std::to_string(seed));
    }
}

TEST(TextTableStorage, WritingACellThatSharesItsBytesLeavesTheOthers)
{
    // The texts are chosen against the 20 bytes of the club in row 6: below, equal and above that
    // length, empty, short enough for the cell, unchanged, and equal to the club of another row.
    struct Edit {
        const char* what;
        std::string text;
    };
    const Edit edits[] = {
        {"a shorter long text", std::string(9, 's')},
        {"a text as long", std::string(20, 'z')},
        {"a longer text", std::string(50, 'L')},
        {"the empty text", ""},
        {"a text held in place", "abc"},
        {"the same text", "a club of twenty one"},
        {"another shared text", std::string(30, 'k')},
    };
    enum Way { ByCell, ByRow, ByCol, Cleared };
    for (const Edit& e : edits) {
        for (const Way way : {ByCell, ByRow, ByCol, Cleared}) {
            Model m;
            // Built anew for each pairing of text and way, so every write meets cells that still
            // share.
            TextTable t = clubsAndNames(30, m);
            ASSERT_TRUE(t.sharesBytes());
            const int r = 6; // a club shared with rows 0, 3, 9, ...
            switch (way) {
            case ByCell:
                t.setCell(0, r, e.text);
                m.rows[r][0] = e.text;
                break;
            case ByRow: {
                // The other two cells are written back with their own text, so the row write must
                // also cope with unchanged cells.
                Row row = m.rows[r];
                row[0] = e.text;
                t.setRow(r, row);
                m.rows[r] = row;
                break;
            }
            case ByCol: {
                // Every third cell rewritten, the others given their own text back.
                Row col;
                // Rows 0, 3, up to 27 used to share the first club. All ten are replaced in one
                // call, while the other twenty get an equal text again.
                for (int k = 0; k < 30; ++k)
                    col.push_back(k % 3 == 0 ? e.text : m.rows[k][0]);
                t.setCol(0, col);
                for (int k = 0; k < 30; ++k)
                    m.rows[k][0] = col[k];
                break;
            }
            case Cleared:
                // Writing before clearing means the row let go of is one that has just left its
                // sharing cells.
                t.setCell(0, r, e.text);
                t.clearRow(r);
                m.rows[r] = Row(3);
                break;
            }
            EXPECT_TRUE(sameCells(t, m)) << e.what << ", way " << way;
            // Written again from another cell's shared text.
            t.setCell(0, r + 1, t.cell(0, r + 3));
            // Row 7 held the second club and now takes what row 9 holds: the first club, or the
            // edit's text after ByCol. The cell leaves one group of sharing cells and joins
            // another.
            m.rows[r + 1][0] = m.rows[r + 3][0];
            EXPECT_TRUE(sameCells(t, m)) << e.what << ", way " << way << ", from the table";
        }
    }
}

TEST(TextTableStorage, CompactingKeepsSharedBytesShared)
{
    // change is a plain function pointer, which works because the lambdas capture nothing. It must
    // make the same edit to the table and to the model.
    struct Case {
        const char* what;
        void (*change)(TextTable&, Model&);
    };
    const Case cases[] = {
        {"the names deleted",
         [](TextTable& t, Model& m) {
             DelCols(t, 1, 1);
             for (Row& row : m.rows)
                 row.erase(row.begin() + 1);
             m.cols = 2;
         }},
        {"most rows deleted",
         [](TextTable& t, Model& m) {
             // DelRows includes row 3500, so the model erases up to 3501. That leaves 500 rows:
             // row 0 and the last 499.
             DelRows(t, 1, 3500);
             m.rows.erase(m.rows.begin() + 1, m.rows.begin() + 3501);
         }},
        {"the names cleared",
         [](TextTable& t, Model& m) {
             // An empty row given to setCol empties the whole column, since cells without a text
             // of their own become empty.
             t.setCol(1, {});
             for (Row& row : m.rows)
                 row[1].clear();
         }},
        {"the rows cut",
         [](TextTable& t, Model& m) {
             t.setRowCount(200);
             m.resize(3, 200);
         }},
    };
    for (const Case& c : cases) {
        Model m;
        TextTable t = clubsAndNames(4000, m);
        const std::size_t before = t.storeBytes();
        // Equality shows that every distinct long text is stored once before the change. Clubs and
        // names come to 80 + 218890 = 218970 bytes.
        ASSERT_EQ(before, distinctLongBytes(m)) << c.what;
        c.change(t, m);
        EXPECT_TRUE(sameCells(t, m)) << c.what;
        // Compacted (the abandoned names outweigh what is left), no text copied twice.
        EXPECT_LT(t.storeBytes(), before / 2) << c.what;
        // The stricter limit is needed. With the names gone, one copy of the club per cell would
        // take 106660 bytes, still under half of 218970, whereas the three clubs once each take
        // 80.
        EXPECT_LE(t.storeBytes(), distinctLongBytes(m)) << c.what;
        // And writing goes on soundly after it.
        t.setCell(0, 1, std::string(12, 'w'));
        m.rows[1][0] = std::string(12, 'w');
        EXPECT_TRUE(sameCells(t, m)) << c.what << ", written after";
    }
}

TEST(TextTableStorage, TextsLetGoByManySharingCellsAreCompactedAway)
{
    // One text in every cell, then none: the bytes let go count once per cell, more than the
    // store holds, and rewriting a cell afterwards must still compact the store.
    Model m;
    TextTable t;
    t.setRowCount(5000);
    m.resize(1, 5000);
    const std::string text(30, 'e');
    for (int r = 0; r < 5000; ++r) {
        t.setCell(0, r, text);
        m.rows[r][0] = text;
    }
    test::shareEqualTexts(t);
    // The 5000 cells share a single copy, 30 bytes. Letting go of it cell by cell adds up to
    // 150000 bytes.
    ASSERT_EQ(t.storeBytes(), text.size());
    t.setCol(0, {});
    m.rows.assign(5000, Row(1));
    // The texts grow from 1000 to 1299 bytes, about 345000 together. Staying below 40000 is
    // possible only if the store is compacted along the way.
    for (int k = 0; k < 300; ++k) {
        const std::string written(1000 + static_cast<std::size_t>(k), 'x'); // never written in place
        t.setCell(0, 0, written);
        m.rows[0][0] = written;
    }
    EXPECT_TRUE(sameCells(t, m));
    EXPECT_LT(t.storeBytes(), 40000u);
}

TEST(TextTableStorage, LinesOfDifferentLengthsBecomeEvenRows)
{
    // lines is what goes in, rows what the table must hold after taking them over.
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
            // A line begins even if no cell follows, so an empty line is kept and becomes a row of
            // its own.
            lines.beginLine();
            for (const std::string& text : line)
                lines.addCell(text);
        }
        // Read before the move below, which hands the cells to the table. At this stage the lines
        // still have their uneven lengths.
        EXPECT_EQ(lines.rowsCopy(), c.lines) << c.what;
        TextTable t;
        t.adoptLines(std::move(lines));
        EXPECT_EQ(t.rowsCopy(), c.rows) << c.what;
        // The longest line sets the width, with one column as the minimum. Lines of 1, 3 and 0
        // cells give 3 columns.
        EXPECT_EQ(t.colCount(), static_cast<int>(c.rows[0].size())) << c.what;
    }
}

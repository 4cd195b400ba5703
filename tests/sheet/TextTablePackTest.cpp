/*
 * Changes a TextTable and a plain grid of strings side by side and checks after packing, or after
 * each random step, that both hold the same texts. The grid is the reference: fill() starts the
 * pair, each change is made once through the table's functions and once with vector operations,
 * and holds() compares them. Packing must also leave the widths, fixed rows and current cell alone
 * and bring the memory down to an exact byte count, which longTextBytes() works out from the grid.
 * The random generators have fixed seeds, so a failing run repeats step for step.
 */
#include "sheet/TableUtils.h"
#include "sheet/TextTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace sp;

namespace {

// The texts the table must hold, row by row.
using Grid = std::vector<Row>;

::testing::AssertionResult holds(const TextTable& t, const Grid& g)
{
    // An empty grid has no first row to measure, so its width counts as 0.
    const std::size_t cols = g.empty() ? 0 : g[0].size();
    if (static_cast<std::size_t>(t.rowCount()) != g.size() || static_cast<std::size_t>(t.colCount()) != cols)
        return ::testing::AssertionFailure()
               << "size " << t.colCount() << "x" << t.rowCount() << ", expected " << cols << "x" << g.size();
    // The sizes are known to agree here, so the grid can be indexed by the table's own counts.
    // Each text is read both through cell() and through the row view, as the two must lead to the
    // same bytes.
    for (int r = 0; r < t.rowCount(); ++r) {
        const RowView row = t.row(r);
        for (int c = 0; c < t.colCount(); ++c) {
            const std::string& want = g[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            if (t.cell(c, r) != want || row[static_cast<std::size_t>(c)] != want)
                return ::testing::AssertionFailure() << "cell " << c << "," << r << " is '" << t.cell(c, r)
                                                     << "', expected '" << want << "'";
        }
    }
    // The widest length is worked out afresh from the grid, so a width that the table failed to
    // update after a deletion or a shorter text shows up here. The single-column and all-column
    // queries must both match it.
    for (int c = 0; c < t.colCount(); ++c) {
        std::size_t widest = 0;
        for (const Row& row : g)
            widest = std::max(widest, row[static_cast<std::size_t>(c)].size());
        if (t.widestText(c) != widest || t.widestTexts()[static_cast<std::size_t>(c)] != widest)
            return ::testing::AssertionFailure() << "widest text of column " << c;
    }
    return ::testing::AssertionSuccess();
}

// Bytes of the texts too long to be held in their cells.
std::size_t longTextBytes(const Grid& g)
{
    // A text of exactly kInlineMax bytes still fits in its cell and adds nothing; one byte more
    // and its whole length counts.
    std::size_t n = 0;
    for (const Row& row : g)
        for (const std::string& text : row)
            n += text.size() > CellRef::kInlineMax ? text.size() : 0;
    return n;
}

std::string text(std::mt19937& rng)
{
    // The mix of lengths puts empty, short and long texts side by side, so a row can have texts in
    // its cells as well as in the store.
    static const std::size_t lengths[] = {0, 1, 7, 8, 12, 40};
    const std::size_t n = lengths[rng() % std::size(lengths)];
    std::string s(n, 'a');
    for (char& ch : s)
        ch = static_cast<char>('a' + rng() % 26);
    return s;
}

// The grid keeps its own copy of each text, so later changes to the table's storage cannot alter
// what is expected.
Grid fill(TextTable& t, int cols, int rows, std::mt19937& rng)
{
    t.setSize(cols, rows);
    Grid g(static_cast<std::size_t>(rows), Row(static_cast<std::size_t>(cols)));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            g[r][c] = text(rng);
            t.setCell(c, r, g[r][c]);
        }
    return g;
}

// Counts the notifications, to tell one reset of the whole table from a series of single cell
// changes.
struct ResetCounter : TableListener {
    int about = 0;
    int resets = 0;
    int cells = 0;
    void tableAboutToReset() override { ++about; }
    void tableReset() override { ++resets; }
    void cellChanged(int, int) override { ++cells; }
};

} // namespace

TEST(TextTablePack, RowsAndColumnsChangedBeforePackingKeepTheirTexts)
{
    // Each case leaves the row table out of order, runs wider than the columns, abandoned
    // runs or abandoned bytes.
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas below can capture nothing and get the table,
        // the grid and the generator as arguments.
        void (*change)(TextTable&, Grid&, std::mt19937&);
    };
    const Case cases[] = {
        {"rows moved",
         [](TextTable& t, Grid& g, std::mt19937&) {
             // Moving row 1 to 8 shifts rows 2 to 8 up by one, which is a left rotation of the
             // range 1 to 8 in the grid. The second move goes the other way: row 11 comes to the
             // top and rows 0 to 10 shift down.
             t.moveRow(1, 8);
             std::rotate(g.begin() + 1, g.begin() + 2, g.begin() + 9);
             t.moveRow(11, 0);
             std::rotate(g.begin(), g.begin() + 11, g.begin() + 12);
         }},
        {"rows inserted",
         [](TextTable& t, Grid& g, std::mt19937&) {
             InsRows(t, 3, 4);
             g.insert(g.begin() + 3, 4, Row(g[0].size()));
             // Row 4 is one of the four inserted rows, 3 to 6, so this writes a long text into a
             // row that was empty until now.
             t.setCell(2, 4, "inserted long text");
             g[4][2] = "inserted long text";
         }},
        {"rows deleted",
         [](TextTable& t, Grid& g, std::mt19937&) {
             // Both ends are included: rows 2 to 5 go, four in all, while the grid's erase takes
             // an end one past the last.
             DelRows(t, 2, 5);
             g.erase(g.begin() + 2, g.begin() + 6);
         }},
        {"columns deleted",
         [](TextTable& t, Grid& g, std::mt19937&) {
             DelCols(t, 1, 2);
             for (Row& row : g)
                 row.erase(row.begin() + 1, row.begin() + 3);
         }},
        {"last column deleted, then rows inserted",
         [](TextTable& t, Grid& g, std::mt19937&) {
             DelCols(t, 5, 5);
             for (Row& row : g)
                 row.pop_back();
             InsRows(t, 0, 2);
             g.insert(g.begin(), 2, Row(g[0].size()));
         }},
        {"rows sorted",
         [](TextTable& t, Grid& g, std::mt19937& rng) {
             std::vector<int> order;
             for (int r = 2; r < t.rowCount(); ++r)
                 order.push_back(r);
             std::shuffle(order.begin(), order.end(), rng);
             // The table's reorderRows() is called between beginReset() and endReset(), here and
             // in the random test.
             t.beginReset();
             t.reorderRows(2, order);
             t.endReset();
             const Grid before = g;
             // order[i] is the old number of the row that ends up at 2 + i. The copy is needed
             // because rows written early in the loop may still be wanted as sources later.
             for (std::size_t i = 0; i < order.size(); ++i)
                 g[2 + i] = before[static_cast<std::size_t>(order[i])];
         }},
        {"long texts rewritten shorter and longer",
         [](TextTable& t, Grid& g, std::mt19937&) {
             for (int r = 0; r < t.rowCount(); r += 2) {
                 // Even rows alternate: row 0 gets the long text, row 2 "short", row 4 the long
                 // one again. Old long texts are thereby replaced in both directions.
                 const std::string s = r % 4 ? "short" : "a text longer than before it was";
                 t.setCell(3, r, s);
                 g[r][3] = s;
             }
         }},
        {"everything at once",
         [](TextTable& t, Grid& g, std::mt19937&) {
             DelCols(t, 0, 0);
             for (Row& row : g)
                 row.erase(row.begin());
             t.moveRow(12, 3);
             const Row moved = g[12];
             g.erase(g.begin() + 12);
             g.insert(g.begin() + 3, moved);
             InsRows(t, 7, 1);
             g.insert(g.begin() + 7, Row(g[0].size()));
             // Rows 0 and 1 can both go because no rows are fixed yet; with a fixed heading row
             // DelRows would keep row 0 and the grid would no longer match. From 14 rows, one
             // inserted and two deleted leave 13.
             DelRows(t, 0, 1);
             g.erase(g.begin(), g.begin() + 2);
             t.setCell(1, 1, "one more long text at the end");
             g[1][1] = "one more long text at the end";
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Seeding inside the loop gives all cases the same starting texts, whatever random numbers
        // an earlier case used.
        std::mt19937 rng(7);
        TextTable t;
        Grid g = fill(t, 6, 14, rng);
        t.setColWidth(2, 123);
        k.change(t, g, rng);
        t.setFixedRows(1);
        t.setFixedCols(1);
        t.setCurrent(2, 3);
        const int widths[] = {t.colWidth(0), t.colWidth(1), t.colWidth(2)};
        const std::size_t before = t.heldBytes();
        ResetCounter counter;
        // Attached after the changes, so the counts below come from packing alone.
        t.setListener(&counter);

        t.packCells();

        EXPECT_TRUE(holds(t, g));
        EXPECT_EQ(counter.about, 1);
        EXPECT_EQ(counter.resets, 1);
        EXPECT_EQ(counter.cells, 0);
        EXPECT_TRUE(t.isPacked());
        EXPECT_EQ(t.fixedRows(), 1);
        EXPECT_EQ(t.fixedCols(), 1);
        EXPECT_EQ(t.currentCol(), 2);
        EXPECT_EQ(t.currentRow(), 3);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(t.colWidth(c), widths[c]);
        // No abandoned byte is kept, nor any room in the store, nor the row table.
        EXPECT_EQ(t.storeBytes(), longTextBytes(g));
        EXPECT_LT(t.heldBytes(), before);
        // With 14 rows of 6 columns this is 84 cells plus the long texts. An exact match rules out
        // spare room as well as leftovers.
        EXPECT_EQ(t.heldBytes(), g.size() * g[0].size() * sizeof(CellRef) + longTextBytes(g));
        // The counter is destroyed before the table, being declared after it, so it is detached
        // while both still exist.
        t.setListener(nullptr);
    }
}

TEST(TextTablePack, AfterMostRowsWentTheTableHoldsJustItsCells)
{
    std::mt19937 rng(3);
    TextTable t;
    Grid g = fill(t, 5, 4000, rng);
    // Rows 10 to 3995 go, which leaves the first 10 and the last 4 of 4000.
    DelRows(t, 10, 3995);
    g.erase(g.begin() + 10, g.begin() + 3996);
    t.packCells();
    ASSERT_TRUE(holds(t, g));
    // rows x cols cells, no row table, the long texts only.
    EXPECT_EQ(t.heldBytes(), g.size() * 5 * sizeof(CellRef) + longTextBytes(g));
}

TEST(TextTablePack, ALargeTableGrowsAgainIntoTheRoomItGaveBack)
{
    // Large enough that the index keeps its block: the room past the cells is given back
    // page by page, and rows added later are laid out in it.
    std::mt19937 rng(5);
    TextTable t;
    Grid g = fill(t, 5, 20000, rng);
    // A sixth column is filled and taken away again, so the rows were laid out for more columns
    // than the table has when it is packed.
    t.setColCount(6);
    for (int r = 0; r < t.rowCount(); ++r)
        t.setCell(5, r, "key");
    DelCols(t, 5, 5);
    const std::size_t store = t.storeBytes();
    t.packCells();
    EXPECT_EQ(t.storeBytes(), store); // nothing to compact: the index stays where it is
    ASSERT_TRUE(holds(t, g));
    InsRows(t, t.rowCount(), 3000);
    g.resize(g.size() + 3000, Row(5));
    // Column r % 5 spreads the long texts: row 20000 uses column 0, row 20007 column 2, row 20014
    // column 4. The new rows in between must read as empty even though they may lie in room that
    // held other cells.
    for (int r = 20000; r < 23000; r += 7) {
        t.setCell(r % 5, r, "a long text in a new row");
        g[r][r % 5] = "a long text in a new row";
    }
    EXPECT_TRUE(holds(t, g));
}

TEST(TextTablePack, APackedTableTakesEveryChangeLikeAnyOther)
{
    for (unsigned seed = 1; seed <= 4; ++seed) {
        std::mt19937 rng(seed);
        TextTable t;
        Grid g = fill(t, 4, 6, rng);
        // Gives 0 to n - 1. n must be at least 1, or the remainder divides by zero; the cases
        // below keep at least one row and one column for this.
        const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        for (int step = 0; step < 800; ++step) {
            const int rows = t.rowCount();
            const int cols = t.colCount();
            std::string what;
            switch (rng() % 11) {
            case 0:
            case 1: {
                const int c = pick(cols), r = pick(rows);
                const std::string s = text(rng);
                t.setCell(c, r, s);
                g[r][c] = s;
                what = "setCell";
                break;
            }
            case 2: {
                // at may equal the row count, which appends the new rows.
                const int at = pick(rows + 1), n = pick(3) + 1;
                InsRows(t, at, n);
                g.insert(g.begin() + at, static_cast<std::size_t>(n), Row(static_cast<std::size_t>(cols)));
                what = "InsRows";
                break;
            }
            case 3: {
                // A skipped change leaves what empty, but the checks after the switch still run.
                // Otherwise f and l stay at or below rows - 2, so the last row survives and the
                // rule that DelRows keeps one emptied row does not come into play: with 5 rows, at
                // most 0 to 3 are deleted.
                if (rows < 3)
                    break;
                const int f = pick(rows - 1);
                const int l = std::min(rows - 2, f + pick(3));
                DelRows(t, f, l);
                g.erase(g.begin() + f, g.begin() + l + 1);
                what = "DelRows";
                break;
            }
            case 4: {
                if (cols < 3)
                    break;
                const int f = pick(cols - 1);
                DelCols(t, f, f);
                for (Row& row : g)
                    row.erase(row.begin() + f);
                what = "DelCols";
                break;
            }
            case 5: {
                const int n = pick(6) + 1;
                t.setColCount(n);
                for (Row& row : g)
                    row.resize(static_cast<std::size_t>(n));
                what = "setColCount";
                break;
            }
            case 6: {
                const int n = pick(10) + 1;
                t.setRowCount(n);
                g.resize(static_cast<std::size_t>(n), Row(static_cast<std::size_t>(cols)));
                what = "setRowCount";
                break;
            }
            case 7: {
                // Both numbers refer to the table before and after the move. Once the moved row is
                // erased, the grid has rows - 1 entries, so inserting at to is valid even for the
                // last position.
                const int from = pick(rows), to = pick(rows);
                t.moveRow(from, to);
                const Row moved = g[from];
                g.erase(g.begin() + from);
                g.insert(g.begin() + to, moved);
                what = "moveRow";
                break;
            }
            case 8: {
                const int from = pick(rows);
                std::vector<int> order;
                for (int r = from; r < rows; ++r)
                    order.push_back(r);
                std::shuffle(order.begin(), order.end(), rng);
                t.beginReset();
                t.reorderRows(from, order);
                t.endReset();
                const Grid before = g;
                for (std::size_t i = 0; i < order.size(); ++i)
                    g[static_cast<std::size_t>(from) + i] = before[static_cast<std::size_t>(order[i])];
                what = "reorderRows";
                break;
            }
            case 9: {
                // Kept and given back, as the undo history does; and a copy of its own.
                TableCells held = t.copyCells();
                const TextTable copy = t;
                // Clearing the table before the copy is checked shows that the copy does not
                // depend on the table's cells. The grid stays unchanged in this case, so both
                // swaps together must bring back the whole table.
                t.clearCells();
                t.swapCells(held);
                ASSERT_TRUE(holds(copy, g)) << "seed " << seed << ", step " << step << ": copy";
                TableCells below = t.takeCellsBelow(1);
                t.swapCells(below);
                what = "copied, cleared and swapped back";
                break;
            }
            case 10:
                t.packCells();
                EXPECT_TRUE(t.isPacked());
                // Counted right after packing, when replaced and deleted long texts must be gone
                // from the store; later steps may leave such bytes again.
                EXPECT_EQ(t.storeBytes(), longTextBytes(g));
                what = "packCells";
                break;
            }
            ASSERT_TRUE(holds(t, g)) << "seed " << seed << ", step " << step << ": " << what;
            // The emptiness test over the whole table must agree with the grid after each step,
            // including the times when a small table has lost all its texts.
            EXPECT_EQ(t.blockIsEmpty(0, 0, t.colCount(), t.rowCount()),
                      std::all_of(g.begin(), g.end(),
                                  [](const Row& row) {
                                      return std::all_of(row.begin(), row.end(),
                                                         [](const std::string& s) { return s.empty(); });
                                  }))
                << "seed " << seed << ", step " << step;
        }
    }
}

/*
 * Pins down the basic rules of a TextTable on small tables: a minimum of one cell, harmless access
 * outside the cells, the limits on fixed rows and columns, where the current cell goes, and how a
 * row moves. Refused fixed counts are expected as a Failure, whose message is compared in the
 * sheet's byte encoding through sjis.
 */
#include "sheet/Cp932.h"
#include "sheet/Failure.h"
#include "sheet/TextTable.h"

#include <gtest/gtest.h>

using namespace sp;

TEST(TextTable, StartsAsOneEmptyCell)
{
    TextTable t;
    EXPECT_EQ(t.rowCount(), 1);
    EXPECT_EQ(t.colCount(), 1);
    EXPECT_EQ(t.fixedRows(), 0);
    EXPECT_EQ(t.fixedCols(), 0);
    EXPECT_EQ(t.cell(0, 0), "");
    EXPECT_EQ(t.colWidth(0), 85);
}

TEST(TextTable, GrowAndShrinkKeepInsideCellsOnly)
{
    TextTable t;
    t.setSize(3, 3);
    t.setCell(2, 2, "x");
    t.setCell(0, 0, "a");
    // Shrinking and growing back shows that the cut cell is really dropped and not merely hidden.
    t.setSize(2, 2);
    t.setSize(3, 3);
    EXPECT_EQ(t.cell(2, 2), "");
    EXPECT_EQ(t.cell(0, 0), "a");
    t.setRowCount(0);
    EXPECT_EQ(t.rowCount(), 1);
}

TEST(TextTable, OutsideCellsReadEmptyAndIgnoreWrites)
{
    TextTable t;
    t.setCell(5, 5, "x");
    t.setCell(-1, 0, "x");
    EXPECT_EQ(t.cell(5, 5), "");
    EXPECT_EQ(t.cell(0, -1), "");
    EXPECT_EQ(t.cell(0, 0), "");
}

TEST(TextTable, FixedCountsRefusedAndLowered)
{
    TextTable t;
    t.setSize(4, 3);
    try {
        t.setFixedRows(3);
        FAIL();
    } catch (const Failure& f) {
        EXPECT_EQ(f.message(), sjis("固定行の数は行数より小さくなければなりません"));
    }
    try {
        t.setFixedCols(4);
        FAIL();
    } catch (const Failure& f) {
        EXPECT_EQ(f.message(), sjis("固定列の数は列数より小さくなければなりません"));
    }
    // The largest counts accepted for 3 rows and 4 columns. Shrinking to 2 by 2 must lower both to
    // 1, so that one free cell remains.
    t.setFixedRows(2);
    t.setFixedCols(3);
    t.setSize(2, 2);
    EXPECT_EQ(t.fixedRows(), 1);
    EXPECT_EQ(t.fixedCols(), 1);
}

TEST(TextTable, ChangingFixedCountsMovesCurrentToFirstFreeCell)
{
    TextTable t;
    t.setSize(7, 5);
    t.setFixedRows(1);
    t.setCurrent(5, 4);
    // Cell (5, 4) would still be free, yet the current cell goes to (3, 1), the first free one.
    t.setFixedCols(3);
    EXPECT_EQ(t.currentCol(), 3);
    EXPECT_EQ(t.currentRow(), 1);
    t.setFixedCols(0);
    EXPECT_EQ(t.currentCol(), 0);
    EXPECT_EQ(t.currentRow(), 1);
    t.setCurrent(0, 0); // never a fixed cell
    EXPECT_EQ(t.currentRow(), 1);
}

TEST(TextTable, MoveRow)
{
    TextTable t;
    t.setSize(1, 4);
    for (int r = 0; r < 4; ++r)
        t.setCell(0, r, std::string(1, char('A' + r)));
    // The second argument is the index the row has afterwards, so moveRow(3, 1) takes this move
    // back.
    t.moveRow(1, 3);
    EXPECT_EQ(t.colCopy(0), (Row{"A", "C", "D", "B"}));
    t.moveRow(3, 1);
    EXPECT_EQ(t.colCopy(0), (Row{"A", "B", "C", "D"}));
}

/*
 * Clears, inserts and deletes cells and rows of a TextTable relative to its current cell; the
 * clearing loops start past the fixed rows or columns, so the headings there keep their text.
 */
#include "sheet/EditCommands.h"

#include "sheet/CellNumber.h"
#include "sheet/TableUtils.h"

#include <algorithm>

namespace sp {

void clearCurrentCell(TextTable& sheet)
{
    sheet.setCell(sheet.currentCol(), sheet.currentRow(), std::string());
}

void clearCurrentRow(TextTable& sheet)
{
    for (int c = sheet.fixedCols(); c < sheet.colCount(); ++c)
        sheet.setCell(c, sheet.currentRow(), std::string());
}

void clearCurrentCol(TextTable& sheet)
{
    for (int r = sheet.fixedRows(); r < sheet.rowCount(); ++r)
        sheet.setCell(sheet.currentCol(), r, std::string());
}

void clearAllCells(TextTable& sheet)
{
    // The whole sweep runs between one beginReset and its endReset; keep the two paired.
    sheet.beginReset();
    for (int r = sheet.fixedRows(); r < sheet.rowCount(); ++r)
        for (int c = sheet.fixedCols(); c < sheet.colCount(); ++c)
            sheet.setCell(c, r, {});
    sheet.endReset();
}

int competitorsToAdd(std::string_view answer)
{
    // The cap applies after the default: 50 becomes 20, 7 stays 7.
    return std::min(readIntOr(answer, 1), 20);
}

bool insertBelowCurrent(TextTable& sheet, int count)
{
    return InsRows(sheet, sheet.currentRow() + 1, count);
}

bool deleteCurrentRow(TextTable& sheet)
{
    return DelRows(sheet, sheet.currentRow(), sheet.currentRow());
}

} // namespace sp

#pragma once

#include "sheet/TextTable.h"

#include <string_view>

// The table side of the score sheet's context menu commands; the window adds SheetChanged,
// the question boxes and the status bar.
namespace sp {

void clearCurrentCell(TextTable& sheet);
// The current row in the columns FC to C - 1.
void clearCurrentRow(TextTable& sheet);
// The current column in the rows FR to R - 1.
void clearCurrentCol(TextTable& sheet);
// Every cell of the rows FR to R - 1 in the columns FC to C - 1.
void clearAllCells(TextTable& sheet);

// The number of competitors to add from the input box answer: default 1, at most 20.
int competitorsToAdd(std::string_view answer);

// InsRows below the current row; false when nothing was inserted.
bool insertBelowCurrent(TextTable& sheet, int count);
// DelRows of the current row.
bool deleteCurrentRow(TextTable& sheet);

} // namespace sp

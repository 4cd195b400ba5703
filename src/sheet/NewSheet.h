#pragma once

#include "sheet/TextTable.h"

#include <string>

// The layout of a new score sheet and the game count dialog's item mapping.
namespace sp {

// The heading of game k: a blank, k in decimal digits, "Ｇ" and a blank.
std::string gameHeading(int k);

// The headings of row 0 after New for g games (g + 4 texts).
Row newSheetHeadings(int g);

// Steps 2 and 3 of New: no fixed rows or columns, every cell emptied, 1 row by 1 column.
void clearToSingleCell(TextTable& sheet);

// Steps 9 to 13 of New: 2 rows by g + 4 columns, the headings, every column fitted,
// current cell (0, 1), the heading row fixed.
void buildNewSheet(TextTable& sheet, int g);

// Game count dialog: item 0..3 is 2, 3, 4, 6 games; a game count selects its item, any
// other count item 0.
int gameCountOfItem(int item);
int itemOfGameCount(int gameCount);

} // namespace sp

#pragma once

#include "printing/NumberFormat.h"
#include "results/CellLook.h"
#include "settings/Options.h"
#include "sheet/SheetState.h"
#include "sheet/TextTable.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The individual standings: the computation from the score sheet into the results table,
// the activation run of the results window (sort, ranks, high game and series) and the
// look of each cell.
namespace sp {

// Throws Failure (and changes nothing) for a game count that neither layout holds: layout
// A takes 1 to 4 games, layout B 6.
void checkKojinGameCount(int gameCount);

// Rewrites the results table from the sheet: headings, copied cells, series handicap,
// totals and the ranking key in the last (work) column. The table gets one fixed row.
void computeKojin(const TextTable& sheet, int gameCount, const Options& options, TextTable& table);

// The command's computation: checks the game count, resets KojinActivateCount, computes.
void kojinSeiseki(SheetState& state, TextTable& table);

// What an activation run leaves for the cell drawing and the status bar.
struct KojinMarks {
    int gameCount = 0;     // G of the run
    bool hgOption = false; // high game and series judged with the per-game handicap
    std::int64_t HighGame = 0;
    std::int64_t HighSeries = 0;
    int highGameHolders = 0;
    int highSeriesHolders = 0;
    std::array<std::string, 3> panels; // the three status bar texts
};

// The activation run on a computed table: fits and widens the columns, sorts by the key,
// writes the rank texts, deletes the work column, finds the high game and series.
KojinMarks runKojinActivation(TextTable& table, int gameCount, const Options& options);

// FormActivate: counts KojinActivateCount up and runs the activation only on the first
// activation after a computation. Returns whether it ran (marks are then replaced).
bool kojinFormActivate(SheetState& state, TextTable& table, KojinMarks& marks);

// A number column's text as the window draws it and the results sheet prints it, before
// the right alignment: "#,##0" when it reads as an integer, else unchanged. The lane number
// and the games, copied from the sheet, take the cell number reading (32 bits); the
// computed totals and handicap read in 64 bits.
std::string kojinNumberText(int gameCount, int col, std::string_view text, const NumberSeparators& seps = {});

// The drawing of a competitor row's cell (row 1 on) after the activation run.
CellLook kojinCellLook(const TextTable& table, int col, int row, const KojinMarks& marks,
                       const NumberSeparators& seps = {});

// The text of that cell as drawn, before the right alignment and the blank in front of the
// rank, affiliation and name: a number as kojinNumberText gives it (the game count read from
// the table's columns), any other text as it is.
std::string kojinCellText(const TextTable& table, int col, int row, const NumberSeparators& seps = {});

} // namespace sp

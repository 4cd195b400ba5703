#pragma once

#include "printing/NumberFormat.h"
#include "results/CellLook.h"
#include "settings/Options.h"
#include "sheet/SheetState.h"
#include "sheet/TextTable.h"

#include <limits>
#include <string>
#include <vector>

// The team standings: competitors grouped by affiliation, the computation into the team
// results table, the activation run of the window and the look of each cell.
namespace sp {

// The averages and the rank-determination value need a 64-bit significand: the nearest
// such value to 512.6 lies below it, and the ranks depend on it.
using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64,
              "team results need long double with a 64-bit significand (x86 extended precision)");

// One team of the computation.
struct Team {
    std::string name;
    Extended pins = 0;
    Extended members = 0;
    Extended average = 0;
};

// Throws Failure (and changes nothing) when there is no game column to average over.
void checkDantaiGameCount(int gameCount);

// The headings of row 0, written once when the window is created.
void writeDantaiHeadings(TextTable& table);

// The teams in order of first appearance with their pins and members, then their averages,
// and sorted by average, highest first (equal averages keep their order).
std::vector<Team> collectTeams(const TextTable& sheet, int gameCount, const Options& options);

// Rewrites the team rows (columns 1 to 6) of the table from the sheet; row 0 is left as is.
void computeDantai(const TextTable& sheet, int gameCount, const Options& options, TextTable& table);

// The command's computation: checks the game count, resets DantaiActivateCount, computes.
void dantaiSeiseki(SheetState& state, TextTable& table);

// The activation run: fits the columns and widens column 1, sorts by the rank-determination
// value, writes the rank texts and deletes column 6.
void runDantaiActivation(TextTable& table);

// FormActivate: runs the activation only on the first activation after a computation.
bool dantaiFormActivate(SheetState& state, TextTable& table);

// The drawing of a team row's cell (row 1 on).
CellLook dantaiCellLook(const TextTable& table, int col, int row, const NumberSeparators& seps = {});

// The text of that cell as drawn, before the right alignment and the blank in front of the
// team name: total pins with no decimals, the averages with one, grouped; others as they are.
std::string dantaiCellText(const TextTable& table, int col, int row, const NumberSeparators& seps = {});

} // namespace sp

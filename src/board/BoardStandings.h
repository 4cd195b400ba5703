#pragma once

#include "printing/NumberFormat.h"
#include "results/KojinResults.h"
#include "settings/Options.h"
#include "sheet/TextTable.h"
#include "web/Standings.h"

#include <cstdint>
#include <string>
#include <vector>

// The standings board's refresh: the individual and team results tables computed from a
// copy of the score sheet by the results windows' own computation and activation run, and
// which rows moved since the last refresh. It runs off the user interface thread.
namespace sp::board {

// Which way a row's rank went at a recent refresh.
enum class Move : std::uint8_t { None, Up, Down };

// The ranks of one refresh by competitor (affiliation and name, counted in table order when
// the same pair comes more than once) or by team name, with the marks that are still
// running; held as hashes of those texts, sorted.
struct RankMemory {
    struct Entry {
        std::uint64_t id = 0;
        int rank = 0; // 0: not ranked
        Move move = Move::None;
        std::int64_t until = 0; // the mark's end, in the clock of the refresh
    };
    std::vector<Entry> entries; // by id
};

// A row's mark: the way its rank went and when the mark ends.
struct RowMark {
    Move move = Move::None;
    std::int64_t until = 0;
};

// The standings of one refresh, as the network page serves them: the competition's title
// (the score file's name, "noname" without one), the time of the last change ("hh:mm:ss")
// and the tables as the results windows hold them after their activation.
using Standings = web::Standings;

// What one refresh hands to the board. A table that could not be computed is empty and has
// its failure's message.
struct Refresh {
    Standings standings;
    std::string kojinFailure; // code page 932
    std::string dantaiFailure;
    std::vector<RowMark> kojinRowMarks; // by table row (row 0 unused)
    std::vector<RowMark> dantaiRowMarks;
    std::int64_t lastMarkEnd = 0;
    std::vector<int> kojinColumns; // the table columns the board shows
    std::vector<int> dantaiColumns;
    std::vector<int> kojinWidths; // each shown column's width in a, room for its widest text
    std::vector<int> dantaiWidths;
    RankMemory kojinRanks;
    RankMemory dantaiRanks;
    // The copy of the sheet, handed back so that the next copy reuses its room.
    TextTable sheetRoom;
};

// The sheet and what the computation reads besides, copied on the user interface thread.
struct RefreshInput {
    std::string title;
    std::string updated;
    TextTable sheet;
    int gameCount = 0;
    Options options;
    NumberSeparators seps;
    int charWidth = TextTable::kDefaultCharWidth; // a of the results windows' grids
    std::int64_t now = 0;                         // milliseconds of a steady clock
    std::int64_t markMs = 0;                      // how long a rank change stays marked
    RankMemory kojinRanks;                        // of the refresh before
    RankMemory dantaiRanks;
};

// Computes both tables (computeKojin and runKojinActivation, computeDantai and
// runDantaiActivation) and the moves against the ranks before.
Refresh refresh(RefreshInput input);

// The individual table's columns on the board: rank, affiliation, name, the games, handicap
// and total (lane number, half and scratch totals left out); the team table's all.
std::vector<int> kojinBoardColumns(const TextTable& kojin);
std::vector<int> dantaiBoardColumns(const TextTable& dantai);

// The number a rank text holds ("  3?" is 3); 0 for a row without rank (" --").
int rankOf(std::string_view rankText);

// A shown cell's text, as the results windows draw it before their alignment.
std::string kojinText(const TextTable& kojin, int col, int row, const NumberSeparators& seps);
std::string dantaiText(const TextTable& dantai, int col, int row, const NumberSeparators& seps);

// Whether a shown column holds numbers (drawn right-aligned).
bool isKojinNumberColumn(int col);
bool isDantaiNumberColumn(int col);

// Rows shown on page `page` (from 0) with perPage rows a page: first and one past the last
// table row; pageCount is at least 1.
int pageCount(int rows, int perPage);
struct PageRows {
    int first = 1;
    int end = 1;
};
PageRows pageRows(int rows, int perPage, int page);

} // namespace sp::board

namespace sp::board {

// Milliseconds of the steady clock that the refreshes and the marks share.
std::int64_t steadyMs();

} // namespace sp::board

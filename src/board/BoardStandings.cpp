/*
 * Turns a copied score sheet into what the standings board draws: the two result tables, the
 * columns to show with their widths, and marks on rows whose rank changed. refresh() computes and
 * activates both tables first, then gives each row an identity, compares its rank with the one
 * remembered from the refresh before, and measures the columns. Nothing is kept here between
 * calls: the rank memories arrive in the input and leave in the result, so marks depend on the
 * caller passing them on to the next refresh. The column, text and paging helpers are shared with
 * the widget that paints the tables.
 */
#include "board/BoardStandings.h"

#include "results/DantaiResults.h"
#include "sheet/Failure.h"

#include <algorithm>
#include <functional>

namespace sp::board {
namespace {

constexpr int kLayoutBCols = 15; // a six-game table after its activation

// std::hash has to agree with itself only within one run of the program, so the identities built
// from it are fit for memory but not for saving.
std::uint64_t hashOf(std::string_view text)
{
    return std::hash<std::string_view>()(text);
}

// The result depends on the order of the two values, so affiliation and name swapped do not
// normally give the same identity.
std::uint64_t combined(std::uint64_t h, std::uint64_t more)
{
    return h ^ (more + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}

// Each row's identity: the hash of its texts, and of their count when the same texts came in
// an earlier row.
template <class HashOfRow> std::vector<std::uint64_t> identities(int rows, HashOfRow hashOfRow)
{
    std::vector<std::pair<std::uint64_t, int>> byHash;
    byHash.reserve(static_cast<std::size_t>(std::max(rows - 1, 0)));
    for (int r = 1; r < rows; ++r)
        byHash.emplace_back(hashOfRow(r), r);
    // Pairs sort by hash and then by row, which puts equal hashes side by side in table order; the
    // counting below relies on both.
    std::sort(byHash.begin(), byHash.end());
    std::vector<std::uint64_t> ids(static_cast<std::size_t>(std::max(rows, 1)));
    std::size_t first = 0; // of the run of equal hashes that i is in
    for (std::size_t i = 0; i < byHash.size(); ++i) {
        if (byHash[i].first != byHash[first].first)
            first = i;
        // The second of the same texts and later: a count of its own.
        std::uint64_t id = byHash[i].first;
        // With the same texts in rows 4, 9 and 12, row 4 keeps the bare hash, row 9 mixes in 1 and
        // row 12 mixes in 2.
        if (first != i)
            id = combined(id, i - first);
        ids[static_cast<std::size_t>(byHash[i].second)] = id;
    }
    return ids;
}

// The marks of the rows against the ranks before; memory becomes the ranks now. A rank that
// changed starts a mark; one that stayed keeps a mark still running.
std::vector<RowMark> follow(const TextTable& table, const std::vector<std::uint64_t>& ids, RankMemory& memory,
                            std::int64_t now, std::int64_t markMs)
{
    const int rows = table.rowCount();
    std::vector<RowMark> marks(static_cast<std::size_t>(std::max(rows, 1)));
    RankMemory next;
    next.entries.reserve(static_cast<std::size_t>(std::max(rows - 1, 0)));
    const auto byId = [](const RankMemory::Entry& e, std::uint64_t id) { return e.id < id; };
    for (int r = 1; r < rows; ++r) {
        RankMemory::Entry entry;
        entry.id = ids[static_cast<std::size_t>(r)];
        entry.rank = rankOf(table.cell(0, r));
        // The binary search needs the old entries sorted by id, which the sort at the end of the
        // previous call provides.
        const auto before = std::lower_bound(memory.entries.begin(), memory.entries.end(), entry.id, byId);
        if (before != memory.entries.end() && before->id == entry.id) {
            const RankMemory::Entry& old = *before;
            // Rank 0 means unranked, so entering or leaving the ranking starts no mark. Going from
            // 5 to 3 is Up, as the smaller number is the better rank; with now at 100000 and
            // markMs at 8000 the mark ends at 108000.
            if (entry.rank != 0 && old.rank != 0 && entry.rank != old.rank) {
                entry.move = entry.rank < old.rank ? Move::Up : Move::Down;
                entry.until = now + markMs;
            } else if (entry.rank == old.rank && old.until > now) {
                // The old end time is carried over, not extended; otherwise frequent refreshes
                // would keep a mark alive for good.
                entry.move = old.move;
                entry.until = old.until;
            }
        }
        marks[static_cast<std::size_t>(r)] = {entry.move, entry.until};
        next.entries.push_back(entry);
    }
    std::sort(next.entries.begin(), next.entries.end(),
              [](const RankMemory::Entry& x, const RankMemory::Entry& y) { return x.id < y.id; });
    // The memory is replaced as a whole, so a row missing from one refresh is forgotten and comes
    // back without a mark.
    memory = std::move(next);
    return marks;
}

// Room for a column's texts: its widest cell (the table's own fast pass) with the digit
// grouping and one decimal that the drawing may add to a number, and its heading.
std::vector<int> widthsOf(const TextTable& table, const std::vector<int>& columns, bool (*isNumber)(int),
                          int decimals)
{
    const std::vector<std::size_t> widest = table.widestTexts();
    std::vector<int> widths;
    widths.reserve(columns.size());
    for (const int c : columns) {
        auto w =
            static_cast<int>(c < static_cast<int>(widest.size()) ? widest[static_cast<std::size_t>(c)] : 0);
        // A widest text of 6 characters becomes 6 + 2 = 8 without decimals, and 6 + 2 + 1 + 1 = 10
        // with one decimal and its point.
        if (isNumber(c))
            w += w / 3 + decimals + (decimals > 0 ? 1 : 0);
        widths.push_back(std::max(w, 1));
    }
    return widths;
}

} // namespace

// Leading blanks are skipped and reading stops at the first other character that is no digit, so "
// --" gives 0. The cap keeps the next multiplication by ten within an int.
int rankOf(std::string_view rankText)
{
    int rank = 0;
    bool digits = false;
    for (const char ch : rankText) {
        if (ch == ' ' && !digits)
            continue;
        if (ch < '0' || ch > '9')
            break;
        digits = true;
        rank = std::min(rank * 10 + (ch - '0'), 100000000);
    }
    return rank;
}

std::vector<int> kojinBoardColumns(const TextTable& kojin)
{
    const int cols = kojin.colCount();
    if (cols == kLayoutBCols)
        return {0, 2, 3, 4, 5, 6, 8, 9, 10, 13, 14};
    // The seven columns that are not games surround them: ten columns mean three games in columns
    // 4 to 6, then 8 and 9 as the last two shown, with 1 and 7 left out.
    const int games = std::max(cols - 7, 0);
    std::vector<int> columns = {0, 2, 3};
    for (int g = 0; g < games; ++g)
        columns.push_back(4 + g);
    columns.push_back(games + 5);
    columns.push_back(games + 6);
    return columns;
}

std::vector<int> dantaiBoardColumns(const TextTable&)
{
    return {0, 1, 2, 3, 4, 5};
}

bool isKojinNumberColumn(int col)
{
    return col != 0 && col != 2 && col != 3;
}

bool isDantaiNumberColumn(int col)
{
    return col >= 2;
}

std::string kojinText(const TextTable& kojin, int col, int row, const NumberSeparators& seps)
{
    return kojinCellText(kojin, col, row, seps);
}

std::string dantaiText(const TextTable& dantai, int col, int row, const NumberSeparators& seps)
{
    return dantaiCellText(dantai, col, row, seps);
}

Refresh refresh(RefreshInput input)
{
    Refresh out;
    Standings& t = out.standings;
    t.title = std::move(input.title);
    t.updated = std::move(input.updated);
    // The tables start as the results windows' do: a heading row and one row, fixed.
    for (TextTable* table : {&t.kojin, &t.dantai}) {
        table->setCharWidth(input.charWidth);
        table->setSize(table == &t.kojin ? 5 : 7, 2);
        table->setFixedRows(1);
    }
    // Each table has its own try block, so a Failure in one still leaves the other usable. The has
    // flag is set last, after the activation, and a table half filled by then is replaced with an
    // empty one.
    try {
        computeKojin(input.sheet, input.gameCount, input.options, t.kojin);
        t.marks = runKojinActivation(t.kojin, input.gameCount, input.options);
        t.hasKojin = true;
    } catch (const Failure& failure) {
        t.kojin = TextTable();
        out.kojinFailure = failure.message();
    }
    try {
        writeDantaiHeadings(t.dantai);
        computeDantai(input.sheet, input.gameCount, input.options, t.dantai);
        runDantaiActivation(t.dantai);
        t.hasDantai = true;
    } catch (const Failure& failure) {
        t.dantai = TextTable();
        out.dantaiFailure = failure.message();
    }
    // The sheet may be moved out only now, since both computations read it.
    out.sheetRoom = std::move(input.sheet);

    out.kojinRanks = std::move(input.kojinRanks);
    out.dantaiRanks = std::move(input.dantaiRanks);
    if (t.hasKojin) {
        const std::vector<std::uint64_t> ids = identities(t.kojin.rowCount(), [&](int r) {
            return combined(hashOf(t.kojin.cell(2, r)), hashOf(t.kojin.cell(3, r)));
        });
        // The rank memory is read and overwritten in place: it goes in with the previous ranks and
        // comes out with the present ones.
        out.kojinRowMarks = follow(t.kojin, ids, out.kojinRanks, input.now, input.markMs);
        out.kojinColumns = kojinBoardColumns(t.kojin);
        out.kojinWidths = widthsOf(t.kojin, out.kojinColumns, isKojinNumberColumn, 0);
    } else {
        // Without a table there are no ranks to remember, so the first refresh that succeeds again
        // starts with no marks.
        out.kojinRanks = RankMemory();
    }
    if (t.hasDantai) {
        const std::vector<std::uint64_t> ids =
            identities(t.dantai.rowCount(), [&](int r) { return hashOf(t.dantai.cell(1, r)); });
        out.dantaiRowMarks = follow(t.dantai, ids, out.dantaiRanks, input.now, input.markMs);
        out.dantaiColumns = dantaiBoardColumns(t.dantai);
        out.dantaiWidths = widthsOf(t.dantai, out.dantaiColumns, isDantaiNumberColumn, 1);
        // Total pins have no decimals; the averages one.
        for (std::size_t i = 0; i < out.dantaiColumns.size(); ++i)
            if (out.dantaiColumns[i] == 2)
                out.dantaiWidths[i] = std::max(out.dantaiWidths[i] - 2, 1);
    } else {
        out.dantaiRanks = RankMemory();
    }
    for (const auto* marks : {&out.kojinRowMarks, &out.dantaiRowMarks})
        for (const RowMark& m : *marks)
            out.lastMarkEnd = std::max(out.lastMarkEnd, m.until);
    return out;
}

// Rounds up, so 21 rows at 10 a page make 3 pages. An empty table still has one page, which keeps
// the upper bound of the page clamps from falling below 0.
int pageCount(int rows, int perPage)
{
    if (rows <= 0 || perPage <= 0)
        return 1;
    return (rows + perPage - 1) / perPage;
}

// Table row 0 is the heading, so data rows run from 1. With 21 rows at 10 a page, page 2 gives
// first 21 and end 22, a single row; with no rows first and end are both 1. A page out of range is
// moved to the nearest one.
PageRows pageRows(int rows, int perPage, int page)
{
    const int pages = pageCount(rows, perPage);
    const int p = std::clamp(page, 0, pages - 1);
    const int per = std::max(perPage, 1);
    PageRows out;
    out.first = 1 + p * per;
    out.end = std::min(out.first + per, std::max(rows, 0) + 1);
    return out;
}

} // namespace sp::board

#include <chrono>

namespace sp::board {

// A steady clock does not jump when the system time is set, so marks run their full length; its
// values have no meaning as a time of day.
std::int64_t steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace sp::board

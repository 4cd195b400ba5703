#include "board/BoardStandings.h"

#include "results/DantaiResults.h"
#include "sheet/Failure.h"

#include <algorithm>

namespace sp::board {
namespace {

constexpr int kLayoutBCols = 15; // a six-game table after its activation

// Competitor rows by affiliation and name; the same pair again gets its count appended.
std::string kojinIdentity(const TextTable& kojin, int row, std::unordered_map<std::string, int>& seen)
{
    const std::string_view affiliation = kojin.cell(2, row);
    const std::string_view name = kojin.cell(3, row);
    std::string id = std::to_string(affiliation.size());
    id += ':';
    id += affiliation;
    id += name;
    const int n = seen[id]++;
    if (n > 0) {
        id += '#';
        id += std::to_string(n);
    }
    return id;
}

// The moves of the rows against the ranks before; memory becomes the ranks now. A rank that
// changed starts a mark; one that stayed keeps a mark still running.
template <class IdentityOf>
std::vector<RowMark> follow(const TextTable& table, RankMemory& memory, std::int64_t now, std::int64_t markMs,
                            IdentityOf identityOf)
{
    const int rows = table.rowCount();
    std::vector<RowMark> marks(static_cast<std::size_t>(std::max(rows, 1)));
    RankMemory next;
    next.entries.reserve(static_cast<std::size_t>(rows));
    for (int r = 1; r < rows; ++r) {
        RankMemory::Entry entry;
        entry.rank = rankOf(table.cell(0, r));
        std::string id = identityOf(r);
        if (const auto before = memory.entries.find(id); before != memory.entries.end()) {
            const RankMemory::Entry& old = before->second;
            if (entry.rank != 0 && old.rank != 0 && entry.rank != old.rank) {
                entry.move = entry.rank < old.rank ? Move::Up : Move::Down;
                entry.until = now + markMs;
            } else if (entry.rank == old.rank && old.until > now) {
                entry.move = old.move;
                entry.until = old.until;
            }
        }
        marks[static_cast<std::size_t>(r)] = {entry.move, entry.until};
        next.entries.insert_or_assign(std::move(id), entry);
    }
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
        if (isNumber(c))
            w += w / 3 + decimals + (decimals > 0 ? 1 : 0);
        widths.push_back(std::max(w, 1));
    }
    return widths;
}

} // namespace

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
    // The copy of the sheet goes here, off the user interface thread.
    input.sheet = TextTable();

    out.kojinRanks = std::move(input.kojinRanks);
    out.dantaiRanks = std::move(input.dantaiRanks);
    if (t.hasKojin) {
        std::unordered_map<std::string, int> seen;
        seen.reserve(static_cast<std::size_t>(t.kojin.rowCount()));
        out.kojinRowMarks = follow(t.kojin, out.kojinRanks, input.now, input.markMs,
                                   [&](int r) { return kojinIdentity(t.kojin, r, seen); });
        out.kojinColumns = kojinBoardColumns(t.kojin);
        out.kojinWidths = widthsOf(t.kojin, out.kojinColumns, isKojinNumberColumn, 0);
    } else {
        out.kojinRanks = RankMemory();
    }
    if (t.hasDantai) {
        out.dantaiRowMarks = follow(t.dantai, out.dantaiRanks, input.now, input.markMs,
                                    [&](int r) { return std::string(t.dantai.cell(1, r)); });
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

int pageCount(int rows, int perPage)
{
    if (rows <= 0 || perPage <= 0)
        return 1;
    return (rows + perPage - 1) / perPage;
}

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

std::int64_t steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace sp::board

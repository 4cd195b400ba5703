#include "results/DantaiResults.h"

#include "printing/PrintTable.h"
#include "results/NumberText.h"
#include "sheet/CellNumber.h"
#include "sheet/Cp932.h"
#include "sheet/Failure.h"
#include "sheet/TableUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace sp {
namespace {

constexpr int kCols = 7;
constexpr int kValueCol = 6;

} // namespace

void checkDantaiGameCount(int gameCount)
{
    if (gameCount >= 1)
        return;
    throw Failure(sjis("ゲーム数 ") + std::to_string(gameCount) +
                  sjis(" の団体成績は計算できません（ゲームの列が 1 つ以上必要です）"));
}

void writeDantaiHeadings(TextTable& table)
{
    static const char* const headings[kCols] = {" 順位 ",    " 所　属",   " 総ピン ",   " 人数 ",
                                                " ｱﾍﾞﾚｰｼﾞ ", " 同/ｹﾞｰﾑ ", " 順位判定用"};
    if (table.colCount() < kCols)
        table.setColCount(kCols);
    for (int c = 0; c < kCols; ++c)
        table.setCell(c, 0, sjis(headings[c]));
}

std::vector<Team> collectTeams(const TextTable& sheet, int gameCount, const Options& options)
{
    static const std::string unnamed = sjis("（無名）");
    std::vector<Team> teams;
    std::unordered_map<std::string, std::size_t> byName;
    const int cols = sheet.colCount();
    for (int r = 1; r < sheet.rowCount(); ++r) {
        const Row& row = sheet.row(r);
        const std::string& name = row[1].empty() ? unnamed : row[1];
        auto [it, added] = byName.try_emplace(name, teams.size());
        if (added)
            teams.push_back(Team{name});
        Team& team = teams[it->second];

        std::int64_t pins = readIntOr(row[3], 0);
        if (options.handicap)
            pins *= gameCount;
        if (options.HDmushi_option)
            pins = 0;
        for (int c = 4; c < cols; ++c)
            pins += readIntOr(row[static_cast<std::size_t>(c)], 0);
        team.pins += static_cast<Extended>(pins);
        team.members += 1;
    }
    for (Team& t : teams)
        t.average = t.pins / t.members;
    std::stable_sort(teams.begin(), teams.end(),
                     [](const Team& x, const Team& y) { return y.average < x.average; });
    return teams;
}

void computeDantai(const TextTable& sheet, int gameCount, const Options& options, TextTable& table)
{
    checkDantaiGameCount(gameCount);
    const std::vector<Team> teams = collectTeams(sheet, gameCount, options);
    const Extended tenth = 0.1L;
    const auto G = static_cast<Extended>(gameCount);

    table.beginReset();
    table.setSize(kCols, static_cast<int>(teams.size()) + 1);
    auto& rows = table.rows();
    for (std::size_t i = 0; i < teams.size(); ++i) {
        const Team& t = teams[i];
        Row& row = rows[i + 1];
        row[0].clear();
        row[1] = t.name;
        row[6] = generalNumberText(200000 - std::trunc(100 * t.average));
        const Extended perGame = std::trunc(t.average / G * 10 + 0.5L) * tenth;
        const Extended average = std::trunc(t.average * 10 + 0.5L) * tenth;
        row[2] = generalNumberText(t.pins);
        row[3] = generalNumberText(t.members);
        row[4] = generalNumberText(average);
        row[5] = generalNumberText(perGame);
    }
    if (table.rowCount() > 1 && table.fixedRows() != 1)
        table.setFixedRows(1);
    table.endReset();
}

void dantaiSeiseki(SheetState& state, TextTable& table)
{
    checkDantaiGameCount(state.GameCount);
    state.DantaiActivateCount = 0;
    computeDantai(state.sheet, state.GameCount, state.options, table);
}

void runDantaiActivation(TextTable& table)
{
    const int a = table.charWidth();
    for (int c = 0; c < table.colCount(); ++c)
        FitColWidth(table, c);
    table.setColWidth(1, table.colWidth(1) + a);
    SortRows(table, kValueCol);

    const int N = table.rowCount() - 1;
    auto& rows = table.rows();
    std::vector<std::int64_t> value(static_cast<std::size_t>(N) + 2);
    for (int i = 1; i <= N; ++i)
        value[static_cast<std::size_t>(i)] =
            readInt64(rows[static_cast<std::size_t>(i)][kValueCol]).value_or(0);
    int rank = 0;
    for (int i = 1; i <= N; ++i) {
        const auto u = static_cast<std::size_t>(i);
        rank = i == 1 || value[u] != value[u - 1] ? i : rank;
        const bool tied = (i < N && value[u] == value[u + 1]) || rank != i;
        rows[u][0] = std::to_string(rank) + (tied ? '?' : ' ');
    }
    table.beginReset();
    table.endReset();
    DelCols(table, kValueCol, kValueCol);
}

bool dantaiFormActivate(SheetState& state, TextTable& table)
{
    state.DantaiActivateCount = std::min(state.DantaiActivateCount + 1, 2);
    if (state.DantaiActivateCount > 1)
        return false;
    runDantaiActivation(table);
    return true;
}

CellLook dantaiCellLook(const TextTable& table, int col, int row, const NumberSeparators& seps)
{
    CellLook look;
    if (col == 1) {
        look.text = ' ' + table.cell(col, row);
        return look;
    }
    look.text = rightAlign(dantaiCellText(table, col, row, seps),
                           table.colWidth(col) / std::max(table.charWidth(), 1));
    return look;
}

std::string dantaiCellText(const TextTable& table, int col, int row, const NumberSeparators& seps)
{
    const std::string& text = table.cell(col, row);
    if (col == 2 || col == 4 || col == 5) {
        if (auto formatted = formatDecimal(text, col == 2 ? 0 : 1, seps))
            return *std::move(formatted);
    }
    return text;
}

} // namespace sp

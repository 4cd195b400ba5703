// The board's refresh: the results windows' own tables, the moves of the ranks between
// refreshes and how long their marks run, the shown columns and the pages.

#include "board/BoardStandings.h"
#include "../results/ResultsTestSheets.h"
#include "results/DantaiResults.h"
#include "results/KojinResults.h"

#include <gtest/gtest.h>

using namespace sp;
using namespace sp::board;
using sp::test::Entry;

namespace {

// By total the competitors stand A 570, D 540, B 450, C 300, so C is fourth although it is the
// third entry. Alpha has two members, the other teams one each.
const std::vector<Entry> kThreeGames = {
    {"1", "Alpha", "A", "", {"200", "190", "180"}}, // 570
    {"2", "Beta", "B", "", {"150", "150", "150"}},  // 450
    {"3", "Gamma", "C", "", {"100", "100", "100"}}, // 300
    {"4", "Alpha", "D", "", {"180", "180", "180"}}, // 540
};

RefreshInput inputFor(const TextTable& sheet, int games, std::int64_t now, RankMemory kojin = {},
                      RankMemory dantai = {})
{
    // The memories decide what a refresh can compare with: left empty, it is a first refresh, and
    // filled from an earlier one, it is the next. The options stay at their defaults unless the
    // test sets them. A mark made here ends at now + 5000.
    RefreshInput in;
    in.sheet = sheet;
    in.gameCount = games;
    in.now = now;
    in.markMs = 5000;
    in.kojinRanks = std::move(kojin);
    in.dantaiRanks = std::move(dantai);
    return in;
}

// The row of the table whose name column holds name.
int rowOf(const TextTable& t, int nameCol, const std::string& name)
{
    // Row 0 holds the headings, so the search starts below it.
    for (int r = 1; r < t.rowCount(); ++r)
        if (t.cell(nameCol, r) == name)
            return r;
    return -1;
}

// The marks run parallel to the table's rows, heading row included, so a table row number is
// directly an index into them. The name must be in the table, and of two equal names the upper row
// counts.
Move moveOf(const Refresh& r, const std::string& name)
{
    return r.kojinRowMarks[static_cast<std::size_t>(rowOf(r.standings.kojin, 3, name))].move;
}

void expectSameCells(const TextTable& a, const TextTable& b)
{
    // A failed ASSERT leaves this helper before the loops can read outside the smaller table; the
    // calling test still goes on.
    ASSERT_EQ(a.colCount(), b.colCount());
    ASSERT_EQ(a.rowCount(), b.rowCount());
    for (int r = 0; r < a.rowCount(); ++r)
        for (int c = 0; c < a.colCount(); ++c)
            EXPECT_EQ(a.cell(c, r), b.cell(c, r)) << "cell " << c << "," << r;
}

} // namespace

TEST(BoardRefresh, TablesAreTheResultWindowsAfterActivation)
{
    const TextTable sheet = test::makeSheet(3, kThreeGames);
    Options options;
    options.HGoption = 1;
    RefreshInput in = inputFor(sheet, 3, 0);
    in.options = options;
    const Refresh r = refresh(std::move(in));

    // The expected tables are built by the results windows' own steps, in this order: compute,
    // then activate. Comparing before the activation would miss what it does to the cells and the
    // marks it returns.
    TextTable kojin;
    computeKojin(sheet, 3, options, kojin);
    const KojinMarks marks = runKojinActivation(kojin, 3, options);
    TextTable dantai;
    writeDantaiHeadings(dantai);
    computeDantai(sheet, 3, options, dantai);
    runDantaiActivation(dantai);

    ASSERT_TRUE(r.standings.hasKojin);
    ASSERT_TRUE(r.standings.hasDantai);
    expectSameCells(r.standings.kojin, kojin);
    expectSameCells(r.standings.dantai, dantai);
    EXPECT_EQ(r.standings.marks.panels, marks.panels);
    // The highest single game of the sheet is A's first, 200.
    EXPECT_EQ(r.standings.marks.HighGame, 200);
}

TEST(BoardRefresh, RankChangesAreMarkedForAWhile)
{
    TextTable sheet = test::makeSheet(3, kThreeGames);
    Refresh first = refresh(inputFor(sheet, 3, 1000));
    for (const char* name : {"A", "B", "C", "D"})
        EXPECT_EQ(moveOf(first, name), Move::None) << name;

    // C rises from 4th to 1st: the three above it fall one place each.
    sheet.setCell(4, 3, "300");
    // C now has 300 + 300 + 100 = 700, above A's 570.
    sheet.setCell(5, 3, "300");
    Refresh second =
        refresh(inputFor(sheet, 3, 2000, std::move(first.kojinRanks), std::move(first.dantaiRanks)));
    EXPECT_EQ(second.standings.kojin.cell(3, 1), "C");
    EXPECT_EQ(moveOf(second, "C"), Move::Up);
    for (const char* name : {"A", "B", "D"})
        EXPECT_EQ(moveOf(second, name), Move::Down) << name;
    // Marked at 2000 for 5000 ms, so the last mark ends at 7000.
    EXPECT_EQ(second.lastMarkEnd, 7000);
    // Gamma rose from third team to first: Alpha and Beta fall.
    const TextTable& teams = second.standings.dantai;
    // Gamma leads with 700 although Alpha's two members have 1110 together, so the teams are not
    // ranked by the plain sum of their members' totals.
    EXPECT_EQ(second.dantaiRowMarks[static_cast<std::size_t>(rowOf(teams, 1, "Gamma"))].move, Move::Up);
    EXPECT_EQ(second.dantaiRowMarks[static_cast<std::size_t>(rowOf(teams, 1, "Beta"))].move, Move::Down);

    // Nothing moves: the marks run on until their end, then go.
    Refresh third =
        refresh(inputFor(sheet, 3, 4000, std::move(second.kojinRanks), std::move(second.dantaiRanks)));
    EXPECT_EQ(moveOf(third, "C"), Move::Up);
    // The end is still 7000, not 4000 + 5000: carrying the memory on must not restart a running
    // mark.
    EXPECT_EQ(third.kojinRowMarks[static_cast<std::size_t>(rowOf(third.standings.kojin, 3, "C"))].until,
              7000);
    // Now equals the end exactly, and the mark is already gone: the end itself no longer belongs
    // to the marked time.
    Refresh fourth =
        refresh(inputFor(sheet, 3, 7000, std::move(third.kojinRanks), std::move(third.dantaiRanks)));
    for (const char* name : {"A", "B", "C", "D"})
        EXPECT_EQ(moveOf(fourth, name), Move::None) << name;
}

TEST(BoardRefresh, NewRowsAndSameNamesAreNoMove)
{
    std::vector<Entry> entries = kThreeGames;
    // Both rows have the same team, name and total of 450, so a lookup by name cannot tell them
    // apart and must not take one's rank for a move of the other.
    entries.push_back({"5", "Beta", "B", "", {"150", "150", "150"}}); // B of Beta twice, tied
    TextTable sheet = test::makeSheet(3, entries);
    Refresh first = refresh(inputFor(sheet, 3, 0));
    // A new competitor at the bottom changes no rank above it.
    entries.push_back({"6", "Delta", "N", "", {"90", "90", "90"}});
    sheet = test::makeSheet(3, entries);
    // Only 100 ms have passed, so a mark wrongly set by the first refresh would still show here
    // too. N, with 270, has no former rank and must not count as risen.
    Refresh second =
        refresh(inputFor(sheet, 3, 100, std::move(first.kojinRanks), std::move(first.dantaiRanks)));
    for (int r = 1; r < second.standings.kojin.rowCount(); ++r)
        EXPECT_EQ(second.kojinRowMarks[static_cast<std::size_t>(r)].move, Move::None) << r;
}

TEST(BoardRefresh, AGameCountWithoutIndividualResultsKeepsTheTeams)
{
    TextTable sheet = test::makeSheet(5, {{"1", "Alpha", "A", "", {"100", "100", "100", "100", "100"}}});
    const Refresh r = refresh(inputFor(sheet, 5, 0));
    EXPECT_FALSE(r.standings.hasKojin);
    // Where the individual standings are absent, the refresh gives a reason in their place.
    EXPECT_FALSE(r.kojinFailure.empty());
    EXPECT_TRUE(r.standings.hasDantai);
    EXPECT_EQ(r.standings.dantai.cell(1, 1), "Alpha");
}

TEST(BoardRefresh, TitleAndTimeGoThrough)
{
    RefreshInput in = inputFor(test::makeSheet(3, kThreeGames), 3, 0);
    in.title = "taikai.csv";
    in.updated = "16:42:05";
    const Refresh r = refresh(std::move(in));
    EXPECT_EQ(r.standings.title, "taikai.csv");
    EXPECT_EQ(r.standings.updated, "16:42:05");
}

TEST(BoardColumns, RankAffiliationNameGamesHandicapTotal)
{
    struct Case {
        int games;
        std::vector<int> columns;
    };
    // The numbers are columns of the individual table, and the hidden ones leave gaps: column 1 is
    // skipped in each case, and with six games 7, 11 and 12 as well. Handicap and total come last,
    // so their place shifts with the game count.
    for (const Case& c :
         {Case{1, {0, 2, 3, 4, 6, 7}}, Case{3, {0, 2, 3, 4, 5, 6, 8, 9}},
          Case{4, {0, 2, 3, 4, 5, 6, 7, 9, 10}}, Case{6, {0, 2, 3, 4, 5, 6, 8, 9, 10, 13, 14}}}) {
        std::vector<std::string> games(static_cast<std::size_t>(c.games), "100");
        const Refresh r =
            refresh(inputFor(test::makeSheet(c.games, {{"1", "A", "a", "10", games}}), c.games, 0));
        EXPECT_EQ(r.kojinColumns, c.columns) << c.games;
        // The handicap and the total headings where the columns say.
        const TextTable& t = r.standings.kojin;
        // The handicap is added once, not per game: three games give 3 * 100 + 10 = 310, in column
        // 9.
        EXPECT_EQ(t.cell(c.columns.back(), 1), std::to_string(100 * c.games + 10)) << c.games;
        EXPECT_EQ(t.cell(c.columns[c.columns.size() - 2], 1), "10") << c.games;
    }
}

TEST(BoardColumns, WidthsHoldTheDrawnTexts)
{
    std::vector<Entry> entries = kThreeGames;
    // Longer names than the other entries have, so that the widths must follow the content and not
    // just the headings.
    entries.push_back({"9", "Epsilon Club", "Longer Name", "", {"299", "300", "300"}});
    const Refresh r = refresh(inputFor(test::makeSheet(3, entries), 3, 0));
    const NumberSeparators seps;
    for (std::size_t i = 0; i < r.kojinColumns.size(); ++i)
        for (int row = 0; row < r.standings.kojin.rowCount(); ++row)
            EXPECT_LE(static_cast<int>(kojinText(r.standings.kojin, r.kojinColumns[i], row, seps).size()),
                      r.kojinWidths[i]);
    for (std::size_t i = 0; i < r.dantaiColumns.size(); ++i)
        for (int row = 0; row < r.standings.dantai.rowCount(); ++row)
            EXPECT_LE(static_cast<int>(dantaiText(r.standings.dantai, r.dantaiColumns[i], row, seps).size()),
                      r.dantaiWidths[i]);
}

TEST(BoardRanks, RankTexts)
{
    struct Case {
        const char* text;
        int rank;
    };
    // Spaces and a trailing question mark, which marks a tie, do not change the number. A dash
    // text or an empty one gives 0, meaning no rank.
    for (const Case& c : {Case{"  1 ", 1}, Case{" 12?", 12}, Case{"1234 ", 1234}, Case{" -- ", 0},
                          Case{" --?", 0}, Case{"", 0}, Case{"7?", 7}})
        EXPECT_EQ(rankOf(c.text), c.rank) << c.text;
}

TEST(BoardPages, RowsOfEachPage)
{
    struct Case {
        int rows, perPage, page;
        int pages, first, end;
    };
    // Pages count from 0, while first and end are table rows below the heading, end excluded. With
    // 100 rows of 32 a page, page 3 starts at 1 + 3 * 32 = 97 and ends before 101; page 9 falls
    // back to that last page. No rows still make one, empty, page, and 0 rows per page gives a
    // single page of one row.
    for (const Case& c :
         {Case{0, 30, 0, 1, 1, 1}, Case{30, 30, 0, 1, 1, 31}, Case{31, 30, 1, 2, 31, 32},
          Case{100, 32, 3, 4, 97, 101}, Case{100, 32, 9, 4, 97, 101}, Case{5, 0, 0, 1, 1, 2}}) {
        EXPECT_EQ(pageCount(c.rows, c.perPage), c.pages) << c.rows << "/" << c.perPage;
        const PageRows p = pageRows(c.rows, c.perPage, c.page);
        EXPECT_EQ(p.first, c.first) << c.rows << "/" << c.perPage << " page " << c.page;
        EXPECT_EQ(p.end, c.end) << c.rows << "/" << c.perPage << " page " << c.page;
    }
}

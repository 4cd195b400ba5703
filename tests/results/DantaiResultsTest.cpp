/*
 * Checks the team results from the score sheet to the drawn cell. A computation groups sheet rows
 * by affiliation, averages their pins per member and writes a table ordered by average, with a
 * rank value in the last column. Activation then sorts by that value, writes the rank texts, fits
 * the widths and removes the value column. A counter in SheetState ties the two together: a
 * computation sets it to 0 and just the next activation does the work. Most tests call the two
 * steps directly, while the SheetState tests go through the counted entry points.
 */
#include "results/DantaiResults.h"

#include "ResultsTestSheets.h"
#include "sheet/Failure.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sp {
namespace {

using test::columnBelowHeading;
using test::Entry;
using test::makeSheet;

// Members of one team: the first carries all the pins in game 1, the others are empty rows.
std::vector<Entry> team(const std::string& name, int pins, int members)
{
    // Entry fields are lane, affiliation, name, handicap and games. At least one member is needed,
    // since the first one receives the pins.
    std::vector<Entry> out(static_cast<std::size_t>(members), Entry{"", name, "", "", {}});
    out[0].games = {std::to_string(pins)};
    return out;
}

// Joins teams in sheet order, which matters because teams of equal average keep their order of
// first appearance.
std::vector<Entry> operator+(std::vector<Entry> a, const std::vector<Entry>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Leaves the table as the computation does, before activation, so column 6 with the rank value is
// still there to be checked.
TextTable computed(int G, const std::vector<Entry>& entries, const Options& o = {})
{
    TextTable t;
    writeDantaiHeadings(t);
    computeDantai(makeSheet(G, entries), G, o, t);
    return t;
}

// The average is pins per member, perGame is that average divided by G, and value is the rank
// value, where a lower number is better. All three are cell texts, so a whole number has no
// decimal: "192", not "192.0".
struct TeamCase {
    int G, pins, members;
    std::string average, perGame, value;
};

class DantaiNumbers : public testing::TestWithParam<TeamCase> {};

TEST_P(DantaiNumbers, AveragesAndRankValue)
{
    const TeamCase& c = GetParam();
    const TextTable t = computed(c.G, team("T", c.pins, c.members));
    ASSERT_EQ(t.rowCount(), 2);
    EXPECT_EQ(t.cell(1, 1), "T");
    EXPECT_EQ(t.cell(2, 1), std::to_string(c.pins));
    EXPECT_EQ(t.cell(3, 1), std::to_string(c.members));
    EXPECT_EQ(t.cell(4, 1), c.average);
    EXPECT_EQ(t.cell(5, 1), c.perGame);
    EXPECT_EQ(t.cell(6, 1), c.value);
}

// The value is 200000 - trunc(100 * average), taken from the unrounded average. For 4609 pins and
// 4 members the average is 1152.25, shown as 1152.3; per game it is 192.04, shown as 192; the
// value is 200000 - 115225 = 84775. Averages above 2000 make the value negative. 10403 / 10 and
// 13524 / 13 differ slightly but share the value 95970.
INSTANTIATE_TEST_SUITE_P(
    Cases, DantaiNumbers,
    testing::Values(TeamCase{6, 4609, 4, "1152.3", "192", "84775"},
                    TeamCase{3, 3457, 2, "1728.5", "576.2", "27150"},
                    TeamCase{3, 1801, 3, "600.3", "200.1", "139967"},
                    // 512.6 is held just below itself: 100 x average truncates to 51259.
                    TeamCase{3, 2563, 5, "512.6", "170.9", "148741"},
                    TeamCase{6, 10403, 10, "1040.3", "173.4", "95970"},
                    TeamCase{6, 13524, 13, "1040.3", "173.4", "95970"}, TeamCase{3, 0, 1, "0", "0", "200000"},
                    TeamCase{2, 2400001, 1, "2400001", "1200000.5", "-239800100"},
                    // Negative pins (a negative handicap): trunc(x + 0.5) rounds -349.5 toward zero.
                    TeamCase{3, -35, 1, "-34.9", "-11.6", "203500"}));

// Guards the build's floating-point type: if Extended were no wider than double, 2563 pins for 5
// members would give the value 148740 instead of the expected 148741.
TEST(DantaiCompute, ExtendedPrecisionIsInUse)
{
    // The nearest 64-bit-significand value to 512.6 lies below it; a double would lie above.
    const Extended average = Extended(2563) / Extended(5);
    EXPECT_EQ(std::trunc(100 * average), Extended(51259));
    EXPECT_EQ(std::trunc(100 * (2563.0 / 5.0)), 51260.0);
}

TEST(DantaiCompute, TeamsByExactAffiliationBytes)
{
    // Names are compared byte by byte, so a trailing blank or a full-width letter makes another
    // team, and rows without affiliation form one team under a placeholder name. The order follows
    // the average, not the pins: A has 400 pins but averages 200 over two members.
    const TextTable t = computed(3, {{"", "A", "", "", {"300"}},
                                     {"", "A ", "", "", {"200"}},
                                     {"", "", "", "", {"100"}},
                                     {"", "A", "", "", {"100"}},
                                     {"", "ａ", "", "", {"50"}},
                                     {"", "", "", "", {"100"}}});
    // "A" and "A " both average 200 and keep their order of first appearance.
    EXPECT_EQ(columnBelowHeading(t, 1), (std::vector<std::string>{"A", "A ", sjis("（無名）"), sjis("ａ")}));
    EXPECT_EQ(columnBelowHeading(t, 2), (std::vector<std::string>{"400", "200", "200", "50"}));
    EXPECT_EQ(columnBelowHeading(t, 3), (std::vector<std::string>{"2", "1", "2", "1"}));
}

TEST(DantaiCompute, EmptyRowsCountAsMembers)
{
    // Members are counted by rows, whether or not they have games: 600 pins over three rows
    // average 200, not 300.
    const TextTable t =
        computed(3, {{"", "A", "", "", {"200", "200"}}, {"", "A", "", "", {"200"}}, {"", "A", "", "", {}}});
    EXPECT_EQ(t.cell(2, 1), "600");
    EXPECT_EQ(t.cell(3, 1), "3");
    EXPECT_EQ(t.cell(4, 1), "200");
}

// A table of fewer columns than the sheet's layout reads as empty cells past its last column.
TEST(DantaiCompute, MissingCellsAreEmpty)
{
    struct Case {
        int cols;
        std::vector<std::string> teams; // of the team rows, in their order
        std::vector<std::string> members;
    };
    const std::string unnamed = sjis("（無名）");
    // With one column there is no affiliation to read, so all three rows fall into the unnamed
    // team. From two columns on, A has two members and B one. No width here reaches column 4, the
    // first game, so pins must stay 0.
    for (const Case& c : {Case{1, {unnamed}, {"3"}}, Case{2, {"A", "B"}, {"2", "1"}},
                          Case{3, {"A", "B"}, {"2", "1"}}, Case{4, {"A", "B"}, {"2", "1"}}}) {
        TextTable sheet;
        sheet.setSize(c.cols, 4);
        // Lane numbers and handicaps that a read past a row's end would take for pins.
        const std::vector<std::vector<std::string>> rows = {
            {"7", "A", "X", ""}, {"8", "B", "Y", ""}, {"9", "A", "Z", ""}};
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < c.cols; ++col)
                sheet.setCell(col, r + 1, rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(col)]);
        const std::vector<Team> teams = collectTeams(sheet, 1, {});
        std::vector<std::string> names, members;
        for (const Team& t : teams) {
            names.push_back(t.name);
            members.push_back(std::to_string(static_cast<int>(t.members)));
            EXPECT_EQ(t.pins, 0) << c.cols << " columns, team " << t.name;
        }
        EXPECT_EQ(names, c.teams) << c.cols << " columns";
        EXPECT_EQ(members, c.members) << c.cols << " columns";
    }
}

// Rows of many game columns of the longest plain numbers held in place, and rows with other
// texts among them, sum as the cell number reading reads each cell.
TEST(DantaiCompute, WideRowsOfLongNumbers)
{
    const int games = 61;
    TextTable sheet;
    sheet.setSize(4 + games, 4);
    // Each row repeats its pattern across the games, mixing in empty cells, leading zeros, a
    // hexadecimal text and a leading blank.
    const std::vector<std::vector<std::string>> fill = {
        {"9999999"}, {"9999999", "", "0007"}, {"9999999", "$10", " 5"}};
    // With a pattern of three over 61 games, the first text appears 21 times and the other two 20
    // times each. "0007" counts 7, "$10" counts 16, " 5" counts 5 and an empty cell nothing.
    const long long sums[] = {61LL * 9999999, 21LL * 9999999 + 20 * 7, 21LL * 9999999 + 20 * 16 + 20 * 5};
    for (int r = 1; r <= 3; ++r) {
        sheet.setCell(1, r, "T" + std::to_string(r));
        sheet.setCell(3, r, "9999999");
        const auto& texts = fill[static_cast<std::size_t>(r) - 1];
        for (int g = 0; g < games; ++g)
            sheet.setCell(4 + g, r, texts[static_cast<std::size_t>(g) % texts.size()]);
    }
    const std::vector<Team> teams = collectTeams(sheet, games, {});
    ASSERT_EQ(teams.size(), 3u);
    for (const Team& t : teams) {
        // The row comes from the digit in the team name, so the check does not depend on the order
        // of the teams.
        const int r = t.name[1] - '0';
        // The handicap of 9999999 is added once, not per game, under the default options.
        EXPECT_EQ(t.pins, static_cast<Extended>(sums[r - 1] + 9999999)) << t.name;
    }
}

TEST(DantaiCompute, HandicapOptions)
{
    const std::vector<Entry> entries = {{"", "A", "", "10", {"100", "100", "100"}}};
    struct Case {
        Options options;
        std::string pins;
    };
    Options perGame;
    perGame.handicap = 1;
    Options without;
    without.HDmushi_option = 1;
    Options both = perGame;
    both.HDmushi_option = 1;
    // By default the 10 is added once to 300 pins; with handicap set it counts for each of the
    // three games, giving 330. HDmushi_option removes it and wins when both options are set.
    for (const Case& c : {Case{{}, "310"}, Case{perGame, "330"}, Case{without, "300"}, Case{both, "300"}})
        EXPECT_EQ(computed(3, entries, c.options).cell(2, 1), c.pins);
}

TEST(DantaiCompute, StableOrderByAverageAndManyTeams)
{
    const TextTable t =
        computed(3, team("B", 200, 1) + team("A", 200, 1) + team("C", 300, 1) + team("D", 100, 1));
    EXPECT_EQ(columnBelowHeading(t, 1), (std::vector<std::string>{"C", "B", "A", "D"}));

    // Averages rise with the row number, so the expected order is a complete reversal of the
    // sheet.
    std::vector<Entry> many;
    for (int i = 0; i < 60; ++i)
        many.push_back({"", "T" + std::to_string(i), "", "", {std::to_string(i)}});
    const TextTable big = computed(3, many);
    ASSERT_EQ(big.rowCount(), 61);
    EXPECT_EQ(big.cell(1, 1), "T59");
    EXPECT_EQ(big.cell(1, 60), "T0");
}

TEST(DantaiCompute, SharedValueOrderAndHeadingsKept)
{
    // The averages are 1040.3 for X and about 1040.31 for Y, so the computation puts Y first
    // although X comes first on the sheet.
    const TextTable t = computed(6, team("X", 10403, 10) + team("Y", 13524, 13));
    EXPECT_EQ(t.colCount(), 7);
    EXPECT_EQ(t.fixedRows(), 1);
    const std::vector<std::string> heads = {" 順位 ",    " 所　属",   " 総ピン ",   " 人数 ",
                                            " ｱﾍﾞﾚｰｼﾞ ", " 同/ｹﾞｰﾑ ", " 順位判定用"};
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(t.cell(c, 0), sjis(heads[static_cast<std::size_t>(c)])) << c;
    // The higher unrounded average first.
    EXPECT_EQ(columnBelowHeading(t, 1), (std::vector<std::string>{"Y", "X"}));

    // Activation works in place and drops column 6, hence the copy. It knows just the truncated
    // value, which is equal for both teams, so the finer order of the computation is not kept.
    TextTable shown = t;
    runDantaiActivation(shown);
    // The sort exchanges two equal values; both share rank 1.
    EXPECT_EQ(columnBelowHeading(shown, 1), (std::vector<std::string>{"X", "Y"}));
    EXPECT_EQ(columnBelowHeading(shown, 0), (std::vector<std::string>{"1?", "1?"}));
    EXPECT_EQ(columnBelowHeading(shown, 4), (std::vector<std::string>{"1040.3", "1040.3"}));
}

TEST(DantaiCompute, GameCountWithoutGamesIsRefused)
{
    for (const int G : {0, -1, -4}) {
        SheetState state;
        state.sheet = makeSheet(0, {{"", "A", "", "", {}}});
        state.GameCount = G;
        // A successful computation would set this counter to 0. Finding 3 afterwards, with the old
        // table rows intact, shows that the refusal comes before the state is touched.
        state.DantaiActivateCount = 3;
        TextTable table = computed(3, team("A", 100, 1));
        const auto before = table.rowsCopy();
        try {
            dantaiSeiseki(state, table);
            ADD_FAILURE() << G;
        } catch (const Failure& f) {
            EXPECT_NE(f.message().find(sjis("ゲーム数 " + std::to_string(G) + " の団体成績は計算できません")),
                      std::string::npos);
        }
        EXPECT_EQ(table.rowsCopy(), before);
        EXPECT_EQ(state.DantaiActivateCount, 3);
    }
}

// ---- Activation ----

TextTable valuedTable(const std::vector<std::string>& values)
{
    // Builds what activation needs and no more: a letter as team name in column 1 and the rank
    // value in column 6. The letters show where each row ends up after sorting.
    TextTable t;
    writeDantaiHeadings(t);
    t.setRowCount(static_cast<int>(values.size()) + 1);
    t.setFixedRows(1);
    for (std::size_t i = 0; i < values.size(); ++i) {
        t.setCell(1, static_cast<int>(i) + 1, std::string(1, static_cast<char>('A' + i)));
        t.setCell(6, static_cast<int>(i) + 1, values[i]);
    }
    return t;
}

// An empty names list leaves the order unchecked, for cases where just the rank texts matter.
struct RankCase {
    std::vector<std::string> values;
    std::vector<std::string> names, ranks;
};

class DantaiRanks : public testing::TestWithParam<RankCase> {};

TEST_P(DantaiRanks, RankTexts)
{
    const RankCase& c = GetParam();
    TextTable t = valuedTable(c.values);
    runDantaiActivation(t);
    EXPECT_EQ(t.colCount(), 6);
    EXPECT_EQ(columnBelowHeading(t, 0), c.ranks);
    if (!c.names.empty()) {
        EXPECT_EQ(columnBelowHeading(t, 1), c.names);
    }
}

// Equal values share a rank marked "?", and the following ranks are skipped: two teams at 1 are
// followed by 3. Values compare as numbers, since 80000 would come after 104000 as text. Three
// equal values come out as C, B, A, so the sort is not stable.
INSTANTIATE_TEST_SUITE_P(
    Cases, DantaiRanks,
    testing::Values(RankCase{{"95970", "95970", "96500", "101200"}, {}, {"1?", "1?", "3 ", "4 "}},
                    RankCase{{"104000", "80000"}, {"B", "A"}, {"1 ", "2 "}},
                    RankCase{{"148741"}, {"A"}, {"1 "}},
                    RankCase{{"5", "5", "5"}, {"C", "B", "A"}, {"1?", "1?", "1?"}},
                    RankCase{{"-239800100", "99999", "100000"}, {"A", "B", "C"}, {"1 ", "2 ", "3 "}}));

TEST(DantaiActivation, FitsWidensAndRunsOncePerComputation)
{
    SheetState state;
    state.GameCount = 3;
    // The unnamed team averages 400 and Club 150, so the unnamed one is expected first. Its
    // placeholder is also the longest text of column 1 and sets that width.
    state.sheet = makeSheet(3, team("Club", 300, 2) + team("", 400, 1));
    TextTable table;
    writeDantaiHeadings(table);
    table.setCharWidth(10);
    dantaiSeiseki(state, table);
    EXPECT_EQ(state.DantaiActivateCount, 0);
    ASSERT_TRUE(dantaiFormActivate(state, table));
    ASSERT_EQ(table.colCount(), 6);
    EXPECT_EQ(table.colWidth(0), 70);      // " 順位 " 6 bytes + a
    EXPECT_EQ(table.colWidth(1), 10 * 10); // "（無名）" 8 bytes + a, widened by a
    EXPECT_EQ(table.colWidth(4), 100);     // " ｱﾍﾞﾚｰｼﾞ " 9 bytes + a
    EXPECT_EQ(columnBelowHeading(table, 1), (std::vector<std::string>{sjis("（無名）"), "Club"}));
    const auto rows = table.rowsCopy();
    // Repeated activations return false and leave the table alone. Running again would take a
    // further column away, as the value column is already gone.
    EXPECT_FALSE(dantaiFormActivate(state, table));
    EXPECT_FALSE(dantaiFormActivate(state, table));
    EXPECT_EQ(table.rowsCopy(), rows);
    EXPECT_EQ(table.colCount(), 6);
}

TEST(DantaiLook, GroupingDecimalsAndAlignment)
{
    TextTable t;
    writeDantaiHeadings(t);
    t.setRowCount(2);
    t.setFixedRows(1);
    const std::vector<std::string> row = {"", "Club", "12345", "4", "1040.3", "192", "95970"};
    for (int c = 0; c < 7; ++c)
        t.setCell(c, 1, row[static_cast<std::size_t>(c)]);
    runDantaiActivation(t); // widths: 7a, 9a, 9a, 7a, 10a, 10a
    struct Case {
        int col;
        std::string text;
    };
    // Number texts fill one character less than the column, so 12,345 is padded to 8 in a column
    // of 9. The rank keeps the blank that stands where "?" would be, and the team name gets just a
    // leading blank.
    for (const Case& c : {Case{0, "    1 "}, Case{1, " Club"}, Case{2, "  12,345"}, Case{3, "     4"},
                          Case{4, "  1,040.3"}, Case{5, "    192.0"}}) {
        const CellLook look = dantaiCellLook(t, c.col, 1);
        EXPECT_EQ(look.text, c.text) << c.col;
        EXPECT_EQ(look.fill, CellColour::White);
        EXPECT_EQ(look.ink, CellColour::Black);
    }
}

} // namespace
} // namespace sp

/*
 * Checks the individual results from the score sheet to the coloured cell. A computation copies
 * each competitor's cells, adds totals and writes a ranking key into a work column at the end.
 * Activation sorts by that key, writes rank texts, finds the high game and high series, fits the
 * widths and drops the work column. The marks it returns are then passed to the cell drawing,
 * which needs them to choose fills. As with the team sheet, a counter in SheetState lets just the
 * first activation after a computation run.
 */
#include "results/KojinResults.h"

#include "../sheet/SharedCells.h"
#include "ResultsTestSheets.h"
#include "sheet/Failure.h"

#include <gtest/gtest.h>

#include <cctype>

namespace sp {
namespace {

using test::Entry;
using test::makeSheet;

// With all three at 0 the handicap is added once to the total and left out of the high game. A
// handicap of 1 counts it per game, hdMushi of 1 leaves it out of the results, and hg of 1 adds it
// to the high game.
Options opts(int handicap = 0, int hdMushi = 0, int hg = 0)
{
    Options o;
    o.handicap = handicap;
    o.HDmushi_option = hdMushi;
    o.HGoption = hg;
    return o;
}

// Stops before activation, so the rows are in sheet order and the last column still holds the key.
// Unlike the team table, this one gets its headings from the computation itself.
TextTable computed(int G, const std::vector<Entry>& entries, const Options& o = {})
{
    TextTable t;
    computeKojin(makeSheet(G, entries), G, o, t);
    return t;
}

// ---- Computation ----

struct KeyCase {
    const char* what;
    int G;
    Options options;
    Entry entry;
    std::string scratch, handicap, total, key;
};

class KojinKey : public testing::TestWithParam<KeyCase> {};

TEST_P(KojinKey, TotalsAndRankingKey)
{
    const KeyCase& c = GetParam();
    const TextTable t = computed(c.G, {c.entry}, c.options);
    const int last = t.colCount() - 1;
    // Six games have a layout of their own with two half-total columns, which move the scratch
    // total from G + 4 to G + 6 and shift handicap and total along with it.
    const bool b = c.G == 6;
    EXPECT_EQ(t.cell(b ? 12 : c.G + 4, 1), c.scratch);
    EXPECT_EQ(t.cell(b ? 13 : c.G + 5, 1), c.handicap);
    EXPECT_EQ(t.cell(b ? 14 : c.G + 6, 1), c.total);
    EXPECT_EQ(t.cell(last, 1), c.key);
}

// A smaller key ranks higher. It is (1800 - total) * 1000000 + handicap * 1000 + (highest game -
// lowest game). For 560 pins with a handicap of 15 that is 1225 * 1000000 + 15000 + 30 =
// 1225015030, so at equal totals the smaller handicap wins, then the steadier games. Empty and
// non-numeric games stay out of the spread; with no games at all that term comes to -999. Totals
// above 1800 turn the key negative.
INSTANTIATE_TEST_SUITE_P(
    Cases, KojinKey,
    testing::Values(KeyCase{"all empty", 3, {}, {"", "", "", "", {}}, "0", "", "0", "1799999001"},
                    KeyCase{"two games, third empty",
                            3,
                            {},
                            {"1", "A", "n", "", {"210", "180", ""}},
                            "390",
                            "",
                            "390",
                            "1410000030"},
                    KeyCase{"series 575 scratch",
                            3,
                            {},
                            {"1", "A", "n", "", {"180", "185", "210"}},
                            "575",
                            "",
                            "575",
                            "1225000030"},
                    KeyCase{"series 560 with 15",
                            3,
                            {},
                            {"1", "A", "n", "15", {"170", "190", "200"}},
                            "560",
                            "15",
                            "575",
                            "1225015030"},
                    KeyCase{"handicap per game",
                            3,
                            opts(1),
                            {"1", "A", "n", "10", {"200", "200", "200"}},
                            "600",
                            "30",
                            "630",
                            "1170030000"},
                    KeyCase{"results without handicap",
                            3,
                            opts(1, 1),
                            {"1", "A", "n", "10", {"200", "200", "200"}},
                            "600",
                            "",
                            "600",
                            "1200000000"},
                    KeyCase{"handicap 0 is empty",
                            2,
                            {},
                            {"1", "A", "n", "0", {"100", "150"}},
                            "250",
                            "",
                            "250",
                            "1550000050"},
                    KeyCase{"perfect series",
                            6,
                            {},
                            {"1", "A", "n", "", {"300", "300", "300", "300", "300", "300"}},
                            "1800",
                            "",
                            "1800",
                            "0"},
                    KeyCase{"above 1800",
                            6,
                            {},
                            {"1", "A", "n", "400", {"240", "250", "260", "250", "250", "250"}},
                            "1500",
                            "400",
                            "1900",
                            "-99599980"},
                    KeyCase{"non-numeric game counts 0",
                            3,
                            {},
                            {"1", "A", "n", "", {"abc", "200", "1.5"}},
                            "200",
                            "",
                            "200",
                            "1600000000"},
                    // Beyond 32 bits: no wrap into a wrong ranking.
                    KeyCase{"huge handicap",
                            6,
                            opts(1),
                            {"1", "A", "n", "2000000000", {"0", "0", "0", "0", "0", "0"}},
                            "0",
                            "12000000000",
                            "12000000000",
                            "-11987998200000000"}),
    [](const auto& info) {
        std::string n = info.param.what;
        // Test names may not contain blanks or punctuation. The cast matters because isalnum is
        // undefined for negative char values.
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

// Up to four games the table has G + 8 columns. Game texts are copied as they stand, so "x" stays
// visible while it counts 0: 150 plus the handicap of 5 gives 155. The row loop ends before column
// 10, which holds the key.
TEST(KojinCompute, LayoutAHeadingsAndCopies)
{
    const TextTable t = computed(3, {{"12", "Club", "Name", "5", {"150", "x", ""}}});
    ASSERT_EQ(t.colCount(), 11);
    ASSERT_EQ(t.rowCount(), 2);
    EXPECT_EQ(t.fixedRows(), 1);
    const std::vector<std::string> heads = {" 順位 ", "ﾚｰﾝ#",    " 所　属",   " 　氏　名　",
                                            " 1Ｇ ",  " 2Ｇ ",   " 3Ｇ ",     "ｽｸﾗｯﾁ計",
                                            "ﾊﾝﾃﾞｨ",  " 合 計 ", "作業エリア"};
    for (int c = 0; c < 11; ++c)
        EXPECT_EQ(t.cell(c, 0), sjis(heads[static_cast<std::size_t>(c)])) << c;
    const std::vector<std::string> row = {"", "12", "Club", "Name", "150", "x", "", "150", "5", "155"};
    for (int c = 0; c < 10; ++c)
        EXPECT_EQ(t.cell(c, 1), row[static_cast<std::size_t>(c)]) << c;
}

// Six games give 16 columns, with a half total after games 3 and 6: 330 and 630 add up to the
// scratch total of 960. The second half therefore starts at column 8, not 7. The heading of the
// total also differs from the other layout, having no blank between its two characters.
TEST(KojinCompute, LayoutBHeadingsAndHalfTotals)
{
    const TextTable t = computed(6, {{"1", "A", "n", "", {"100", "110", "120", "200", "210", "220"}}});
    ASSERT_EQ(t.colCount(), 16);
    const std::vector<std::string> heads = {" 順位 ",  "ﾚｰﾝ#",   " 所　属", " 　氏　名　", " 1Ｇ ", " 2Ｇ ",
                                            " 3Ｇ ",   "前半計", " 4Ｇ ",   " 5Ｇ ",       " 6Ｇ ", "後半計",
                                            "ｽｸﾗｯﾁ計", "ﾊﾝﾃﾞｨ",  " 合計 ",  "作業エリア"};
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(t.cell(c, 0), sjis(heads[static_cast<std::size_t>(c)])) << c;
    EXPECT_EQ(t.cell(7, 1), "330");
    EXPECT_EQ(t.cell(8, 1), "200");
    EXPECT_EQ(t.cell(10, 1), "220");
    EXPECT_EQ(t.cell(11, 1), "630");
    EXPECT_EQ(t.cell(12, 1), "960");
    EXPECT_EQ(t.cell(14, 1), "960");
}

// Columns a sheet lacks read as empty cells; a table computed again holds only the new rows.
TEST(KojinCompute, NarrowSheetAndComputingAgain)
{
    // Six columns hold lane, affiliation, name, handicap and two games, so games 3 to 6 do not
    // exist.
    TextTable sheet;
    sheet.setSize(6, 3);
    sheet.setFixedRows(1);
    const std::vector<std::vector<std::string>> rows = {{"1", "A", "a", "", "100", "200"},
                                                        {"2", "B", std::string(20, 'b'), "12", "150", "250"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 6; ++c)
            sheet.setCell(c, r + 1, rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
    TextTable t;
    // Fills all the cells of five rows first, so leftovers would show up after the second
    // computation as extra rows or as texts in the empty game cells.
    computeKojin(
        makeSheet(6, std::vector<Entry>(5, Entry{"9", "Z", "z", "1", {"1", "2", "3", "4", "5", "6"}})), 6, {},
        t);
    // Column widths belong to the display and must survive a new computation.
    t.setColWidth(3, 123);
    computeKojin(sheet, 6, {}, t);
    ASSERT_EQ(t.rowCount(), 3);
    ASSERT_EQ(t.colCount(), 16);
    EXPECT_EQ(t.colWidth(3), 123);
    // Missing games are copied as empty texts, but their half total is "0". The key is (1800 -
    // 300) * 1000000 plus a spread of 100.
    const std::vector<std::string> first = {"", "1", "A", "a", "100", "200", "",    "300",
                                            "", "",  "",  "0", "300", "",    "300", "1500000100"};
    // With the handicap of 12 the total is 412, so the key is 1388 * 1000000 + 12000 + 100.
    const std::vector<std::string> second = {
        "",    "2",  "B",   std::string(20, 'b'), "150", "250", "", "400", "", "", "", "0",
        "400", "12", "412", "1388012100"};
    EXPECT_EQ(t.rowCopy(1), first);
    EXPECT_EQ(t.rowCopy(2), second);
}

// A sheet whose competitors of a club share the club's stored bytes (as one read from a file
// has them) gives the results of the same sheet with bytes of their own, its copied texts
// shared in turn; a results cell written changes no other.
TEST(KojinCompute, SharedAffiliationsStaySharedInTheResults)
{
    // Both layouts are run, since each places the copied cells among the totals in its own way.
    for (const int G : {3, 6}) {
        SCOPED_TRACE(G);
        std::vector<Entry> entries;
        std::size_t repeated = 0; // bytes of the affiliations met before
        for (int i = 0; i < 400; ++i) {
            const std::string club = "北町ボウリング倶楽部" + std::to_string(i % 7);
            // The first seven rows introduce the seven clubs; from then on each affiliation
            // repeats bytes already met, which sharing can save.
            if (i >= 7)
                repeated += sjis(club).size();
            entries.push_back(
                {std::to_string(i % 12 + 1), club, "選手 " + std::to_string(i), std::to_string(i % 5),
                 std::vector<std::string>(static_cast<std::size_t>(G), std::to_string(100 + i % 150))});
        }
        const TextTable plainSheet = makeSheet(G, entries);
        TextTable sharedSheet = plainSheet;
        test::shareEqualTexts(sharedSheet);
        ASSERT_TRUE(sharedSheet.sharesBytes());

        TextTable plain, shared;
        computeKojin(plainSheet, G, {}, plain);
        computeKojin(sharedSheet, G, {}, shared);
        // Without this check the comparisons below could pass with two tables stored in the same
        // way.
        ASSERT_FALSE(plain.sharesBytes());
        ASSERT_TRUE(shared.sharesBytes());
        ASSERT_EQ(shared.rowsCopy(), plain.rowsCopy());
        // Sharing must save at least half of the repeated affiliation bytes in the results. The
        // exact figure is left open.
        EXPECT_LE(shared.storeBytes() + repeated / 2, plain.storeBytes());

        // Club 0 is the affiliation of rows 1, 8, 15, ...: a shorter text written into one.
        shared.setCell(2, 8, "x1234567");
        // The same write goes to both tables, so a change leaking through shared bytes into rows 1
        // or 15 would make them differ. Activation then has to sort and fit the two tables alike
        // as well.
        plain.setCell(2, 8, "x1234567");
        EXPECT_EQ(shared.rowsCopy(), plain.rowsCopy());
        runKojinActivation(plain, G, {});
        runKojinActivation(shared, G, {});
        EXPECT_EQ(shared.rowsCopy(), plain.rowsCopy());
    }
}

TEST(KojinCompute, GameCountsWithoutLayoutAreRefusedAndChangeNothing)
{
    // Layouts exist for 1 to 4 games and for 6, so 5 is refused although it lies between them.
    for (const int G : {0, 5, 7, 9, -1, -3}) {
        SheetState state;
        // The negative counts are meant for GameCount alone; the sheet is built with no game
        // columns for them.
        state.sheet = makeSheet(std::max(G, 0), {{"1", "A", "n", "", {}}});
        state.GameCount = G;
        // A computation that succeeds sets this to 0, so the 5 found afterwards proves that the
        // refusal came first. The table is likewise filled beforehand to have something that could
        // be lost.
        state.KojinActivateCount = 5;
        TextTable table = computed(3, {{"1", "A", "n", "", {"100"}}});
        const auto before = table.rowsCopy();
        try {
            kojinSeiseki(state, table);
            ADD_FAILURE() << "no refusal for " << G;
        } catch (const Failure& f) {
            EXPECT_NE(f.message().find(sjis("ゲーム数 " + std::to_string(G) + " の個人成績は計算できません")),
                      std::string::npos)
                << G;
        }
        EXPECT_EQ(table.rowsCopy(), before);
        EXPECT_EQ(state.KojinActivateCount, 5);
    }
    for (const int G : {1, 2, 3, 4, 6})
        EXPECT_NO_THROW(checkKojinGameCount(G));
}

// ---- Activation: ranks ----

// A three-game results table as the computation leaves it, with the given affiliation and
// key per row; the name column holds the row's letter.
TextTable keyedTable(const std::vector<std::pair<std::string, std::string>>& rows)
{
    // Eleven columns match the three-game layout, with the affiliation in 2, the name in 3 and the
    // key in 10. The affiliation is needed because "*" there marks a competitor who is not ranked.
    // Headings stay empty, as ranking does not look at them.
    TextTable t;
    t.setSize(11, static_cast<int>(rows.size()) + 1);
    t.setFixedRows(1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        t.setCell(2, r, sjis(rows[i].first));
        t.setCell(3, r, std::string(1, static_cast<char>('A' + i)));
        t.setCell(10, r, rows[i].second);
    }
    return t;
}

// Where equal keys leave the order of rows open, names is empty and just the rank texts are
// compared.
struct RankCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> rows; // affiliation, key
    std::vector<std::string> names;                        // expected order (empty: any)
    std::vector<std::string> ranks;                        // expected rank texts in order
};

class KojinRanks : public testing::TestWithParam<RankCase> {};

TEST_P(KojinRanks, RankTexts)
{
    const RankCase& c = GetParam();
    TextTable t = keyedTable(c.rows);
    runKojinActivation(t, 3, {});
    EXPECT_EQ(t.colCount(), 10);
    EXPECT_EQ(test::columnBelowHeading(t, 0), c.ranks);
    if (!c.names.empty()) {
        EXPECT_EQ(test::columnBelowHeading(t, 3), c.names);
    }
}

// Non-ranked rows are sorted by key like the others but show "--" and use up no rank, so the row
// after one is 2, not 3. They still take part in ties: with equal keys the ranked row gets "1?"
// and the other "--?". Ranked ties do use up ranks, so two rows at 1 are followed by 3. Just the
// exact one-byte "*" counts, not "* " or a full-width asterisk. Keys compare as numbers, which
// puts 9 before 10 and -20 first.
INSTANTIATE_TEST_SUITE_P(
    Cases, KojinRanks,
    testing::Values(
        RankCase{"ties",
                 {{"a", "1399000010"}, {"a", "1225000030"}, {"a", "1230000000"}, {"a", "1225000030"}},
                 {},
                 {"  1?", "  1?", "  3 ", "  4 "}},
        RankCase{"nonRankedBetween",
                 {{"a", "300"}, {"*", "200"}, {"a", "100"}},
                 {"C", "B", "A"},
                 {"  1 ", " -- ", "  2 "}},
        RankCase{"nonRankedTiedWithFirst",
                 {{"a", "100"}, {"*", "100"}, {"a", "200"}},
                 {"B", "A", "C"},
                 {" --?", "  1?", "  2 "}},
        RankCase{"tiedGroupAfterNonRanked",
                 {{"*", "100"}, {"a", "50"}, {"a", "200"}, {"a", "200"}},
                 {},
                 {"  1 ", " -- ", "  2?", "  2?"}},
        RankCase{"negativeAndLongerKeys",
                 {{"a", "9"}, {"a", "10"}, {"a", "-20"}, {"a", "3"}},
                 {"C", "D", "A", "B"},
                 {"  1 ", "  2 ", "  3 ", "  4 "}},
        RankCase{"almostNotAsterisk", {{"* ", "1"}, {"＊", "2"}}, {"A", "B"}, {"  1 ", "  2 "}},
        RankCase{"single", {{"a", "5"}}, {"A"}, {"  1 "}}),
    [](const auto& info) { return std::string(info.param.what); });

// Rank numbers are padded to three characters before the tie mark, so 1000 needs one more. The
// keys equal the row order, which makes row r carry rank r. The column must widen to match,
// including the blank drawn in front.
TEST(KojinActivation, RanksAboveNineHundredNinetyNineShowInFull)
{
    std::vector<std::pair<std::string, std::string>> rows;
    for (int i = 0; i < 1001; ++i)
        rows.emplace_back("a", std::to_string(i));
    TextTable t = keyedTable(rows);
    runKojinActivation(t, 3, {});
    EXPECT_EQ(t.cell(0, 999), "999 ");
    EXPECT_EQ(t.cell(0, 1000), "1000 ");
    EXPECT_EQ(t.cell(0, 1001), "1001 ");
    EXPECT_GE(t.colWidth(0), t.textWidth(" 1001 "));
}

// A column fits its longest text plus one character, and affiliation and name get one more. Here
// the headings are longer than the contents: the name heading has 11 bytes against 8 in
// "LongName", giving 11 + 1 + 1 = 13 characters.
TEST(KojinActivation, FitsWidensAndDropsTheWorkColumn)
{
    TextTable t = computed(3, {{"1", "Club", "LongName", "", {"100", "", ""}}});
    t.setCharWidth(9);
    runKojinActivation(t, 3, {});
    ASSERT_EQ(t.colCount(), 10);
    EXPECT_EQ(t.colWidth(0), 9 * 7);        // " 順位 " 6 bytes + a
    EXPECT_EQ(t.colWidth(2), 9 * (7 + 2));  // " 所　属" 7 bytes + a, widened by a
    EXPECT_EQ(t.colWidth(3), 9 * (11 + 2)); // " 　氏　名　" 11 bytes + a, widened by a
    EXPECT_EQ(t.colWidth(9), 9 * 8);        // " 合 計 "
    // With the work column gone, the total is the last column of the three-game layout.
    EXPECT_EQ(t.cell(9, 0), sjis(" 合 計 "));
    EXPECT_EQ(t.cell(8, 0), sjis("ﾊﾝﾃﾞｨ"));
}

TEST(KojinActivation, KeepsThePackedTableWithTheBytesOfItsOwnTextsOnly)
{
    for (const int G : {1, 3, 6}) {
        SCOPED_TRACE(G);
        std::vector<Entry> entries;
        // Mixes long texts with very short ones, so that cells of both storage kinds occur. The
        // "*" stands in the name column here and so does not affect the ranking.
        for (int i = 0; i < 40; ++i)
            entries.push_back(
                {std::to_string(i), i % 3 ? "Affiliation number " + std::to_string(i % 5) : "C",
                 i % 7 ? "A competitor's long name " + std::to_string(i) : "*", std::to_string(i % 4),
                 std::vector<std::string>(static_cast<std::size_t>(G), std::to_string(100 + i % 9))});
        TextTable t = computed(G, entries);
        runKojinActivation(t, G, {});
        std::size_t longBytes = 0;
        // Texts up to kInlineMax bytes fit inside the CellRef itself; longer ones take their
        // length in the store. These sheets share no bytes, so the sum over all cells is exact.
        for (int r = 0; r < t.rowCount(); ++r)
            for (int c = 0; c < t.colCount(); ++c)
                longBytes += t.cell(c, r).size() > CellRef::kInlineMax ? t.cell(c, r).size() : 0;
        EXPECT_TRUE(t.isPacked());
        // Equality, not an upper bound: bytes left behind by the dropped work column or by
        // replaced texts would make the store larger.
        EXPECT_EQ(t.storeBytes(), longBytes);
        EXPECT_EQ(t.heldBytes(),
                  static_cast<std::size_t>(t.rowCount() * t.colCount()) * sizeof(CellRef) + longBytes);
    }
}

// ---- Activation: high game, high series, holders, panels ----

struct HighCase {
    const char* what;
    int G;
    Options options;
    std::vector<Entry> entries;
    std::int64_t highGame, highSeries;
    int gameHolders, seriesHolders;
    std::string panel0, panel1, panel2;
};

class KojinHigh : public testing::TestWithParam<HighCase> {};

// Holders are competitors, not games: one person with 245 twice counts once. A series is the total
// of either half, so 240 + 230 + 230 ties with the same games bowled in the second half. With
// HGoption a total handicap is divided by the games and cut, 50 / 3 = 16, giving 200 + 16 = 216. A
// per-game handicap of 12 adds 36 to a series, 600 becoming 636. Non-ranked rows are left out, and
// when nobody has a game all ranked rows share the high game of 0.
TEST_P(KojinHigh, HighGameSeriesAndPanels)
{
    const HighCase& c = GetParam();
    TextTable t = computed(c.G, c.entries, c.options);
    const KojinMarks m = runKojinActivation(t, c.G, c.options);
    EXPECT_EQ(m.HighGame, c.highGame);
    EXPECT_EQ(m.HighSeries, c.highSeries);
    EXPECT_EQ(m.highGameHolders, c.gameHolders);
    EXPECT_EQ(m.highSeriesHolders, c.seriesHolders);
    EXPECT_EQ(m.panels[0], c.panel0);
    EXPECT_EQ(m.panels[1], c.panel1);
    EXPECT_EQ(m.panels[2], sjis(c.panel2));
}

// Both halves come to 300, well below the series of 410 that it is compared with.
const std::vector<std::string> flat6 = {"100", "100", "100", "100", "100", "100"};

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, KojinHigh,
    testing::Values(
        HighCase{"nonRankedLeftOut", 3, {}, {{"1", "*", "x", "", {"300", "10", "10"}}, {"2", "A", "y", "", {"220", "10", "10"}}}, 220, 0, 1, 0, "HG: 220", "", ""},
        HighCase{"hgOptionThreeGames", 3, opts(0, 0, 1), {{"1", "A", "x", "50", {"200", "180", "190"}}}, 216, 0, 1, 0, "HG: 216", "", ""},
        HighCase{"hgOptionPerGameHandicapSix", 6, opts(1, 0, 1), {{"1", "A", "x", "12", {"200", "200", "200", "190", "190", "190"}}}, 212, 636, 1, 1, "HG: 212", "HS: 636", ""},
        HighCase{"hgOptionOffIgnoresHandicap", 3, opts(0, 0, 0), {{"1", "A", "x", "50", {"200", "180", "190"}}}, 200, 0, 1, 0, "HG: 200", "", ""},
        HighCase{"oneHolderTwoGames", 3, {}, {{"1", "A", "x", "", {"245", "245", "100"}}, {"2", "A", "y", "", {"200", "200", "200"}}}, 245, 0, 1, 0, "HG: 245", "", ""},
        HighCase{"twoHolders", 3, {}, {{"1", "A", "x", "", {"245", "100", "100"}}, {"2", "A", "y", "", {"100", "245", "200"}}}, 245, 0, 2, 0, "HG: 245", "", " ＨＧは 2人います。  "},
        HighCase{"sixGamesBothSentences", 6, {},
                 {{"1", "A", "p1", "", {"280", "100", "100", "100", "100", "100"}},
                  {"2", "A", "p2", "", {"100", "100", "100", "280", "100", "100"}},
                  {"3", "A", "p3", "", {"240", "230", "230", "0", "0", "0"}},
                  {"4", "A", "p4", "", {"0", "0", "0", "230", "240", "230"}},
                  {"5", "A", "p5", "", {"230", "240", "230", "100", "100", "100"}}},
                 280, 700, 2, 3, "HG: 280", "HS: 700", " ＨＧは 2人います。   ＨＳは 3人います。"},
        HighCase{"onlySeriesShared", 6, {}, {{"1", "A", "p1", "", {"210", "100", "100", "100", "100", "100"}}, {"2", "A", "p2", "", flat6}, {"3", "A", "p3", "", {"100", "100", "110", "100", "100", "100"}}}, 210, 410, 1, 1, "HG: 210", "HS: 410", ""},
        HighCase{"seriesSharedByTwo", 6, {}, {{"1", "A", "p1", "", {"210", "100", "100", "100", "100", "100"}}, {"2", "A", "p2", "", {"200", "110", "100", "100", "100", "100"}}}, 210, 410, 1, 2, "HG: 210", "HS: 410", " ＨＳは 2人います。"},
        HighCase{"noGamesAtAll", 2, {}, {{"", "", "", "", {}}, {"", "", "", "", {}}}, 0, 0, 2, 0, "HG: 0", "", " ＨＧは 2人います。  "}),
    [](const auto& info) { return std::string(info.param.what); });
// clang-format on

TEST(KojinActivation, CounterRunsOnlyTheFirstActivationAfterAComputation)
{
    SheetState state;
    state.GameCount = 6;
    // The second competitor's last three games make the high series: 230 + 240 + 260 = 730.
    state.sheet = makeSheet(6, {{"1", "A", "x", "", {"200", "210", "220", "230", "240", "250"}},
                                {"2", "B", "y", "", {"200", "210", "220", "230", "240", "260"}}});
    TextTable table;
    KojinMarks marks;
    // Sets the counter to 0, which arms the next activation. Without this call in between,
    // activation would return false.
    kojinSeiseki(state, table);
    EXPECT_EQ(state.KojinActivateCount, 0);
    ASSERT_TRUE(kojinFormActivate(state, table, marks));
    EXPECT_EQ(marks.panels[1], "HS: 730");
    const auto rows = table.rowsCopy();
    const int cols = table.colCount();
    const int width0 = table.colWidth(0);
    // Later activations must leave table and marks alone: running again would drop the total
    // column, now the last, and replace the marks.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(kojinFormActivate(state, table, marks));
    EXPECT_EQ(table.rowsCopy(), rows);
    EXPECT_EQ(table.colCount(), cols);
    EXPECT_EQ(table.colWidth(0), width0);
    EXPECT_EQ(marks.panels[1], "HS: 730");

    // A three-game run after the six-game one leaves panel 1 empty.
    state.GameCount = 3;
    state.sheet = makeSheet(3, {{"1", "A", "x", "", {"200", "210", "220"}}});
    // The table still has the 15 columns of the activated six-game layout. The computation lays it
    // out anew, and activation has to clear the old "HS: 730" from the marks that are used again.
    kojinSeiseki(state, table);
    ASSERT_TRUE(kojinFormActivate(state, table, marks));
    EXPECT_EQ(table.colCount(), 10);
    EXPECT_EQ(marks.panels[0], "HG: 220");
    EXPECT_EQ(marks.panels[1], "");
}

// ---- Cell drawing ----

struct LookCase {
    const char* what;
    int col, row;
    std::string text; // trimmed of the padding blanks for number columns
    CellColour fill, ink;
};

class KojinLook : public testing::TestWithParam<LookCase> {};

// Six games, after activation: p1 holds the high game 280 and the high series 780; p2 is
// non-ranked with a higher game (which does not count); p3 has 199, 200 and an empty game
// and ranks first by its handicap.
TEST_P(KojinLook, DrawnTextAndColours)
{
    const LookCase& c = GetParam();
    // The totals are 1080 for p1, 800 for p2 and 199 + 200 + 300 + 1234 = 1933 for p3, which gives
    // the order p3, p1, p2.
    TextTable t = computed(6, {{"1", "A", "p1", "", {"280", "250", "250", "100", "100", "100"}},
                               {"2", "*", "p2", "", {"300", "100", "100", "100", "100", "100"}},
                               {"3", "B", "p3", "1234", {"199", "200", "", "100", "100", "100"}}});
    const KojinMarks m = runKojinActivation(t, 6, {});
    ASSERT_EQ(m.HighGame, 280);
    ASSERT_EQ(m.HighSeries, 780);
    // Pins down the row order first, so that a change in sorting is reported as such and not as a
    // wrong colour.
    ASSERT_EQ(t.cell(3, c.row), c.row == 1 ? "p3" : c.row == 2 ? "p1" : "p2"); // by total: p3, p1, p2
    const CellLook look = kojinCellLook(t, c.col, c.row, m);
    std::string text = look.text;
    // Rank, affiliation and name are compared with their leading blank. The other columns are
    // right-aligned, so their full length is checked here and the padding removed before the
    // comparison.
    if (c.col != 0 && c.col != 2 && c.col != 3) {
        EXPECT_EQ(look.text.size(), static_cast<std::size_t>(t.colWidth(c.col) / t.charWidth() - 1));
        // For an all-blank text the search finds nothing and returns npos; min turns that into the
        // length, so substr gives an empty text instead of throwing.
        text = text.substr(std::min(text.find_first_not_of(' '), text.size()));
    }
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(look.fill, c.fill);
    EXPECT_EQ(look.ink, c.ink);
}

using enum CellColour;
// Fill and ink are chosen separately. A game is red from 200 pins, and its fill is yellow when it
// equals the high game. The non-ranked 300 is therefore red on white, because the high game is
// 280. The half total equal to the high series is silver. For six games the total of 1,933 is red
// while 1,080 stays black.
INSTANTIATE_TEST_SUITE_P(Cases, KojinLook,
                         testing::Values(LookCase{"rankLeadBlank", 0, 2, "   2 ", White, Black},
                                         LookCase{"nonRankedRank", 0, 3, "  -- ", White, Black},
                                         LookCase{"affiliationLeadBlank", 2, 3, " *", White, Black},
                                         LookCase{"nameLeadBlank", 3, 1, " p3", White, Black},
                                         LookCase{"lane", 1, 1, "3", White, Black},
                                         LookCase{"highGameYellowRed", 4, 2, "280", Yellow, Red},
                                         LookCase{"nonRankedGameRedNotYellow", 4, 3, "300", White, Red},
                                         LookCase{"game199Black", 4, 1, "199", White, Black},
                                         LookCase{"game200Red", 5, 1, "200", White, Red},
                                         LookCase{"emptyGameCountsZero", 6, 1, "", White, Black},
                                         LookCase{"highSeriesSilverRed", 7, 2, "780", Silver, Red},
                                         LookCase{"halfTotalBelow600", 7, 1, "399", White, Black},
                                         LookCase{"secondHalf", 11, 2, "300", White, Black},
                                         LookCase{"scratchBelow1200", 12, 2, "1,080", White, Black},
                                         LookCase{"handicapGrouped", 13, 1, "1,234", White, Black},
                                         LookCase{"totalRedGrouped", 14, 1, "1,933", White, Red},
                                         LookCase{"emptyHandicap", 13, 2, "", White, Black}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(KojinLookRules, ThresholdsByGameCountAndYellowAtZero)
{
    // Column is given in the layout for G: the scratch total is at G + 4 and the total at G + 6.
    struct Case {
        int G;
        std::vector<std::string> games;
        int col;
        CellColour ink;
    };
    // Totals turn red from 200 pins per game, that is 400, 600 and 800 for two, three and four
    // games, and one pin less stays black. A single game has no such limit, so even 250 is black
    // in both the game and the total column.
    const std::vector<Case> cases = {
        {2, {"200", "199"}, 6, Black},        // scratch 399
        {2, {"200", "200"}, 6, Red},          // scratch 400
        {2, {"200", "199"}, 8, Black},        // total 399
        {3, {"200", "200", "199"}, 7, Black}, // 599
        {3, {"200", "200", "200"}, 9, Red},   // 600
        {4, {"200", "200", "200", "199"}, 8, Black},
        {4, {"200", "200", "200", "200"}, 10, Red},
        {1, {"250"}, 4, Black}, // no colour rule for one game
        {1, {"250"}, 5, Black},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        TextTable t = computed(c.G, {{"1", "A", "x", "", c.games}});
        const KojinMarks m = runKojinActivation(t, c.G, {});
        EXPECT_EQ(kojinCellLook(t, c.col, 1, m).ink, c.ink) << i;
    }
    // No game entered at all: HighGame is 0, so the empty game cells are filled yellow.
    TextTable t = computed(3, {{"1", "A", "x", "", {}}});
    const KojinMarks m = runKojinActivation(t, 3, {});
    EXPECT_EQ(m.HighGame, 0);
    for (int c = 4; c <= 6; ++c)
        EXPECT_EQ(kojinCellLook(t, c, 1, m).fill, Yellow) << c;
    // The yellow fill belongs to the game columns; the lane cell of the same row stays white.
    EXPECT_EQ(kojinCellLook(t, 1, 1, m).fill, White);
}

TEST(KojinLookRules, CopiedCellsGroupIn32BitsComputedCellsIn64)
{
    // The lane number and the games are the sheet's texts: a text beyond 32 bits is no cell
    // number and is drawn as it stands (and counts 0). Totals and the handicap are computed
    // in 64 bits and grouped as such.
    struct Case {
        int G;
        Options options;
        Entry entry;
        std::vector<std::pair<int, std::string>> drawn; // column, text without its padding
    };
    // In the first case three games of 2147483647 give a half total of 6,442,450,941, which does
    // not fit 32 bits. The game text 3000000000 adds nothing, so the second half is the value of
    // $7FFFFFFF alone. In the second case both games are out of range and count 0, and the total
    // is the per-game handicap twice: 2 * 2147483647 = 4,294,967,294. The third shows that
    // hexadecimal texts and leading blanks are read as numbers, while 12.5 is not.
    const Case cases[] = {
        {6,
         {},
         {"3000000000",
          "A",
          "x",
          "",
          {"2147483647", "2147483647", "2147483647", "3000000000", "$7FFFFFFF", ""}},
         {{1, "3000000000"},
          {4, "2,147,483,647"},
          {7, "6,442,450,941"},
          {8, "3000000000"},
          {9, "2,147,483,647"},
          {11, "2,147,483,647"},
          {12, "8,589,934,588"},
          {13, ""},
          {14, "8,589,934,588"}}},
        {2,
         opts(1),
         {"-2147483648", "A", "x", "2147483647", {"-2147483649", "4294967296"}},
         {{1, "-2,147,483,648"},
          {4, "-2147483649"},
          {5, "4294967296"},
          {6, "0"},
          {7, "4,294,967,294"},
          {8, "4,294,967,294"}}},
        {3,
         {},
         {"$FF", "A", "x", "", {"1234", " 99", "12.5"}},
         {{1, "255"}, {4, "1,234"}, {5, "99"}, {6, "12.5"}}},
    };
    for (const Case& c : cases) {
        TextTable t = computed(c.G, {c.entry}, c.options);
        const KojinMarks m = runKojinActivation(t, c.G, c.options);
        for (int col = 0; col < t.colCount(); ++col)
            t.setColWidth(col, 20 * t.charWidth()); // fitted to the ungrouped texts, they would cut
        for (const auto& [col, text] : c.drawn) {
            std::string drawn = kojinCellLook(t, col, 1, m).text;
            // An empty cell is drawn as blanks alone, where the search returns npos; min keeps
            // erase within the text and leaves it empty.
            drawn.erase(0, std::min(drawn.find_first_not_of(' '), drawn.size()));
            EXPECT_EQ(drawn, text) << "G " << c.G << " column " << col;
        }
    }
}

TEST(KojinLookRules, YellowUsesTheRowsPerGameHandicap)
{
    // With HGoption: 190 + 20 = 210 is the high game; the non-ranked 205 + 5 = 210 is yellow too.
    TextTable t = computed(
        3, {{"1", "A", "x", "60", {"190", "100", "100"}}, {"2", "*", "y", "15", {"205", "100", "100"}}},
        opts(0, 0, 1));
    // The drawing call takes no options, so the HGoption setting has to reach it through these
    // marks. Activation must therefore get the same options as the computation.
    const KojinMarks m = runKojinActivation(t, 3, opts(0, 0, 1));
    ASSERT_EQ(m.HighGame, 210);
    // Each row is compared using its own handicap per game, 60 / 3 = 20 and 15 / 3 = 5. Neither
    // 190 nor 205 equals 210 by itself. The non-ranked row has no say in what the high game is,
    // but is filled when it matches.
    for (int r = 1; r <= 2; ++r)
        EXPECT_EQ(kojinCellLook(t, 4, r, m).fill, Yellow) << r;
}

} // namespace
} // namespace sp

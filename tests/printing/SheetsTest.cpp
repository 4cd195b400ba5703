/*
 * Prints score sheets and results tables onto a recording canvas and compares the recorded lines
 * and texts with expected positions and bytes. The column rules, which turn a cell text and a
 * width in character cells into the drawn text, are also called directly. The page tests then show
 * the same padding at its place on the page. Positions are whole multiples of the two constants
 * below, so a text at column cell 38 is expected at x = 38 * kU.
 */
#include "PrintFixtures.h"

#include "printing/Sheets.h"
#include "sheet/Cp932.h"

#include <gtest/gtest.h>

namespace sp {
namespace {

// The width of one character cell in canvas units: 11 * 600 / 72 is 91.67, cut to 91, and half of
// that is cut to 45.
constexpr int kU = 45; // 11 pt at 600 dpi
// The height of one text line. The title is looked up at 3 lines down, the headings at 5 and the
// first data row at 6.
constexpr int kH = 91;

TEST(CheckList, ThreeGameSheetAfterNewHasItsRulesAtTheHeadingCells)
{
    // Columns are lane, affiliation, name, handicap and then the games, so column 4 is game 1.
    // Games 2 and 3 stay empty to show how blank number cells are drawn.
    TextTable sheet = test::newScoreSheet(3);
    sheet.setCell(0, 1, "3");
    sheet.setCell(1, 1, sjis("山田クラブ"));
    sheet.setCell(2, 1, sjis("山田"));
    sheet.setCell(3, 1, "12");
    sheet.setCell(4, 1, "187");

    RecordingCanvas canvas(4800, 74 * kH, 600);
    test::RecordingFeedback feedback;
    ASSERT_EQ(printCheckList(canvas, feedback, sheet, PrintSettings{}), PrintOutcome::Printed);

    std::vector<int> verticals;
    for (const auto& l : canvas.lines())
        if (l.x1 == l.x2)
            verticals.push_back(l.x1 / kU);
    // Eight rules bound seven columns of 5, 9, 12, 6, 6, 6 and 6 cells, starting at cell 6.
    EXPECT_EQ(verticals, (std::vector<int>{6, 11, 20, 32, 38, 44, 50, 56}));
    for (const auto& l : canvas.lines()) {
        if (l.y1 == l.y2) {
            EXPECT_EQ(l.x2, 56 * kU);
        }
    }

    struct Expected {
        int cell;
        std::string text;
    };
    // Each text starts on the left rule of its column. Numbers are padded on the left to one cell
    // less than the column, so 12 in 6 cells becomes five characters; affiliation and name get one
    // leading blank and no padding after them.
    const Expected row[] = {
        {6, "   3"},         {11, sjis(" 山田クラブ")},
        {20, sjis(" 山田")}, {32, "   12"},
        {38, "  187"},       {44, "     "},
        {50, "     "},
    };
    const auto texts = test::textsAt(canvas, 1, 6 * kH);
    // Must stop the test on a mismatch, since the loop indexes row by the size of texts.
    ASSERT_EQ(texts.size(), std::size(row));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i].x, row[i].cell * kU) << i;
        EXPECT_EQ(texts[i].text, row[i].text) << i;
    }
    // 187 ends one cell before the right rule of its column at cell 44.
    EXPECT_EQ(texts[4].x / kU + static_cast<int>(texts[4].text.size()), 44 - 1);

    const auto title = test::textsAt(canvas, 1, 3 * kH);
    ASSERT_FALSE(title.empty());
    EXPECT_EQ(title[0].text, sjis("入力チェックリスト"));
    const auto heading = test::textsAt(canvas, 1, 5 * kH);
    ASSERT_EQ(heading.size(), 7u);
    EXPECT_EQ(heading[1].text, sjis(" 所　属 "));
    EXPECT_EQ(heading[4].text, sjis(" 1Ｇ "));
}

// Text and number columns treat overflow differently: the name is 27 bytes with its blank and is
// kept whole in 12 cells, while the score keeps its last five characters in 6 cells. An empty
// affiliation gives just the leading blank.
TEST(CheckList, LongNameRunsOnAndLongScoreLosesItsLeftDigits)
{
    TextTable sheet = test::newScoreSheet(2);
    sheet.setCell(2, 1, sjis("寿限無寿限無五劫の擦り切れ"));
    sheet.setCell(4, 1, "1234567");
    const ColumnRule rule = checkListRule();
    EXPECT_EQ(rule(2, std::string(sheet.cell(2, 1)), 12), sjis(" 寿限無寿限無五劫の擦り切れ"));
    EXPECT_EQ(rule(4, std::string(sheet.cell(4, 1)), 6), "34567");
    EXPECT_EQ(rule(1, "", 9), " ");
}

TEST(ResultSheets, ColumnRules)
{
    // The game count decides what a column number means: column 7 is a half total with six games
    // but the scratch total with three. Default separators give a comma for thousands and a point
    // for decimals.
    const ColumnRule kojin = kojinRule(6, {});
    const ColumnRule kojin3 = kojinRule(3, {});
    const ColumnRule dantai = dantaiRule({});
    struct Case {
        const ColumnRule* rule;
        int col;
        std::string text;
        int cells;
        std::string expected;
    };
    // Number columns fill cells - 1 characters and are cut from the left after grouping: 1234567
    // becomes 1,234,567 and its last five characters are 4,567. Team ranks are centred instead, so
    // "2?" in 5 cells gets one blank on each side. Team averages gain a decimal, 192 becoming
    // 192.0, while INF stays as it is.
    const Case cases[] = {
        // Individual sheet
        {&kojin, 0, "  2?", 5, "   2?"},
        {&kojin, 0, " --?", 5, "  --?"},
        {&kojin, 1, "3", 5, "   3"},
        {&kojin, 2, "*", 9, " *"},
        {&kojin, 3, sjis("山田太郎"), 12, sjis(" 山田太郎")},
        {&kojin, 4, "187", 6, "  187"},
        {&kojin, 10, "1234", 8, "  1,234"},
        {&kojin, 10, "-1234", 8, " -1,234"},
        {&kojin, 9, "", 6, "     "},
        {&kojin, 9, "12.5", 6, " 12.5"}, // no integer: as it stands
        {&kojin, 10, "1234567", 6, "4,567"},
        {&kojin, 14, "3000000000", 15, " 3,000,000,000"}, // a total beyond 32 bits
        {&kojin, 7, "6442450941", 15, " 6,442,450,941"},  // a half total
        {&kojin, 13, "4294967294", 15, " 4,294,967,294"}, // the handicap
        // Lane and games are copied cells: the cell number reading (32 bits) groups them.
        {&kojin, 1, "3000000000", 12, " 3000000000"},
        {&kojin, 8, "3000000000", 12, " 3000000000"},
        {&kojin, 10, "-2147483648", 16, " -2,147,483,648"},
        {&kojin, 4, "$FF", 5, " 255"},
        {&kojin3, 6, "3000000000", 12, " 3000000000"},
        {&kojin3, 7, "3000000000", 15, " 3,000,000,000"}, // scratch total of three games
        // Team sheet
        {&dantai, 0, "1 ", 5, " 1  "},
        {&dantai, 0, "2?", 5, " 2? "},
        {&dantai, 0, "12?", 5, "12? "},
        {&dantai, 1, sjis("（無名）"), 10, sjis(" （無名）")},
        {&dantai, 1, sjis("山田クラブ"), 12, sjis(" 山田クラブ")},
        {&dantai, 2, "4609", 8, "  4,609"},
        {&dantai, 3, "3", 4, "  3"},
        {&dantai, 4, "192", 9, "   192.0"},
        {&dantai, 4, "1152.3", 9, " 1,152.3"},
        {&dantai, 5, "192", 9, "   192.0"},
        {&dantai, 5, "576.2", 9, "   576.2"},
        {&dantai, 5, "", 4, "   "},
        {&dantai, 5, "INF", 6, "  INF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ((*c.rule)(c.col, c.text, c.cells), c.expected)
            << (c.rule == &dantai ? "dantai " : "kojin ") << c.col << " " << c.text;
}

TEST(ResultSheets, TitlesAndSeparatorsReachThePage)
{
    TextTable kojin;
    kojin.setSize(2, 2);
    // A width of 80 comes out as ten character cells on the page, so column c starts at cell 6 +
    // 10 * c.
    kojin.setColWidth(0, 80);
    kojin.setColWidth(1, 80);
    kojin.setCell(1, 1, "98765");
    TextTable dantai;
    dantai.setSize(5, 2);
    for (int c = 0; c < 5; ++c)
        dantai.setColWidth(c, 80);
    dantai.setCell(4, 1, "1152.3");

    PrintSettings settings;
    // The thousands separator comes first and the decimal one second: 98765 prints as 98.765 and
    // 1152.3 as 1.152,3.
    settings.separators = {".", ","};
    struct Case {
        const TextTable* table;
        PrintOutcome (*print)(PrintCanvas&, PrintFeedback&, const TextTable&, const PrintSettings&);
        std::string title;
        int col;
        std::string number;
    };
    const Case cases[] = {
        {&kojin,
         [](PrintCanvas& canvas, PrintFeedback& feedback, const TextTable& t, const PrintSettings& settings) {
             // Supplies the game count that the team sheet's function does not take. Without
             // captures the lambda converts to the plain function pointer in Case.
             return printKojinSheet(canvas, feedback, t, 3, settings);
         },
         sjis("個 人 成 績 表"), 1, "   98.765"},
        {&dantai, printDantaiSheet, sjis("団 体 成 績 表"), 4, "  1.152,3"},
    };
    for (const Case& c : cases) {
        RecordingCanvas canvas(4800, 74 * kH, 600);
        test::RecordingFeedback feedback;
        ASSERT_EQ(c.print(canvas, feedback, *c.table, settings), PrintOutcome::Printed);
        EXPECT_EQ(test::textsAt(canvas, 1, 3 * kH).at(0).text, c.title);
        const auto row = test::textsAt(canvas, 1, 6 * kH);
        // Finds the number by its x position, because the row's other columns may record texts
        // too.
        const auto it =
            std::find_if(row.begin(), row.end(), [&](const auto& t) { return t.x == (6 + 10 * c.col) * kU; });
        ASSERT_NE(it, row.end());
        EXPECT_EQ(it->text, c.number);
    }
}

} // namespace
} // namespace sp

// What Enter does to the score sheet, the cursor table, the drawing texts, the paste checks,
// the New layout and the table side of the editing commands.

#include "sheet/CellEntry.h"
#include "sheet/Cp932.h"
#include "sheet/EditCommands.h"
#include "sheet/NewSheet.h"
#include "sheet/TableUtils.h"

#include <gtest/gtest.h>

#include <climits>

using namespace sp;

namespace {

// Records the boxes and answers the handicap question.
class FakeUi : public EntryUi {
  public:
    // The reply given to each question; a test sets it before calling commitEnter.
    bool answerYes = true;
    int sheetChangedCalls = 0;
    int menuCalls = 0;
    // One list per kind of box, so a test can tell which kind appeared as well as its text.
    std::vector<std::string> infos, questions, errors;

    void sheetChanged() override { ++sheetChangedCalls; }
    void enableMenusAfterEnter() override { ++menuCalls; }
    void information(const std::string& t) override { infos.push_back(t); }
    bool askYesNo(const std::string& t) override
    {
        // Recorded whatever the reply, so a question answered No is counted too.
        questions.push_back(t);
        return answerYes;
    }
    void error(const std::string& t) override { errors.push_back(t); }
};

SheetState threeGameSheet(int competitors = 1)
{
    SheetState s;
    // Kept apart from the column count given to buildNewSheet: the handicap check divides by this
    // value, so the two must agree.
    s.GameCount = 3;
    buildNewSheet(s.sheet, 3);
    s.sheet.setRowCount(competitors + 1);
    return s;
}

} // namespace

TEST(NewSheet, LayoutForEachGameCount)
{
    for (int g : {2, 3, 4, 6}) {
        TextTable t;
        // Starts from a larger table with a text in it, so that clearing has something to remove.
        t.setSize(9, 9);
        t.setCell(5, 5, "x");
        clearToSingleCell(t);
        EXPECT_EQ(t.rowCount(), 1);
        EXPECT_EQ(t.colCount(), 1);
        EXPECT_EQ(t.cell(0, 0), "");
        buildNewSheet(t, g);
        // Four columns come before the games: lane, affiliation, name and handicap. Game n is thus
        // in column n + 3, and with three games the last heading is in column 6.
        ASSERT_EQ(t.colCount(), g + 4);
        EXPECT_EQ(t.rowCount(), 2);
        EXPECT_EQ(t.fixedRows(), 1);
        EXPECT_EQ(t.currentCol(), 0);
        EXPECT_EQ(t.currentRow(), 1);
        EXPECT_EQ(t.cell(0, 0), sjis("ﾚｰﾝ#"));
        EXPECT_EQ(t.cell(1, 0), sjis(" 所　属 "));
        EXPECT_EQ(t.cell(2, 0), sjis(" 　氏　名　"));
        EXPECT_EQ(t.cell(3, 0), sjis("ﾊﾝﾃﾞｨ"));
        EXPECT_EQ(t.cell(g + 3, 0), sjis(" ") + std::to_string(g) + sjis("Ｇ "));
        const int a = t.charWidth();
        // Widths of the first four columns in character widths; each game column takes 6 as well.
        const int units[] = {5, 9, 12, 6};
        for (int c = 0; c < g + 4; ++c)
            EXPECT_EQ(t.colWidth(c), (c < 4 ? units[c] : 6) * a) << g << " games, column " << c;
    }
}

TEST(NewSheet, GameCountDialogMapping)
{
    const int counts[] = {2, 3, 4, 6};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(gameCountOfItem(i), counts[i]);
        EXPECT_EQ(itemOfGameCount(counts[i]), i);
    }
    // A count the dialog does not offer selects the first item.
    for (int other : {0, 5, -1, 7})
        EXPECT_EQ(itemOfGameCount(other), 0);
}

// The want fields come last, after direction, fixed columns, current cell and row count; rows
// includes the heading row.
struct CursorCase {
    int houkou, fixedCols, col, row, rows, wantCol, wantRow;
};

class CursorTable : public ::testing::TestWithParam<CursorCase> {};

TEST_P(CursorTable, NextCell)
{
    const CursorCase& c = GetParam();
    TextTable t;
    buildNewSheet(t, 3); // columns 0 to 6
    t.setRowCount(c.rows);
    // Set before the current cell, because the table clamps that to the columns that are not
    // fixed.
    t.setFixedCols(c.fixedCols);
    t.setCurrent(c.col, c.row);
    EXPECT_EQ(nextCellAfterEnter(t, c.houkou), (CellPos{c.wantCol, c.wantRow}));
}

// With 4 rows the competitors are in rows 1 to 3. Left to right, column 6 of row 1 leads to column
// 0 of row 2, and column 6 of row 3 back to row 1. Top to bottom, row 3 of column 4 leads to row 1
// of column 5, and the last cell to the first. With three fixed columns the wrap goes to column 3
// instead of 0.
INSTANTIATE_TEST_SUITE_P(Directions, CursorTable,
                         ::testing::Values(
                             // left to right
                             CursorCase{0, 0, 2, 1, 4, 3, 1}, CursorCase{0, 0, 6, 1, 4, 0, 2},
                             CursorCase{0, 0, 6, 3, 4, 0, 1}, CursorCase{0, 3, 6, 2, 4, 3, 3},
                             CursorCase{0, 3, 6, 3, 4, 3, 1}, CursorCase{0, 0, 6, 1, 2, 0, 1},
                             // top to bottom (any value but 0)
                             CursorCase{1, 0, 4, 1, 4, 4, 2}, CursorCase{1, 0, 4, 3, 4, 5, 1},
                             CursorCase{1, 0, 6, 3, 4, 0, 1}, CursorCase{1, 3, 6, 3, 4, 3, 1},
                             CursorCase{2, 3, 5, 3, 4, 6, 1}, CursorCase{-1, 0, 0, 1, 2, 1, 1}));

// A refused text leaves an empty cell and the cursor in place; the three counts tell which kind of
// box explained it.
struct EnterCase {
    const char* name;
    int col;
    std::string typed; // code page 932
    int handicapOption;
    bool answerYes;
    std::string kept; // cell text afterwards
    bool moved;
    int infos, questions, errors;
};

class Enter : public ::testing::TestWithParam<EnterCase> {};

TEST_P(Enter, ChecksAndMoves)
{
    const EnterCase& c = GetParam();
    SheetState s = threeGameSheet(2);
    s.options.handicap = c.handicapOption;
    s.sheet.setCurrent(c.col, 1);
    // Written straight into the cell, where commitEnter expects to find what was typed.
    s.sheet.setCell(c.col, 1, c.typed);
    FakeUi ui;
    ui.answerYes = c.answerYes;
    const EnterResult r = commitEnter(s, ui);
    EXPECT_EQ(s.sheet.cell(c.col, 1), c.kept);
    EXPECT_EQ(r == EnterResult::Moved, c.moved);
    // One column to the right is enough, because no case starts in the last column and the
    // direction is left to right.
    EXPECT_EQ(s.sheet.currentCol(), c.moved ? c.col + 1 : c.col);
    EXPECT_EQ(s.sheet.currentRow(), 1);
    // Called once for each Enter, also when the text is refused.
    EXPECT_EQ(ui.sheetChangedCalls, 1);
    EXPECT_EQ(ui.menuCalls, 1);
    EXPECT_EQ(static_cast<int>(ui.infos.size()), c.infos);
    EXPECT_EQ(static_cast<int>(ui.questions.size()), c.questions);
    EXPECT_EQ(static_cast<int>(ui.errors.size()), c.errors);
    if (c.infos) {
        // The message quotes the typed text without its trailing blanks, although the cell has
        // been emptied by then.
        EXPECT_EQ(ui.infos[0], "'" + TrimRightBlanks(c.typed) + sjis("' は整数ではありません"));
    }
    if (c.questions) {
        EXPECT_EQ(ui.questions[0], sjis("ゲーム数で割り切れませんがよろしいですか？"));
    }
    if (c.errors) {
        EXPECT_EQ(ui.errors[0], sjis("異常値を入力しようとしています。"));
    }
}

// $12D is 301, just above the limit, so it gets the error box, as 301 does; $1F is 31 and stays as
// typed. 2147483648 is one more than a 32-bit integer holds and counts as no integer. Over three
// games a handicap of 10 leaves 1, so the question comes, and No empties the cell; 9, 0, -6 and
// 450 divide evenly. 450 also shows that the limit of 300 does not apply to handicaps. With the
// handicap option at 1 nothing is asked.
INSTANTIATE_TEST_SUITE_P(
    Cells, Enter,
    ::testing::Values(EnterCase{"score300", 4, "300", 0, true, "300", true, 0, 0, 0},
                      EnterCase{"score301", 4, "301", 0, true, "", false, 0, 0, 1},
                      EnterCase{"negative", 5, "-5", 0, true, "-5", true, 0, 0, 0},
                      EnterCase{"hex", 4, "$1F", 0, true, "$1F", true, 0, 0, 0},
                      EnterCase{"hexAbove300", 4, "$12D", 0, true, "", false, 0, 0, 1},
                      EnterCase{"fullWidthDigits", 4, sjis("１２０"), 0, true, "", false, 1, 0, 0},
                      EnterCase{"decimal", 5, "1.5", 0, true, "", false, 1, 0, 0},
                      EnterCase{"letters", 3, "abc", 0, true, "", false, 1, 0, 0},
                      EnterCase{"trailingBlanksTrimmed", 4, "120  ", 0, true, "120", true, 0, 0, 0},
                      EnterCase{"beyond32Bits", 4, "2147483648", 0, true, "", false, 1, 0, 0},
                      EnterCase{"handicap10Yes", 3, "10", 0, true, "10", true, 0, 1, 0},
                      EnterCase{"handicap10No", 3, "10", 0, false, "", false, 0, 1, 0},
                      EnterCase{"handicap9", 3, "9", 0, false, "9", true, 0, 0, 0},
                      EnterCase{"handicap0", 3, "0", 0, false, "0", true, 0, 0, 0},
                      EnterCase{"handicapMinus6", 3, "-6", 0, false, "-6", true, 0, 0, 0},
                      EnterCase{"handicap450", 3, "450", 0, false, "450", true, 0, 0, 0},
                      EnterCase{"perGameHandicap", 3, "10", 1, false, "10", true, 0, 0, 0},
                      EnterCase{"emptyScore", 4, "", 0, true, "", true, 0, 0, 0},
                      EnterCase{"blankName", 2, sjis(" 　 "), 0, true, "", true, 0, 0, 0},
                      EnterCase{"laneFreeText", 0, "A-1 ", 0, true, "A-1", true, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Enter, HandicapQuestionWithGameCountOfOneLessColumnRead)
{
    // A file read with three fields per line leaves GameCount -1; INT_MIN % -1 must not trap.
    SheetState s = threeGameSheet();
    s.GameCount = -1;
    s.sheet.setCurrent(3, 1);
    // The smallest 32-bit integer, the one value whose division by -1 overflows.
    s.sheet.setCell(3, 1, "-2147483648");
    FakeUi ui;
    EXPECT_EQ(commitEnter(s, ui), EnterResult::Moved);
    // It counts as divisible, so the cell is taken without a question.
    EXPECT_TRUE(ui.questions.empty());
}

TEST(Enter, WidensAffiliationAndNameButNeverNarrows)
{
    SheetState s = threeGameSheet();
    const int a = s.sheet.charWidth();
    FakeUi ui;
    const std::string longName = sjis("長谷川　由紀子郎");
    s.sheet.setCurrent(2, 1);
    s.sheet.setCell(2, 1, longName);
    commitEnter(s, ui);
    // Counted in code page 932 bytes: eight full-width characters are 16 bytes, which gives 18
    // units against the initial 12.
    EXPECT_EQ(s.sheet.colWidth(2), a * static_cast<int>(longName.size() + 2));
    // Needed again, because the Enter before moved the cursor on.
    s.sheet.setCurrent(2, 1);
    s.sheet.setCell(2, 1, sjis("林"));
    commitEnter(s, ui);
    EXPECT_EQ(s.sheet.colWidth(2), a * static_cast<int>(longName.size() + 2));
    // A club exactly as wide as the column less the two blanks does not widen it.
    s.sheet.setCurrent(1, 1);
    // 7 characters plus 2 make 9, exactly the width the column starts with.
    s.sheet.setCell(1, 1, std::string(7, 'X'));
    commitEnter(s, ui);
    EXPECT_EQ(s.sheet.colWidth(1), 9 * a);
    // Lane numbers and scores never widen their columns.
    s.sheet.setCurrent(0, 1);
    s.sheet.setCell(0, 1, std::string(20, '9'));
    commitEnter(s, ui);
    EXPECT_EQ(s.sheet.colWidth(0), 5 * a);
}

TEST(CellDrawing, RightAlignmentLeadBlankAndRed)
{
    SheetState s = threeGameSheet();
    TextTable& t = s.sheet;
    const int a = t.charWidth();
    t.setCell(1, 1, sjis("東京"));
    t.setCell(2, 1, "Ann");
    t.setCell(3, 1, "250");
    t.setCell(4, 1, "199");
    t.setCell(5, 1, "200");
    t.setCell(6, 1, "-5");
    // Affiliation and name stay at the left behind one added blank; the other columns are
    // right-aligned.
    EXPECT_EQ(sheetCellDrawing(t, 1, 1).text, " " + sjis("東京"));
    EXPECT_EQ(sheetCellDrawing(t, 2, 1).text, " Ann");
    EXPECT_EQ(sheetCellDrawing(t, 3, 1).text, "  250"); // width 6a: n = 5
    EXPECT_FALSE(sheetCellDrawing(t, 3, 1).red);        // handicaps are never red
    EXPECT_FALSE(sheetCellDrawing(t, 4, 1).red);
    // Red starts at 200 exactly; 199 above is not red.
    EXPECT_TRUE(sheetCellDrawing(t, 5, 1).red);
    EXPECT_FALSE(sheetCellDrawing(t, 6, 1).red);
    EXPECT_EQ(sheetCellDrawing(t, 6, 1).text, "   -5");
    // A lane number of eight characters in a column 6a wide shows its last five.
    t.setColWidth(0, 6 * a);
    t.setCell(0, 1, "ABCDEFGH");
    // The column shows one character fewer than its units, here 5, and cutting takes the front
    // off.
    EXPECT_EQ(sheetCellDrawing(t, 0, 1).text, "DEFGH");
    // A column narrower than 2a shows nothing; a width between units rounds down.
    t.setColWidth(4, a + a / 2);
    // One and a half units round down to 1, which leaves 0 characters. Below, 4a + 1 rounds down
    // to 4 and leaves 3, just enough for "199".
    EXPECT_EQ(sheetCellDrawing(t, 4, 1).text, "");
    t.setColWidth(4, 4 * a + 1);
    EXPECT_EQ(sheetCellDrawing(t, 4, 1).text, "199");
    EXPECT_EQ(sheetCellDrawing(t, 4, 0).text, t.cell(4, 0)); // the heading as stored
    // No room, or less than none, gives an empty text, while an empty text with room gives blanks
    // only.
    EXPECT_EQ(rightAligned("12", 0), "");
    EXPECT_EQ(rightAligned("12", -3), "");
    EXPECT_EQ(rightAligned("", 3), "   ");
}

// text counts only for accepted cases and message only for refused ones; the other is left empty.
struct PasteCase {
    const char* name;
    int col;
    std::string clip;
    bool accepted;
    std::string text;
    std::string message;
};

class Paste : public ::testing::TestWithParam<PasteCase> {};

TEST_P(Paste, Checks)
{
    const PasteCase& c = GetParam();
    const PasteCheck r = checkPaste(c.clip, c.col);
    EXPECT_EQ(r.accepted, c.accepted);
    if (c.accepted) {
        EXPECT_EQ(r.text, c.text);
    } else {
        EXPECT_EQ(r.message, c.message);
    }
}

// The check asks for an integer but not for the limit, so 350 passes into a score here. One final
// line break is dropped, which is why "Ann\n" passes and "Ann\n\n" does not. In a number column, a
// break in the middle is reported as no integer, not with the line-break message. Blanks are not
// trimmed: the name keeps its trailing one, and a single blank is refused for a score while an
// empty text is accepted.
INSTANTIATE_TEST_SUITE_P(
    Clipboard, Paste,
    ::testing::Values(
        PasteCase{"nameWhole", 2, sjis("鈴木 "), true, sjis("鈴木 "), ""},
        PasteCase{"score350", 4, "350", true, "350", ""}, PasteCase{"emptyIntoScore", 4, "", true, "", ""},
        PasteCase{"spreadsheetCellCrLf", 4, "180\r\n", true, "180", ""},
        PasteCase{"spreadsheetCellLf", 2, "Ann\n", true, "Ann", ""},
        PasteCase{"onlyOneBreakDropped", 2, "Ann\n\n", false, "", lineBreakMessage()},
        PasteCase{"twoLinesIntoScore", 4, "1\r\n2", false, "", "'1\r\n2" + sjis("' は整数ではありません")},
        PasteCase{"twoLinesIntoName", 2, "A\nB", false, "", lineBreakMessage()},
        PasteCase{"endOfFileIntoName", 2,
                  "A\x1A"
                  "B",
                  false, "", endOfFileMessage()},
        PasteCase{"letterIntoHandicap", 3, "x", false, "", "'x" + sjis("' は整数ではありません")},
        PasteCase{"blankOnlyIntoScore", 5, " ", false, "", "' " + sjis("' は整数ではありません")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EditCommands, ClearRowColAllKeepHeadingsAndFixedColumns)
{
    TextTable t;
    buildNewSheet(t, 3);
    t.setRowCount(4);
    for (int r = 1; r < 4; ++r)
        for (int c = 0; c < 7; ++c)
            t.setCell(c, r, "v");
    // The clearing commands must leave columns 0 to 2 alone from here on.
    t.setFixedCols(3);
    t.setCurrent(4, 2);
    clearCurrentRow(t);
    EXPECT_EQ(t.cell(0, 2), "v");
    EXPECT_EQ(t.cell(2, 2), "v");
    EXPECT_EQ(t.cell(3, 2), "");
    EXPECT_EQ(t.cell(6, 2), "");
    clearCurrentCol(t);
    // Clearing the column stops below the heading.
    EXPECT_EQ(t.cell(4, 0), sjis(" 1Ｇ "));
    EXPECT_EQ(t.cell(4, 1), "");
    EXPECT_EQ(t.cell(4, 3), "");
    clearCurrentCell(t);
    clearAllCells(t);
    for (int r = 1; r < 4; ++r) {
        EXPECT_EQ(t.cell(1, r), "v");
        for (int c = 3; c < 7; ++c)
            EXPECT_EQ(t.cell(c, r), "");
    }
    // Clearing all cells empties them but removes no row.
    EXPECT_EQ(t.rowCount(), 4);
    EXPECT_EQ(t.cell(0, 0), sjis("ﾚｰﾝ#"));
}

TEST(EditCommands, CompetitorsToAdd)
{
    // More than 20 is cut to 20, an answer that is no number counts as 1, and $A is read as
    // hexadecimal 10. Zero and negative numbers come back unchanged.
    const std::pair<const char*, int> cases[] = {{"1", 1},   {"25", 20}, {"20", 20}, {"0", 0},
                                                 {"-3", -3}, {"a", 1},   {"", 1},    {"$A", 10}};
    for (const auto& [answer, n] : cases)
        EXPECT_EQ(competitorsToAdd(answer), n) << answer;
}

TEST(EditCommands, InsertBelowCurrentAndDeleteCurrent)
{
    TextTable t;
    buildNewSheet(t, 2);
    t.setRowCount(3);
    t.setCell(2, 1, "A");
    t.setCell(2, 2, "B");
    t.setCurrent(2, 2);
    // The current row is the last, so 3 rows become 23 and nothing below it has to move.
    EXPECT_TRUE(insertBelowCurrent(t, 20));
    EXPECT_EQ(t.rowCount(), 23);
    EXPECT_EQ(t.cell(2, 2), "B"); // appended after the last row
    EXPECT_EQ(t.currentRow(), 2);
    // Adding none reports false and leaves the table as it is.
    EXPECT_FALSE(insertBelowCurrent(t, 0));
    EXPECT_EQ(t.rowCount(), 23);
    t.setCurrent(2, 1);
    // With row 1 current the new row goes between the two competitors, and "B" moves from row 2 to
    // row 3.
    EXPECT_TRUE(insertBelowCurrent(t, 1));
    EXPECT_EQ(t.cell(2, 2), "");
    EXPECT_EQ(t.cell(2, 3), "B");
    // Delete down to the only competitor row: it is emptied and stays.
    while (t.rowCount() > 2)
        EXPECT_TRUE(deleteCurrentRow(t));
    // Still reports true, though the row count stays at 2: the heading and one competitor row are
    // always kept.
    EXPECT_TRUE(deleteCurrentRow(t));
    EXPECT_EQ(t.rowCount(), 2);
    EXPECT_EQ(t.cell(2, 1), "");
    // The row count passed in includes the headings, so 2 rows give 1 competitor.
    EXPECT_EQ(competitorCountText(t.rowCount()), sjis("競技者数： 1人"));
}

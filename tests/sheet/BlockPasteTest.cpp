// A block of cells pasted on the score sheet: placed as Enter takes typed texts, or refused
// whole with one message.

#include "sheet/BlockPaste.h"
#include "sheet/Cp932.h"
#include "sheet/NewSheet.h"

#include "CaseNames.h"

#include <gtest/gtest.h>

using namespace sp;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// A three-game sheet (columns 0 to 6) of competitors rows, each cell "r.c" so that what a
// paste leaves alone shows.
TextTable threeGameSheet(int competitors)
{
    TextTable t;
    buildNewSheet(t, 3);
    // One more than the competitors, because row 0 holds the headings.
    t.setRowCount(competitors + 1);
    // Columns 3 and up take plain integers, since they hold the handicap and the games: row 2,
    // column 4 is "24", while row 2, column 1 is "2.1".
    for (int r = 1; r <= competitors; ++r)
        for (int c = 0; c < 7; ++c)
            t.setCell(c, r,
                      c >= 3 ? std::to_string(r * 10 + c) : std::to_string(r) + "." + std::to_string(c));
    return t;
}

// Rows 1 and below.
Rows competitorRows(const TextTable& t)
{
    Rows rows;
    for (int r = 1; r < t.rowCount(); ++r)
        rows.push_back(t.rowCopy(r));
    return rows;
}

// The clipboard text is UTF-8 with tabs between cells and line breaks between rows; the expected
// cells are in code page 932, as the sheet stores them.
struct PlacedCase {
    const char* name;
    int competitors;
    int col, row; // the current cell
    std::string clip;
    Rows after; // the competitor rows afterwards
    int rowsAdded;
};

// GoogleTest finds this by argument type and prints the name instead of the bytes of the struct.
void PrintTo(const PlacedCase& c, std::ostream* os)
{
    *os << c.name;
}

class PastePlaced : public testing::TestWithParam<PlacedCase> {};

TEST_P(PastePlaced, CellsAsEnterTakesThem)
{
    const PlacedCase& p = GetParam();
    TextTable t = threeGameSheet(p.competitors);
    t.setCurrent(p.col, p.row);
    const BlockPaste result = pasteBlock(t, p.clip);
    EXPECT_EQ(result.refusalUtf8, "");
    EXPECT_TRUE(result.changed);
    EXPECT_EQ(result.rowsAdded, p.rowsAdded);
    EXPECT_EQ(competitorRows(t), p.after);
    // The current cell stays at the block's first cell, even when rows were added.
    EXPECT_EQ(t.currentCol(), p.col);
    EXPECT_EQ(t.currentRow(), p.row);
}

const std::string kKanji = "\xE5\xB1\xB1\xE7\x94\xB0"; // 山田 in UTF-8

// The block is as wide as its longest line. In the short-row case "4" becomes "4", "", "" and the
// blank line empties three cells, while the final line break opens no further row. With one
// competitor, three lines from row 1 need rows 1 to 3, so two are added, empty outside the pasted
// column. Trimming takes trailing blanks, full-width ones too, but keeps leading ones: " 7" stays
// as it is. A handicap of 10 over three games goes in without the question Enter would ask.
const PlacedCase kPlaced[] = {
    {"plain block at the first cell",
     2,
     0,
     1,
     "5\tA\tB\t0\t100\t200\t300\r\n6\tC\tD\t10\t-5\t\t$1F\r\n",
     {{"5", "A", "B", "0", "100", "200", "300"}, {"6", "C", "D", "10", "-5", "", "$1F"}},
     0},
    {"inside the sheet, the rest stays",
     3,
     4,
     2,
     "1\t2\n3\t4\n",
     {{"1.0", "1.1", "1.2", "13", "14", "15", "16"},
      {"2.0", "2.1", "2.2", "23", "1", "2", "26"},
      {"3.0", "3.1", "3.2", "33", "3", "4", "36"}},
     0},
    {"rows added at the end",
     1,
     1,
     1,
     "A\nB\nC\n",
     {{"1.0", "A", "1.2", "13", "14", "15", "16"},
      {"", "B", "", "", "", "", ""},
      {"", "C", "", "", "", "", ""}},
     2},
    {"trimmed as Enter trims, blanks inside kept",
     1,
     1,
     1,
     "Kita Club \t Tom Smith \xE3\x80\x80\t 7\t150 \n",
     {{"1.0", "Kita Club", " Tom Smith", " 7", "150", "15", "16"}},
     0},
    {"a look-alike becomes the code page's own character",
     1,
     2,
     1,
     "\xE3\x80\x9C" + kKanji + "\n",
     {{"1.0", "1.1", "\x81\x60\x8E\x52\x93\x63", "13", "14", "15", "16"}},
     0},
    {"series handicap not divisible: no question",
     1,
     3,
     1,
     "10\n",
     {{"1.0", "1.1", "1.2", "10", "14", "15", "16"}},
     0},
    {"a short row is empty past its end",
     3,
     4,
     1,
     "1\t2\t3\n4\n\n",
     {{"1.0", "1.1", "1.2", "13", "1", "2", "3"},
      {"2.0", "2.1", "2.2", "23", "4", "", ""},
      {"3.0", "3.1", "3.2", "33", "", "", ""}},
     0},
    {"empty cells empty the sheet's", 1, 0, 1, "\t\t\t\t\t\t\n", {{"", "", "", "", "", "", ""}}, 0},
    {"headings of a copied sheet are not pasted",
     1,
     0,
     1,
     "\xEF\xBE\x9A\xEF\xBD\xB0\xEF\xBE\x9D#\t \xE6\x89\x80\xE3\x80\x80\xE5\xB1\x9E \t "
     "\xE3\x80\x80\xE6\xB0\x8F"
     "\xE3\x80\x80\xE5\x90\x8D\xE3\x80\x80\t\xEF\xBE\x8A\xEF\xBE\x9D\xEF\xBE\x83\xEF\xBE\x9E\xEF\xBD\xA8\t "
     "1\xEF\xBC"
     "\xA7 \t 2\xEF\xBC\xA7 \t 3\xEF\xBC\xA7 \r\n9\tX\tY\t0\t1\t2\t3\r\n",
     {{"9", "X", "Y", "0", "1", "2", "3"}},
     0},
    {"headings by their words alone",
     1,
     1,
     1,
     "\xE6\x89\x80\xE3\x80\x80\xE5\xB1\x9E\t\xE6\xB0\x8F\xE3\x80\x80\xE5\x90\x8D\nX\tY\n",
     {{"1.0", "X", "Y", "13", "14", "15", "16"}},
     0},
};

// caseName turns every other character into an underscore, so the names must still differ after
// that.
INSTANTIATE_TEST_SUITE_P(Cases, PastePlaced, testing::ValuesIn(kPlaced), caseName<PlacedCase>);

struct RefusedCase {
    const char* name;
    int col, row;
    std::string clip;
    std::string message; // UTF-8
};

void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.name;
}

class PasteRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(PasteRefused, NothingChanges)
{
    const RefusedCase& p = GetParam();
    TextTable t = threeGameSheet(2);
    t.setCurrent(p.col, p.row);
    // Copies of all rows, headings included, and of the two widths a paste may change; a refused
    // paste must leave both alone.
    const std::vector<Row> before = t.rowsCopy();
    const int widths[] = {t.colWidth(1), t.colWidth(2)};
    const BlockPaste result = pasteBlock(t, p.clip);
    EXPECT_EQ(result.refusalUtf8, p.message);
    EXPECT_FALSE(result.changed);
    EXPECT_EQ(t.rowsCopy(), before);
    EXPECT_EQ(t.colWidth(1), widths[0]);
    EXPECT_EQ(t.colWidth(2), widths[1]);
}

// Row and column numbers in the messages count from 1 within the pasted block, not the sheet.
// Starting at column 5 of 0 to 6 leaves two columns, so a block of three is refused. In the case
// with seven bad cells, a to g, five are named and the message ends with the remaining 2. A
// full-width digit is no integer here. A lone surrogate cannot be shown as text, so its code is
// given instead.
const RefusedCase kRefused[] = {
    {"wider than the sheet", 5, 1, "1\t2\t3\n",
     "貼り付ける表の列数が多すぎます。表は 3 列ありますが、この位置からは 2 列までしか貼り付けられません。"},
    {"a score above 300", 4, 1, "100\t200\n150\t301\n",
     "貼り付ける表に入力できない値があります。何も貼り付けませんでした。\n表の 2 行目 2 列目: '301' "
     "は異常値です（300 を超えています）"},
    {"no integer, in the handicap and a game", 2, 1, "A\t1O\t\xEF\xBC\x91\n",
     "貼り付ける表に入力できない値があります。何も貼り付けませんでした。\n表の 1 行目 2 列目: '1O' "
     "は整数ではありません\n"
     "表の 1 行目 3 列目: '１' は整数ではありません"},
    {"the first five named, the rest counted", 4, 1, "a\tb\tc\nd\te\tf\ng\n",
     "貼り付ける表に入力できない値があります。何も貼り付けませんでした。\n表の 1 行目 1 列目: 'a' "
     "は整数ではありません\n"
     "表の 1 行目 2 列目: 'b' は整数ではありません\n表の 1 行目 3 列目: 'c' は整数ではありません\n"
     "表の 2 行目 1 列目: 'd' は整数ではありません\n表の 2 行目 2 列目: 'e' は整数ではありません\nほか 2 "
     "個のセル"},
    {"a quoted multi-line cell", 0, 1, "1\tA\n2\t\"B\nC\"\n",
     "表の 2 行目 2 列目: 改行を含む文字列はセルに貼り付けできません。"},
    {"a character without a code page 932 form", 0, 1, "1\tA\n2\tB\t\xED\x95\x9C\n",
     "表の 2 行目 3 列目の '한' はシフトJISにない文字のため貼り付けできません"},
    {"a character beyond the BMP (a surrogate pair)", 1, 1, "\xF0\xA0\xAE\xB7\xE9\x87\x8E\n",
     "表の 1 行目 1 列目の '𠮷' はシフトJISにない文字のため貼り付けできません"},
    {"a lone surrogate", 1, 1, "a\tb\xED\xA0\x80\n",
     "表の 1 行目 2 列目の文字 U+D800 はシフトJISにない文字のため貼り付けできません"},
    {"the end-of-file byte", 1, 1, "a\x1A\tb\n",
     "表の 1 行目 1 列目: ファイルの終わりを示す文字 (Ctrl+Z) を含む文字列はセルに貼り付けできません。"},
};

INSTANTIATE_TEST_SUITE_P(Cases, PasteRefused, testing::ValuesIn(kRefused), caseName<RefusedCase>);

TEST(BlockPaste, AffiliationAndNameWidenAsEnterWidens)
{
    TextTable t = threeGameSheet(1);
    t.setCurrent(1, 1);
    const int a = t.charWidth();
    const int name = t.colWidth(2);
    // Makes sure the column starts narrower than the width expected below, or the test would prove
    // nothing.
    ASSERT_LT(name, 22 * a);
    // The width is the longest text plus two: 20 characters give 22 units, and the 50 in the
    // second row give 52, although the first row has only one.
    pasteBlock(t, "A\t12345678901234567890\nBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB\tx\n");
    EXPECT_EQ(t.colWidth(1), 52 * a);
    EXPECT_EQ(t.colWidth(2), 22 * a);
    // Never narrowed; the lane number and numbers are not widened.
    pasteBlock(t, "A\tB\n");
    EXPECT_EQ(t.colWidth(2), 22 * a);
    const int lane = t.colWidth(0);
    t.setCurrent(0, 1);
    // Thirty characters in the lane column, far more than fit, and still no widening.
    pasteBlock(t, "123456789012345678901234567890\n");
    EXPECT_EQ(t.colWidth(0), lane);
}

TEST(BlockPaste, FixedColumnsViewStartsAtTheCurrentCell)
{
    TextTable t = threeGameSheet(1);
    t.setFixedCols(3);
    t.setCurrent(0, 1); // clamped to column 3
    // An assertion that stops the test, since the result below is only meaningful from column 3.
    ASSERT_EQ(t.currentCol(), 3);
    const BlockPaste result = pasteBlock(t, "6\t100\n");
    EXPECT_EQ(result.refusalUtf8, "");
    // "6" lands in the handicap and "100" in the first game; the three fixed columns keep their
    // texts.
    EXPECT_EQ(competitorRows(t), (Rows{{"1.0", "1.1", "1.2", "6", "100", "15", "16"}}));
}

TEST(BlockPaste, NothingToPasteChangesNothing)
{
    TextTable t = threeGameSheet(1);
    const std::vector<Row> before = t.rowsCopy();
    EXPECT_FALSE(pasteBlock(t, "").changed);
    // Only the headings of a copied sheet.
    EXPECT_FALSE(pasteBlock(t, "\xEF\xBE\x9A\xEF\xBD\xB0\xEF\xBE\x9D#\r\n").changed);
    EXPECT_EQ(t.rowsCopy(), before);
}

} // namespace

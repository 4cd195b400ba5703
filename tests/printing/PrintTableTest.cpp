/*
 * Checks the layout arithmetic and the drawing of tables without a printer. A Job passes a table
 * to PrintTable with a RecordingCanvas, which keeps texts and lines with page, position and
 * sequence number, and a RecordingFeedback, which keeps warnings, busy calls and page counts. The
 * tests then compare these records with places given in lines of 91 dots and cells of 45 dots, the
 * pitch of 11 points at 600 dpi. Further tests follow a job that is refused, fails, is cancelled
 * or is only checked, and the last one covers the rules that fit a text into its cells.
 */
#include "PrintFixtures.h"

#include "printing/PrintTable.h"
#include "printing/RecordingCanvas.h"
#include "sheet/Cp932.h"
#include "sheet/Failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace sp {
namespace {

using test::plainTable;
using test::RecordingFeedback;

constexpr int kPH74 = 74 * 91; // 74 lines of 91 dots: 66 data rows per page at 11 pt, 600 dpi

// One canvas with its feedback, used for a single test case. Both go on recording over several
// print calls, so a test that prints twice has to clear what it wants to count afresh.
struct Job {
    RecordingCanvas canvas;
    RecordingFeedback feedback;
    // Overwritten only when PrintTable returns; after an exception the earlier value stays.
    PrintOutcome outcome = PrintOutcome::Refused;

    Job(int width, int height, int dpi = 600) : canvas(width, height, dpi) {}
    // The identity rule leaves data cells as they are, so texts can be compared directly with
    // those of plainTable.
    PrintOutcome print(const TextTable& t, int size = 11, const std::string& title = "T")
    {
        outcome = PrintTable(canvas, feedback, t, title, test::identityRule(), size);
        return outcome;
    }
    // Picks rules by page and pen width, in drawing order: width 3 for the thick rules around the
    // heading, width 1 for the thin rules and the verticals.
    std::vector<RecordingCanvas::Line> lines(int page, int pen) const
    {
        std::vector<RecordingCanvas::Line> out;
        for (const auto& l : canvas.lines())
            if (l.page == page && l.penWidth == pen)
                out.push_back(l);
        return out;
    }
};

// H is size * dpi / 72 and U is half of H, both rounded down: 11 * 600 / 72 gives 91 and 45, and 9
// * 360 / 72 gives 45 and 22.
TEST(PrintLayout, PitchAndCellFromFontSizeAndResolution)
{
    struct Case {
        int size, dpi;
        std::int64_t H, U;
    };
    // The largest product, the square of this value, still fits in a signed 64-bit integer, so the
    // layout must widen before it multiplies.
    constexpr int kMax = std::numeric_limits<int>::max();
    const Case cases[] = {{11, 600, 91, 45},
                          {7, 300, 29, 14},
                          {12, 72, 12, 6},
                          {11, 96, 14, 7},
                          {10, 1200, 166, 83},
                          {9, 360, 45, 22},
                          // There is no upper limit on the size: S x dpi goes beyond 32 bits.
                          {7158279, 600, 59652325, 29826162},
                          {kMax, 600, 17895697058, 8947848529},
                          {kMax, kMax, 64051194640728064, 32025597320364032}};
    const TextTable t = plainTable(1, 1);
    for (const Case& c : cases) {
        const PrintLayout l = computePrintLayout(t, c.size, c.dpi, 10000);
        EXPECT_EQ(l.H, c.H) << c.size << " pt " << c.dpi << " dpi";
        EXPECT_EQ(l.U, c.U) << c.size << " pt " << c.dpi << " dpi";
    }
}

// n holds the cells of each column and X the left edges with the right edge of the table at the
// end. X starts at 6, the left margin, and adds up n: 6, 11, 16, 16, 28. W is the last of these,
// so it includes the margin.
TEST(PrintLayout, ColumnCellsAreWidthDivA)
{
    TextTable t = plainTable(4, 1);
    t.setCharWidth(7);
    t.setColWidth(0, 35); // 5
    t.setColWidth(1, 41); // 5 (remainder dropped)
    t.setColWidth(2, 6);  // narrower than "A": 0
    t.setColWidth(3, 84); // 12
    const PrintLayout l = computePrintLayout(t, 11, 600, kPH74);
    EXPECT_EQ(l.n, (std::vector<int>{5, 5, 0, 12}));
    EXPECT_EQ(l.X, (std::vector<int>{6, 11, 16, 16, 28}));
    EXPECT_EQ(l.W, 28);
    EXPECT_EQ(l.L, 66);
}

// L is the number of whole lines on the page less 8, and P the data rows divided by L, rounded up.
// A table without data still takes one page for its heading, and P is 0 when no row fits.
TEST(PrintLayout, PagesHoldLRowsEach)
{
    struct Case {
        int dataRows, pageHeight, L, P;
    };
    // The odd 90 dots in some heights are one short of another line and must not count: 74 * 91 +
    // 90 still gives L = 66, and 8 * 91 + 90 gives L = 0. A height of 0 leaves L at -8, not
    // clamped.
    const Case cases[] = {
        {66, kPH74, 66, 1}, {67, kPH74, 66, 2},     {0, kPH74, 66, 1},
        {1, kPH74, 66, 1},  {132, kPH74, 66, 2},    {133, kPH74 + 90, 66, 3},
        {5, 9 * 91, 1, 5},  {5, 8 * 91 + 90, 0, 0}, {5, 0, -8, 0},
    };
    for (const Case& c : cases) {
        const PrintLayout l = computePrintLayout(plainTable(1, c.dataRows), 11, 600, c.pageHeight);
        EXPECT_EQ(l.L, c.L) << c.dataRows << " rows, PH " << c.pageHeight;
        EXPECT_EQ(l.P, c.P) << c.dataRows << " rows, PH " << c.pageHeight;
    }
}

TEST(PrintTable, PlacesTitlePageNumberHeadingAndRulesInDots)
{
    Job job(4800, kPH74);
    const TextTable t = plainTable(2, 1, 6);
    ASSERT_EQ(job.print(t, 11, sjis("入力チェックリスト")), PrintOutcome::Printed);

    const auto title = test::textsAt(job.canvas, 1, 273);
    ASSERT_EQ(title.size(), 2u);
    EXPECT_EQ(title[0].x, 1350);
    EXPECT_EQ(title[0].text, sjis("入力チェックリスト"));
    EXPECT_EQ(title[0].face, sjis("ＭＳ ゴシック"));
    EXPECT_EQ(title[1].x, 3600);
    EXPECT_EQ(title[1].text, sjis("1 ページ"));
    EXPECT_EQ(title[1].face, sjis("ＭＳ 明朝"));

    const auto heading = test::textsAt(job.canvas, 1, 455);
    ASSERT_EQ(heading.size(), 2u);
    EXPECT_EQ(heading[0].x, 270);
    EXPECT_EQ(heading[1].x, 12 * 45);
    // The title is the only text in the Gothic face; the page number beside it, the headings and
    // the data share the Mincho face.
    for (const auto& text : job.canvas.texts()) {
        EXPECT_EQ(text.size, 11);
        if (text.y != 273) {
            EXPECT_EQ(text.face, sjis("ＭＳ 明朝"));
        }
    }

    const auto thick = job.lines(1, 3);
    ASSERT_EQ(thick.size(), 2u);
    EXPECT_EQ(thick[0].y1, 455);
    EXPECT_EQ(thick[1].y1, 546);
    for (const auto& l : thick) {
        EXPECT_EQ(l.x1, 270);
        EXPECT_EQ(l.x2, 18 * 45);
        EXPECT_EQ(l.y2, l.y1);
    }
    // The title is printed but not handed on as the name of the document.
    EXPECT_EQ(job.canvas.docName(), "");
}

TEST(PrintTable, OneDataRowHasOneThinRuleAndVerticalsToLineSeven)
{
    Job job(4800, kPH74);
    const TextTable t = plainTable(3, 1, 4);
    ASSERT_EQ(job.print(t), PrintOutcome::Printed);
    EXPECT_EQ(job.canvas.pageCount(), 1);
    EXPECT_EQ(job.lines(1, 3).size(), 2u);

    // The horizontal rules are drawn before the verticals, so index 0 is the rule below the data
    // row and indexes 1 to 4 are the verticals. Three columns need four of them.
    const auto thin = job.lines(1, 1);
    ASSERT_EQ(thin.size(), 1u + 4u);
    EXPECT_EQ(thin[0].y1, 7 * 91);
    EXPECT_EQ(thin[0].y2, 7 * 91);
    const int cells[] = {6, 10, 14, 18};
    for (int i = 0; i < 4; ++i) {
        const auto& v = thin[static_cast<std::size_t>(i) + 1];
        EXPECT_EQ(v.x1, cells[i] * 45);
        EXPECT_EQ(v.x2, cells[i] * 45);
        EXPECT_EQ(v.y1, 5 * 91);
        EXPECT_EQ(v.y2, 7 * 91);
    }
    // The data row on line 6.
    const auto row = test::textsAt(job.canvas, 1, 6 * 91);
    ASSERT_EQ(row.size(), 3u);
    EXPECT_EQ(row[0].text, "r1c0");
}

// The canvas numbers texts and lines in one common sequence, so the highest number of a text can
// be held against the lowest of a line. With 70 rows the second page has only 4 and must keep the
// same order.
TEST(PrintTable, RulesComeAfterEveryTextOfThePage)
{
    Job job(4800, kPH74);
    ASSERT_EQ(job.print(plainTable(3, 70)), PrintOutcome::Printed);
    for (int page = 1; page <= 2; ++page) {
        int lastText = -1;
        int firstLine = 1 << 30;
        for (const auto& t : job.canvas.texts())
            if (t.page == page)
                lastText = std::max(lastText, t.seq);
        for (const auto& l : job.canvas.lines())
            if (l.page == page)
                firstLine = std::min(firstLine, l.seq);
        EXPECT_LT(lastText, firstLine) << "page " << page;
    }
}

TEST(PrintTable, SixtySevenRowsPutTheLastOnAPageOfItsOwn)
{
    Job job(4800, kPH74);
    ASSERT_EQ(job.print(plainTable(2, 67)), PrintOutcome::Printed);
    EXPECT_EQ(job.canvas.pageCount(), 2);
    EXPECT_EQ(test::textsAt(job.canvas, 1, (5 + 66) * 91).at(0).text, "r66c0");

    std::vector<std::string> page2;
    for (const auto& t : job.canvas.texts())
        if (t.page == 2)
            page2.push_back(t.text);
    EXPECT_EQ(page2, (std::vector<std::string>{"T", sjis("2 ページ"), "h0", "h1", "r67c0", "r67c1"}));
    EXPECT_EQ(test::textsAt(job.canvas, 2, 6 * 91).size(), 2u);
    // The rules follow the rows of their own page: one row gives one thin rule and three
    // verticals, however full the page before was.
    EXPECT_EQ(job.lines(2, 1).size(), 1u + 3u);
    EXPECT_EQ(job.feedback.pagesDone, (std::vector<int>{1, 2}));
    EXPECT_EQ(job.feedback.lastPages, 2);
}

TEST(PrintTable, OnlyTheHeadingRowPrintsOnePageWithoutDataRules)
{
    Job job(4800, kPH74);
    ASSERT_EQ(job.print(plainTable(2, 0)), PrintOutcome::Printed);
    EXPECT_EQ(job.canvas.pageCount(), 1);
    const auto thin = job.lines(1, 1);
    ASSERT_EQ(thin.size(), 3u); // the verticals only, line 5 to line 6
    EXPECT_EQ(thin[0].y2, 6 * 91);
}

// Nine lines less 8 leave one row per page, so 12 rows make 12 pages. A number of two digits
// starts at the same cell and grows to the right.
TEST(PrintTable, PageNumbersCountOnPastNine)
{
    Job job(4800, 9 * 91); // one data row per page
    ASSERT_EQ(job.print(plainTable(1, 12)), PrintOutcome::Printed);
    EXPECT_EQ(job.canvas.pageCount(), 12);
    const auto last = test::textsAt(job.canvas, 12, 273);
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(last[1].text, sjis("12 ページ"));
    EXPECT_EQ(last[1].x, 3600);
}

TEST(PrintTable, ColumnWithoutCellsTakesNoRoom)
{
    TextTable t = plainTable(3, 1, 5);
    // 7 / 8 is 0 cells, so this column has the same left edge as the one after it and no text of
    // it is recorded in the data row. Its vertical is still drawn, which is why cell 11 occurs
    // twice below.
    t.setColWidth(1, 7); // less than a = 8
    Job job(4800, kPH74);
    const ColumnRule rightAligned = [](int, const std::string& text, int cells) {
        return rightAlign(text, cells);
    };
    ASSERT_EQ(PrintTable(job.canvas, job.feedback, t, "T", rightAligned, 11), PrintOutcome::Printed);
    const auto row = test::textsAt(job.canvas, 1, 6 * 91);
    ASSERT_EQ(row.size(), 2u);
    EXPECT_EQ(row[0].x, 6 * 45);
    EXPECT_EQ(row[1].x, 11 * 45);
    // The rule keeps at most cells - 1 characters, and in 5 cells the four of "r1c2" just fit
    // without a blank in front.
    EXPECT_EQ(row[1].text, "r1c2");
    std::vector<int> verticals;
    for (const auto& l : job.lines(1, 1))
        if (l.x1 == l.x2)
            verticals.push_back(l.x1 / 45);
    EXPECT_EQ(verticals, (std::vector<int>{6, 11, 11, 16}));
}

// Only the table counts for the width: at 810 dots it ends exactly on the edge and is printed,
// although the page number's place at 3600 dots lies far outside.
TEST(PrintTable, WidthCheckRefusesOnlyWhatCrossesTheEdge)
{
    struct Case {
        int pageWidth;
        PrintOutcome outcome;
    };
    // Two columns of 6 cells: W = 18 cells of 45 dots = 810 dots.
    const Case cases[] = {
        {810, PrintOutcome::Printed}, {809, PrintOutcome::Refused}, {4800, PrintOutcome::Printed}};
    for (const Case& c : cases) {
        Job job(c.pageWidth, kPH74);
        EXPECT_EQ(job.print(plainTable(2, 3)), c.outcome) << c.pageWidth;
        if (c.outcome == PrintOutcome::Refused) {
            EXPECT_EQ(job.feedback.warnings,
                      std::vector<std::string>{sjis("表幅が大きすぎるので印刷できません。")});
            // A refusal comes before the document is begun and before the feedback turns busy, so
            // there is nothing to undo.
            EXPECT_EQ(job.canvas.docsBegun(), 0);
            EXPECT_TRUE(job.feedback.busyCalls.empty());
        } else {
            EXPECT_TRUE(job.feedback.warnings.empty());
            EXPECT_EQ(job.canvas.docsEnded(), 1);
            EXPECT_EQ(job.feedback.busyCalls, (std::vector<bool>{true, false}));
        }
    }
}

TEST(PrintTable, PageTooShortForNineLinesIsRefusedBeforeTheJob)
{
    struct Case {
        int pageHeight, dpi;
        PrintOutcome outcome;
    };
    // A page of 819 dots holds nine lines and one data row; with 818 only eight lines are left and
    // no row fits. At 6 dpi the pitch is 11 * 6 / 72 = 0, and this has to be caught before the
    // page height is divided by it.
    const Case cases[] = {
        {9 * 91, 600, PrintOutcome::Printed},
        {9 * 91 - 1, 600, PrintOutcome::Refused},
        {0, 600, PrintOutcome::Refused},
        {5000, 6, PrintOutcome::Refused}, // H = 0
    };
    for (const Case& c : cases) {
        Job job(4800, c.pageHeight, c.dpi);
        EXPECT_EQ(job.print(plainTable(2, 3)), c.outcome) << c.pageHeight;
        if (c.outcome == PrintOutcome::Refused) {
            ASSERT_EQ(job.feedback.warnings.size(), 1u);
            EXPECT_EQ(job.feedback.warnings[0], sjis(kPageTooShortMessage));
            EXPECT_EQ(job.canvas.docsBegun(), 0);
            EXPECT_TRUE(job.feedback.busyCalls.empty());
        }
    }
}

TEST(PrintTable, FontSizesBeyond32BitDotsAreRefusedOrPrintInPlace)
{
    // S x dpi / 72 does not fit in 32 bits for these sizes. Such a table is far too wide for
    // a real page; on a page wide enough for it no line fits its height, unless the page is
    // as tall as can be, and then every position is on the page or clamped to its edge.
    struct Case {
        int size, pageWidth, pageHeight;
        const char* refusal; // nullptr: printed
    };
    constexpr int kMax = std::numeric_limits<int>::max();
    // The width is checked first: the first two pages are also too short for a line, yet the
    // message is the one about the width. In the fourth case 18 * 29826162 = 536870916 dots fit
    // the width, so the height check is reached.
    const Case cases[] = {
        {7158279, 4800, kPH74, kTableTooWideMessage},
        {kMax, 4800, kPH74, kTableTooWideMessage},
        {kMax, kMax, kMax, kTableTooWideMessage},     // U = 8947848529 dots
        {7158279, kMax, kPH74, kPageTooShortMessage}, // W x U = 18 x 29826162 dots fit
        {7158279, kMax, kMax, nullptr},               // H = 59652325: 36 lines, L = 28
    };
    for (const Case& c : cases) {
        Job job(c.pageWidth, c.pageHeight);
        const PrintOutcome outcome = job.print(plainTable(2, 3), c.size);
        if (!c.refusal) {
            ASSERT_EQ(outcome, PrintOutcome::Printed) << c.size;
            const auto title = test::textsAt(job.canvas, 1, 3 * 59652325);
            ASSERT_EQ(title.size(), 2u);
            EXPECT_EQ(title[0].x, 30 * 29826162);
            // 80 * 29826162 = 2386092960 is more than an int can hold, so the position is clamped
            // to the page's width instead of wrapping to a negative value. Cell 30 gives 894784860
            // and needs no clamping.
            EXPECT_EQ(title[1].x, kMax); // the page number at cell 80 lies beyond the page
            EXPECT_EQ(test::textsAt(job.canvas, 1, 6 * 59652325).at(1).x, 12 * 29826162);
            continue;
        }
        EXPECT_EQ(outcome, PrintOutcome::Refused) << c.size << " pt on " << c.pageWidth;
        EXPECT_EQ(job.feedback.warnings, std::vector<std::string>{sjis(c.refusal)}) << c.size;
        EXPECT_EQ(job.canvas.docsBegun(), 0);
        EXPECT_TRUE(job.feedback.busyCalls.empty());
    }
}

// One row per page makes five pages, and the third one throws. The job must be aborted, not ended,
// and the failure must reach the caller with its own message.
TEST(PrintTable, FailurePartWayAbandonsTheJobAndTheNextStartsCleanly)
{
    Job job(4800, 9 * 91);
    job.canvas.failOnPage(3, "paper jam");
    try {
        job.print(plainTable(1, 5));
        FAIL() << "no failure";
    } catch (const Failure& f) {
        EXPECT_EQ(f.message(), "paper jam");
    }
    EXPECT_EQ(job.canvas.docsAborted(), 1);
    EXPECT_EQ(job.canvas.docsEnded(), 0);
    EXPECT_FALSE(job.canvas.inDoc());
    // The busy state is switched off even though an exception leaves PrintTable.
    EXPECT_EQ(job.feedback.busyCalls, (std::vector<bool>{true, false}));

    // Pages count from 1, so page 0 switches the failure off. Clearing the canvas sets its counts
    // back, so the ones below belong to the second job alone.
    job.canvas.failOnPage(0, {});
    job.canvas.clear();
    EXPECT_EQ(job.print(plainTable(1, 5)), PrintOutcome::Printed);
    EXPECT_EQ(job.canvas.pageCount(), 5);
    EXPECT_EQ(job.canvas.docsEnded(), 1);
}

// Cancelling is an outcome, not a failure: nothing is thrown and no warning is given, but the
// document is aborted in the same way.
TEST(PrintTable, CancelAbandonsTheJobWithoutAMessage)
{
    Job job(4800, 9 * 91);
    job.feedback.cancelAfterPage = 2;
    EXPECT_EQ(job.print(plainTable(1, 5)), PrintOutcome::Cancelled);
    // The answer is asked for after a page is finished, so page 2 is still drawn and page 3 is not
    // begun.
    EXPECT_EQ(job.canvas.pageCount(), 2);
    EXPECT_EQ(job.canvas.docsAborted(), 1);
    EXPECT_EQ(job.canvas.docsEnded(), 0);
    EXPECT_TRUE(job.feedback.warnings.empty());
    EXPECT_EQ(job.feedback.busyCalls, (std::vector<bool>{true, false}));
}

// In this mode a job runs its checks, announces how many pages it would take and stops. The canvas
// stays untouched and the feedback never turns busy.
TEST(PrintTable, CheckOnlyRunsTheChecksAndBeginsNothing)
{
    struct Case {
        int pageWidth, dataRows;
        PrintOutcome outcome;
        std::vector<int> announced;
    };
    const Case cases[] = {
        {4800, 67, PrintOutcome::Checked, {2}},
        {4800, 66, PrintOutcome::Checked, {1}},
        {4800, 0, PrintOutcome::Checked, {1}},
        {809, 3, PrintOutcome::Refused, {}}, // too wide: the warning, and no announcement
    };
    for (const Case& c : cases) {
        Job job(c.pageWidth, kPH74);
        job.feedback.checkOnly = true;
        EXPECT_EQ(job.print(plainTable(2, c.dataRows)), c.outcome) << c.dataRows;
        EXPECT_EQ(job.feedback.pagesAnnounced, c.announced);
        EXPECT_EQ(job.feedback.warnings.size(), c.outcome == PrintOutcome::Refused ? 1u : 0u);
        EXPECT_EQ(job.canvas.docsBegun(), 0);
        EXPECT_TRUE(job.canvas.texts().empty());
        EXPECT_TRUE(job.feedback.busyCalls.empty());
    }
    // A job that is let begin announces its page count once, before the first page.
    Job job(4800, kPH74);
    EXPECT_EQ(job.print(plainTable(2, 67)), PrintOutcome::Printed);
    EXPECT_EQ(job.feedback.pagesAnnounced, std::vector<int>{2});
    EXPECT_EQ(job.canvas.pageCount(), 2);
}

// The rule receives the column, the text and the column's cells. The heading bypasses it, so nine
// characters stay whole in a column of 6 cells.
TEST(PrintTable, HeadingRowIsPrintedUnchangedAndOnlyDataGoesThroughTheRule)
{
    Job job(4800, kPH74);
    TextTable t = plainTable(2, 1);
    t.setCell(0, 0, "123456789");
    const ColumnRule marked = [](int col, const std::string& text, int cells) {
        return "<" + std::to_string(col) + ":" + std::to_string(cells) + ":" + text + ">";
    };
    ASSERT_EQ(PrintTable(job.canvas, job.feedback, t, "T", marked, 11), PrintOutcome::Printed);
    EXPECT_EQ(test::textsAt(job.canvas, 1, 5 * 91).at(0).text, "123456789");
    EXPECT_EQ(test::textsAt(job.canvas, 1, 6 * 91).at(1).text, "<1:6:r1c1>");
}

// The result is cells - 1 bytes long, keeping the last ones or padding in front; a CP932 byte
// takes one cell, a full-width character two. "123456" in 5 cells gives "3456", and "12" gives two
// blanks and "12". With 1 or 0 cells nothing is left. "所属" is four bytes: in 5 cells it stays
// whole.
TEST(CellRules, RightAlignAndLeadBlank)
{
    struct Case {
        std::string text;
        int cells;
        std::string expected;
    };
    const Case cases[] = {
        {"123456", 5, "3456"},
        {"12", 5, "  12"},
        {"187", 6, "  187"},
        {"1234", 5, "1234"},
        {"12", 1, ""},
        {"12", 0, ""},
        {"", 3, "  "},
        {sjis("所属"), 5, sjis("所属")},
        {sjis("所属"), 4, " " + sjis("属")}, // the first character cut in two leaves a blank
        {"1" + sjis("属"), 3, sjis("属")},
        {sjis("ｱｲｳｴ"), 3, sjis("ｳｴ")}, // half-width kana are one byte each
    };
    for (const Case& c : cases)
        EXPECT_EQ(rightAlign(c.text, c.cells), c.expected) << c.text << " in " << c.cells;
    // One blank goes in front whatever the text, so an empty text becomes a single blank.
    EXPECT_EQ(leadBlank("abc"), " abc");
    EXPECT_EQ(leadBlank(""), " ");
}

} // namespace
} // namespace sp

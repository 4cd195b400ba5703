/*
 * Lays a text table out on a grid of whole cells and lines, then prints it as ruled pages. The
 * layout is computed first and checked against the page, so a refusal or a stop by beginJob comes
 * before the document is begun. After that each page gets its texts, then its rules, then a report
 * to the feedback, which may cancel. Once beginDoc has succeeded, the job ends in endDoc or
 * abortDoc.
 */
#include "printing/PrintTable.h"

#include "sheet/Cp932.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace sp {

const char* const kTableTooWideMessage = "表幅が大きすぎるので印刷できません。";
const char* const kPageTooShortMessage =
    "用紙が短すぎるので印刷できません。文字の大きさを小さくするか、用紙を変えてください。";

namespace {

// Lines above the first data line (0 to 5) and two below the last rule of a full page.
constexpr int kNonDataLines = 8;
// Columns here count cells of U dots and lines count pitches of H dots; both become dots only when
// drawn.
constexpr int kTableLeft = 6;
constexpr int kTitleCell = 30;
constexpr int kPageNumberCell = 80;
constexpr int kTitleLine = 3;
constexpr int kHeadingLine = 5;

// Normal cursor back on every way out of the job.
class BusyCursor {
  public:
    explicit BusyCursor(PrintFeedback& feedback) : m_feedback(feedback) { m_feedback.setBusy(true); }
    ~BusyCursor() { m_feedback.setBusy(false); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

  private:
    PrintFeedback& m_feedback;
};

// PW < W x U, without forming the product that a huge cell unit would overflow.
bool tableTooWide(int pageWidth, int W, std::int64_t U)
{
    // The rounded-down quotient gives the same answer as the product: for a page of 100 dots and W
    // = 33 it is 3, so U = 3 passes (99 dots) and U = 4 does not (132).
    if (W > 0 && U > 0)
        return pageWidth < 0 || U > pageWidth / W;
    return pageWidth < W * U;
}

} // namespace

PrintLayout computePrintLayout(const TextTable& table, int fontSize, int dpi, int pageHeight)
{
    PrintLayout layout;
    // Widened before multiplying so a huge font size cannot overflow. 10 points at 600 dpi give H
    // = 83 and U = 41, remainders dropped.
    layout.H = static_cast<std::int64_t>(fontSize) * dpi / 72;
    layout.U = layout.H / 2;
    const int a = table.charWidth();
    const int cols = table.colCount();
    layout.n.resize(static_cast<std::size_t>(cols));
    layout.X.resize(static_cast<std::size_t>(cols) + 1);
    layout.X[0] = kTableLeft;
    for (std::size_t i = 0; i < layout.n.size(); ++i) {
        layout.n[i] = table.colWidth(static_cast<int>(i)) / a;
        // Each edge is the sum of the widths before it: columns of 10 and 8 cells give X = 6, 16,
        // 24. W is therefore 24, the left margin included.
        layout.X[i + 1] = layout.X[i] + layout.n[i];
    }
    layout.W = layout.X.back();
    // With H at 0, L stays 0 and PrintTable refuses the page as too short.
    if (layout.H > 0)
        layout.L = static_cast<int>(pageHeight / layout.H) - kNonDataLines;
    if (layout.L > 0) {
        const int dataRows = table.rowCount() - 1;
        // Rounds up: with L = 71, 72 data rows take 2 pages. A table without data rows still gets
        // one page with its headings.
        layout.P = std::max(1, (dataRows + layout.L - 1) / layout.L);
    }
    return layout;
}

std::string leadBlank(const std::string& text)
{
    return " " + text;
}

std::string rightAlign(const std::string& text, int cells)
{
    const int w = cells - 1;
    if (w <= 0)
        return {};
    const std::size_t width = static_cast<std::size_t>(w);
    if (text.size() <= width)
        return std::string(width - text.size(), ' ') + text;
    const std::size_t cut = text.size() - width;
    std::size_t pos = 0;
    // Walks whole characters from the start, since a code page 932 trail byte cannot be told from
    // its value alone. Ending beyond cut means the cut fell inside a double-byte character.
    while (pos < cut)
        pos += charLength(text, pos);
    std::string out = text.substr(cut);
    if (pos > cut)
        out[0] = ' '; // the trail byte of a character cut in two
    return out;
}

PrintOutcome PrintTable(PrintCanvas& canvas, PrintFeedback& feedback, const TextTable& table,
                        const std::string& title, const ColumnRule& rule, int fontSize)
{
    canvas.setFontSize(fontSize);
    const PrintLayout layout = computePrintLayout(table, fontSize, canvas.resolution(), canvas.pageHeight());
    const std::int64_t U = layout.U;
    const std::int64_t H = layout.H;

    if (tableTooWide(canvas.pageWidth(), layout.W, U)) {
        feedback.warning(sjis(kTableTooWideMessage));
        return PrintOutcome::Refused;
    }
    if (layout.L <= 0) {
        feedback.warning(sjis(kPageTooShortMessage));
        return PrintOutcome::Refused;
    }
    if (!feedback.beginJob(layout.P))
        return PrintOutcome::Checked;

    // Created after the checks, so the warning boxes appear without the busy cursor.
    BusyCursor busy(feedback);
    // Only the page number at cell 80 can lie beyond the page; it then stays off the page.
    const auto x = [U](int cell) {
        return static_cast<int>(std::min<std::int64_t>(cell * U, std::numeric_limits<int>::max()));
    };
    const auto y = [H](int line) { return static_cast<int>(line * H); };
    const std::string gothic = sjis("ＭＳ ゴシック");
    const std::string mincho = sjis("ＭＳ 明朝");
    const std::string pageSuffix = sjis(" ページ");
    const int cols = table.colCount();
    const int lastRow = table.rowCount() - 1;

    // Outside the try: when beginDoc itself throws, abortDoc is not called here.
    canvas.beginDoc(std::string());
    try {
        for (int p = 1; p <= layout.P; ++p) {
            if (p > 1)
                canvas.newPage();
            canvas.setFontFace(gothic);
            canvas.drawText(x(kTitleCell), y(kTitleLine), title);
            canvas.setFontFace(mincho);
            canvas.drawText(x(kPageNumberCell), y(kTitleLine), std::to_string(p) + pageSuffix);

            for (int i = 0; i < cols; ++i) {
                const std::string heading(table.cell(i, 0));
                if (!heading.empty())
                    canvas.drawText(x(layout.X[i]), y(kHeadingLine), heading);
            }
            // Row 0 is the heading, so data starts at row 1: with L = 71, page 2 begins at row 72.
            const int first = (p - 1) * layout.L + 1;
            const int last = std::min(p * layout.L, lastRow);
            const int k = std::max(0, last - first + 1);
            for (int j = 1; j <= k; ++j) {
                const RowView cells = table.row(first + j - 1);
                for (int i = 0; i < cols; ++i) {
                    const std::string printed =
                        rule(i, std::string(cells[static_cast<std::size_t>(i)]), layout.n[i]);
                    if (!printed.empty())
                        canvas.drawText(x(layout.X[i]), y(kHeadingLine + j), printed);
                }
            }

            // Rules follow the texts because QPrinterCanvas puts a white box behind each text,
            // which would blot out lines already drawn.
            canvas.setPenWidth(3);
            canvas.drawLine(x(kTableLeft), y(kHeadingLine), x(layout.W), y(kHeadingLine));
            canvas.drawLine(x(kTableLeft), y(kHeadingLine + 1), x(layout.W), y(kHeadingLine + 1));
            canvas.setPenWidth(1);
            for (int j = 1; j <= k; ++j)
                canvas.drawLine(x(kTableLeft), y(kHeadingLine + 1 + j), x(layout.W), y(kHeadingLine + 1 + j));
            // One more rule than columns, the last at the right edge. They end below row k, so a
            // part-filled page has a shorter frame.
            for (int i = 0; i <= cols; ++i)
                canvas.drawLine(x(layout.X[i]), y(kHeadingLine), x(layout.X[i]), y(kHeadingLine + 1 + k));

            // Asked after the last page too, so a Cancel there still abandons the job before
            // endDoc.
            if (!feedback.pageDone(p, layout.P)) {
                canvas.abortDoc();
                return PrintOutcome::Cancelled;
            }
        }
        canvas.endDoc();
    } catch (...) {
        canvas.abortDoc();
        throw;
    }
    return PrintOutcome::Printed;
}

} // namespace sp

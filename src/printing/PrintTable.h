#pragma once

#include "printing/PrintCanvas.h"
#include "sheet/TextTable.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sp {

// What a print job reports back to the user interface.
class PrintFeedback {
  public:
    virtual ~PrintFeedback() = default;
    // A modal warning box with an OK button.
    virtual void warning(const std::string& message) = 0;
    // The busy cursor on (true) or the normal cursor back (false).
    virtual void setBusy(bool busy) { (void)busy; }
    // The table passed the checks and a job of `pages` pages is about to begin; false stops
    // there, with nothing begun (a check of what would print).
    virtual bool beginJob(int pages)
    {
        (void)pages;
        return true;
    }
    // After each page; false abandons the job (the user's Cancel).
    virtual bool pageDone(int page, int pages)
    {
        (void)page, (void)pages;
        return true;
    }
};

// Turns the text of a data cell in column col, which takes `cells` cells on paper, into
// the printed text.
using ColumnRule = std::function<std::string(int col, const std::string& text, int cells)>;

// The page geometry of a table, all in integers: line pitch H and cell unit U in dots (64
// bits: there is no upper limit on the font size), the cells n[i] and left edges X[i] of the
// columns (X[C] = W, the right edge), the data rows per page L and the page count P (0 when
// L is 0 or less).
struct PrintLayout {
    std::int64_t H = 0;
    std::int64_t U = 0;
    std::vector<int> n;
    std::vector<int> X;
    int W = 0;
    int L = 0;
    int P = 0;
};

PrintLayout computePrintLayout(const TextTable& table, int fontSize, int dpi, int pageHeight);

// Checked: the checks passed and beginJob stopped the job before it began.
enum class PrintOutcome { Printed, Refused, Cancelled, Checked };

extern const char* const kTableTooWideMessage; // UTF-8 sources of the two refusals
extern const char* const kPageTooShortMessage;

// The lead-blank rule: one blank, then the text.
std::string leadBlank(const std::string& text);
// The right-align rule: the last cells - 1 bytes of cells - 1 blanks followed by the text;
// empty for fewer than two cells. A double-byte character cut in two leaves a blank.
std::string rightAlign(const std::string& text, int cells);

// Prints the table as ruled, numbered pages under title at fontSize points: row 0 as the
// heading of every page, the data rows through rule. Refuses (warning box) a table wider than
// the printable area or a page too short for one data row, before any job starts. A Failure
// thrown part way abandons the job and goes on to the caller; the normal cursor is back then.
PrintOutcome PrintTable(PrintCanvas& canvas, PrintFeedback& feedback, const TextTable& table,
                        const std::string& title, const ColumnRule& rule, int fontSize);

} // namespace sp

#pragma once

#include "sheet/SheetState.h"
#include "sheet/TextTable.h"

#include <string>
#include <string_view>

// Cell entry on the score sheet: what Enter does to the state, the cursor table, the cell
// drawing texts and the paste checks. The main window is a thin caller of these.
namespace sp {

struct CellPos {
    int col = 0;
    int row = 0;
    friend bool operator==(const CellPos&, const CellPos&) = default;
};

// Where the cell cursor goes after Enter on the current cell of t. houkou 0: left to right,
// any other value: top to bottom. Wraps to the first free cell (FC, FR).
CellPos nextCellAfterEnter(const TextTable& t, int houkou);

// What Enter needs from the window: the message boxes and the two window-side steps.
class EntryUi {
  public:
    virtual ~EntryUi() = default;
    virtual void sheetChanged() = 0;                       // SheetChanged: Modified, result windows hidden
    virtual void enableMenusAfterEnter() = 0;              // the file, results and print menus
    virtual void information(const std::string& text) = 0; // information box, OK
    virtual bool askYesNo(const std::string& text) = 0;    // warning box, Yes (true) or No
    virtual void error(const std::string& text) = 0;       // error box, OK
};

enum class EnterResult { Moved, Refused };

// Enter on the current cell of the score sheet (GameCount is not 0): SheetChanged, the menus,
// the trimming, the checks of the handicap and game columns, the widening of the affiliation
// and name columns and the cursor movement. A refused entry empties the cell and leaves the
// cursor on it.
EnterResult commitEnter(SheetState& state, EntryUi& ui);

// The text a competitor cell (row 1 or below) is drawn with, and whether it is red: a lead
// blank for affiliation and name, blank-padded right alignment to (width div a) - 1 bytes
// elsewhere, red for game scores above 199. Row 0 is drawn as stored.
struct CellDrawing {
    std::string text;
    bool red = false;
};
CellDrawing sheetCellDrawing(const TextTable& t, int col, int row);

// The last n bytes of n blanks followed by text; empty when n is 0 or less.
std::string rightAligned(std::string_view text, int n);

// Paste into column col of the score sheet. A single line break at the very end of the
// clipboard text is dropped; any other line break is refused (the score file cannot hold
// one), in the handicap and game columns with the integer message. A text that is no integer
// in those columns is refused too. On refusal message holds the information box text.
struct PasteCheck {
    bool accepted = false;
    std::string text;    // what goes into the cell when accepted
    std::string message; // why it was refused
};
PasteCheck checkPaste(std::string clipboard, int col);

// The refusal of a line break outside the number columns.
std::string lineBreakMessage();

// The score file ends at byte 0x1A, so a cell cannot hold it: the rest of the file would be
// lost when it is read.
constexpr char kEndOfFile = '\x1A';
std::string endOfFileMessage();

} // namespace sp

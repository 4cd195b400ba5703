#pragma once

#include "files/Recovery.h"
#include "sheet/SheetState.h"

#include <optional>
#include <string>

// The file commands Read, Overwrite save and Save As over the main window's state. The
// window's part (questions, dialogs, caption, menus, status bar, result windows) goes
// through FileWindow, so the commands run without windows in tests.
namespace sp::files {

class FileWindow {
  public:
    virtual ~FileWindow() = default;
    // The warning "現在の編集内容は破棄されます。" with OK and Cancel; true for OK.
    virtual bool confirmDiscard() = 0;
    // OpenDialog1 and SaveDialog1: the chosen path (UTF-8), nullopt when cancelled.
    virtual std::optional<std::string> chooseFileToRead() = 0;
    virtual std::optional<std::string> chooseFileToSave() = 0;
    // " ストライクパッド - " and the file's name without its folder.
    virtual void setCaptionForFile(const std::string& pathUtf8) = 0;
    // The sheet has no fixed columns any more: mnuFixedCols loses its check mark.
    virtual void endFixedColsView() = 0;
    virtual void hideResultWindows() = 0;
    // The sheet was replaced whole; the grid follows it.
    virtual void sheetReplaced() = 0;
    // "競技者数： n人" for the sheet's competitor rows.
    virtual void showCompetitorCount() = 0;
    // mnuRewrite off; mnuWrite, mnuHyouji, mnuSeiseki, mnuProof, mnuKojinPrint, mnuDantaiPrint on.
    virtual void setMenusAfterRead() = 0;
    // mnuRewrite off.
    virtual void setMenusAfterSave() = 0;
};

// Read: after the discard question and the open dialog, the whole file is read, converted
// when it is UTF-8, and parsed before anything changes, so a file that cannot be read, holds
// a character code page 932 cannot hold, or has fewer than two lines,
// leaves the sheet, GameCount, CurrentFileName, the caption, the menus and Modified as
// they were. Then the sheet is replaced, its headings of columns 1 and 2 rewritten, row 0
// fixed and every column fitted (columns 1 and 2 one character wider).
void readScoreFile(SheetState& state, FileWindow& window);

// The widths Read gives: every column fitted to its widest text, the affiliation and name
// columns one character wider.
void fitColumnsAsRead(TextTable& sheet);

// The sheet of a recovery copy back in the state: its cells byte for byte, row 0 fixed and no
// fixed column, the widths Read gives, the lost session's GameCount and CurrentFileName, and
// Modified, since it was never saved.
void restoreSheet(SheetState& state, recovery::RecoveredSheet copy);

// Overwrite save: writes CurrentFileName anew; nothing when it is empty.
void overwriteSave(SheetState& state, FileWindow& window);

// Save As: writes the file chosen in the save dialog. CurrentFileName and the caption name
// it only once it is written.
void saveAs(SheetState& state, FileWindow& window);

} // namespace sp::files

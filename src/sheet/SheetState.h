#pragma once

#include "settings/Options.h"
#include "sheet/SheetHistory.h"
#include "sheet/TextTable.h"

#include <string>

namespace sp {

// The state the main window owns: the score sheet and what goes with it, the options and
// the activation counters of the result windows. A test builds a fresh one.
struct SheetState {
    TextTable sheet;
    int GameCount = 0;            // game columns; 0 while there is no sheet
    bool Modified = false;        // unsaved changes
    std::string CurrentFileName;  // full path (UTF-8) of the last file read or saved as
    Options options;
    int KojinActivateCount = 0;
    int DantaiActivateCount = 0;
    // Undo and redo of the sheet's changes.
    SheetHistory history;
};

} // namespace sp

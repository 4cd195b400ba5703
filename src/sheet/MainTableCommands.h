#pragma once

class QKeyEvent;

namespace sp {
class TfrmMain;
struct SheetState;
} // namespace sp

// Tables through the clipboard on the score sheet: the main window's context menu item
// "表として貼り付け" and the keys of both table items call these ("表としてコピー" puts the
// whole sheet, headings included, on the clipboard: platform/Clipboard.h).
namespace sp::tableclip {

// "表として貼り付け": the clipboard's table placed at the current cell (sheet/BlockPaste.h).
// A refusal shows one information box and changes nothing; a placed block calls SheetChanged
// once, rewrites the competitor count when rows were added, enables the menus as Enter does
// and selects the block. Nothing happens before a sheet exists.
void pasteTable(TfrmMain& main);

// Whether "表として貼り付け" can be chosen: a sheet exists and the clipboard holds a table.
bool canPasteTable(const SheetState& state);

// The sheet's keys while no cell editor is open: Ctrl+Shift+V (a table as a block, as the item
// it stands for, nothing else), Ctrl+V (a table as a block, any other text as "貼り付け"),
// Ctrl+Shift+C. True when the key was one of them.
bool sheetKey(TfrmMain& main, const QKeyEvent& key);

} // namespace sp::tableclip

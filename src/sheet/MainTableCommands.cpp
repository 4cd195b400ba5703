/*
 * Puts the clipboard's table into the score sheet as a block and routes the sheet's copy and paste
 * keys. sheetKey hands those keys to the main window's menu handlers. pasteTable does the placing:
 * it plans first, stops on a refusal or an empty plan, and changes the sheet inside a single undo
 * step.
 */
#include "sheet/MainTableCommands.h"

#include "app/Main.h"
#include "platform/Clipboard.h"
#include "platform/Dialogs.h"
#include "sheet/BlockPaste.h"
#include "sheet/SheetHistory.h"
#include "sheet/StringGrid.h"
#include "sheet/TextTableModel.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QKeyEvent>

namespace sp::tableclip {

void pasteTable(TfrmMain& main)
{
    SheetState& state = main.state();
    if (state.GameCount == 0)
        return;
    // A table from ownTable comes first and is read as code page 932; without one the plan is made
    // from the clipboard's UTF-8 text.
    const std::optional<std::string> own = clipboard::ownTable();
    const BlockPastePlan plan = own ? planBlockPaste(state.sheet, *own, BlockText::Cp932)
                                    : planBlockPaste(state.sheet, clipboard::textUtf8());
    if (!plan.refusalUtf8.empty()) {
        dialogs::message(&main, dialogs::Kind::Information, QString::fromStdString(plan.refusalUtf8),
                         dialogs::Buttons::Ok);
        return;
    }
    if (plan.rows == 0)
        return;
    // One step of undo, also for the rows it adds at the end.
    BlockPaste pasted;
    main.recordStep("表として貼り付け", StepExtent::cells(plan.col, plan.row, plan.cols, plan.rows),
                    [&] { pasted = placeBlock(state.sheet, plan); });
    if (pasted.rowsAdded > 0)
        main.updateCompetitorCount();
    main.SheetChanged();
    main.enableMenusAfterEnter();

    // The block stays selected, its top left the current cell.
    StringGrid& grid = main.grid();
    const TextTable& t = state.sheet;
    const QModelIndex topLeft = grid.tableModel().indexOfCell(t.currentCol(), t.currentRow());
    // The far corner is counted from the current cell: at column 2, row 5, a block of 3 columns
    // and 4 rows ends at column 4, row 8.
    const QModelIndex bottomRight =
        grid.tableModel().indexOfCell(t.currentCol() + pasted.cols - 1, t.currentRow() + pasted.rows - 1);
    if (topLeft.isValid() && bottomRight.isValid())
        grid.selectionModel()->select(QItemSelection(topLeft, bottomRight),
                                      QItemSelectionModel::ClearAndSelect);
}

bool canPasteTable(const SheetState& state)
{
    return state.GameCount != 0 && clipboard::holdsTable();
}

bool sheetKey(TfrmMain& main, const QKeyEvent& key)
{
    // The keypad flag is dropped because the modifiers are compared exactly below; Ctrl+Alt+V, for
    // example, matches neither combination and is passed on.
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = mods == Qt::ControlModifier;
    const bool ctrlShift = mods == (Qt::ControlModifier | Qt::ShiftModifier);
    if (key.key() == Qt::Key_V && (ctrl || ctrlShift)) {
        if (clipboard::holdsTable())
            main.mnuPasteTableClick();
        else if (ctrl && !clipboard::text().isEmpty() && main.state().GameCount != 0)
            main.mnuPasteCellClick();
        // Reached even when nothing was pasted, so the key still counts as handled.
        return true;
    }
    if (key.key() == Qt::Key_C && ctrlShift) {
        main.mnuCopyTableClick();
        return true;
    }
    return false;
}

} // namespace sp::tableclip

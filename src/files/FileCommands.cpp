#include "files/FileCommands.h"

#include "files/FileIo.h"
#include "files/ScoreFile.h"
#include "files/TextEncoding.h"
#include "platform/Memory.h"
#include "sheet/Cp932.h"
#include "sheet/TableUtils.h"

#include <algorithm>

namespace sp::files {
namespace {

// Replaces the sheet by the lines of a file, as wide as the longest line.
void loadLines(TextTable& sheet, CellLines&& lines)
{
    sheet.beginReset();
    sheet.resetCells(1, 1); // no fixed rows or columns any more; the old cells go at once
    sheet.adoptLines(std::move(lines));
    sheet.endReset();
}

// The same for rows held as texts (a recovery copy).
void loadLines(TextTable& sheet, const std::vector<Row>& rows)
{
    CellLines lines;
    for (const Row& row : rows) {
        lines.beginLine();
        for (const std::string& text : row)
            lines.addCell(text);
    }
    loadLines(sheet, std::move(lines));
}

void writeSheet(const SheetState& state, const std::string& path)
{
    saveFileBytes(path, formatScoreFile(state.sheet));
}

} // namespace

void readScoreFile(SheetState& state, FileWindow& window)
{
    if (state.Modified && !window.confirmDiscard())
        return;
    const std::optional<std::string> path = window.chooseFileToRead();
    if (!path)
        return;

    CellLines lines = parseScoreFile(cp932FileBytes(readFileBytes(*path)));
    {
        // The heading row is fixed below; the table refuses that without a competitor row.
        TextTable probe;
        probe.setRowCount(static_cast<int>(std::min<std::size_t>(lines.lineCount(), 2)));
        probe.setFixedRows(1);
    }

    state.CurrentFileName = *path;
    window.setCaptionForFile(*path);
    TextTable& sheet = state.sheet;
    loadLines(sheet, std::move(lines));
    state.history.clear();
    window.endFixedColsView();
    window.hideResultWindows();
    state.GameCount = sheet.colCount() - 4;
    sheet.setCell(1, 0, sjis(" 所　属"));
    sheet.setCell(2, 0, sjis(" 　氏　名"));
    sheet.setFixedRows(1);
    fitColumnsAsRead(sheet);
    window.sheetReplaced();
    window.showCompetitorCount();
    state.Modified = false;
    window.setMenusAfterRead();
    // The file's bytes, their conversion and the old sheet are freed by now.
    releaseFreedMemory();
}

void fitColumnsAsRead(TextTable& sheet)
{
    const int a = sheet.charWidth();
    FitColWidths(sheet);
    sheet.setColWidth(1, sheet.colWidth(1) + a);
    sheet.setColWidth(2, sheet.colWidth(2) + a);
}

void restoreSheet(SheetState& state, recovery::RecoveredSheet copy)
{
    // Modified first: should anything below fail, the copy is kept for another try.
    state.Modified = true;
    state.GameCount = copy.record.gameCount;
    state.CurrentFileName = std::move(copy.record.fileName);
    TextTable& sheet = state.sheet;
    loadLines(sheet, copy.rows);
    state.history.clear();
    sheet.setFixedRows(1);
    fitColumnsAsRead(sheet);
}

void overwriteSave(SheetState& state, FileWindow& window)
{
    if (state.CurrentFileName.empty())
        return;
    writeSheet(state, state.CurrentFileName);
    state.Modified = false;
    window.setMenusAfterSave();
}

void saveAs(SheetState& state, FileWindow& window)
{
    const std::optional<std::string> path = window.chooseFileToSave();
    if (!path)
        return;
    writeSheet(state, *path);
    state.CurrentFileName = *path;
    window.setCaptionForFile(*path);
    state.Modified = false;
    window.setMenusAfterSave();
}

} // namespace sp::files

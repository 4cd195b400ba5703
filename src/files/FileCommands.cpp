#include "files/FileCommands.h"

#include "files/FileIo.h"
#include "files/ScoreFile.h"
#include "files/TextEncoding.h"
#include "sheet/Cp932.h"
#include "sheet/TableUtils.h"

#include <algorithm>

namespace sp::files {
namespace {

// Replaces the sheet by the lines of a file, as wide as the longest line.
void loadLines(TextTable& sheet, std::vector<Row> lines)
{
    std::size_t cols = 1;
    for (const Row& line : lines)
        cols = std::max(cols, line.size());
    for (Row& line : lines)
        line.resize(cols);
    sheet.beginReset();
    sheet.setSize(1, 1); // no fixed rows or columns any more
    sheet.setSize(static_cast<int>(cols), 1);
    sheet.rows() = std::move(lines);
    sheet.endReset();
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

    std::vector<Row> lines = parseScoreFile(cp932FileBytes(readFileBytes(*path)));
    {
        // The heading row is fixed below; the table refuses that without a competitor row.
        TextTable probe;
        probe.setRowCount(static_cast<int>(std::min<std::size_t>(lines.size(), 2)));
        probe.setFixedRows(1);
    }

    state.CurrentFileName = *path;
    window.setCaptionForFile(*path);
    TextTable& sheet = state.sheet;
    loadLines(sheet, std::move(lines));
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
}

void fitColumnsAsRead(TextTable& sheet)
{
    const int a = sheet.charWidth();
    for (int c = 0; c < sheet.colCount(); ++c)
        FitColWidth(sheet, c);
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
    loadLines(sheet, std::move(copy.rows));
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

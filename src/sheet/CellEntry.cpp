/*
 * Turns an Enter or a paste on the score sheet into a stored text, a cursor move or a refusal.
 * commitEnter writes the trimmed text back first, checks it from column 3 on, and only then widens
 * columns and moves to the cell nextCellAfterEnter picks. Each refusal there empties the cell and
 * returns before the move. checkPaste touches no table and hands back either the text or a
 * message.
 */
#include "sheet/CellEntry.h"

#include "sheet/CellNumber.h"
#include "sheet/Cp932.h"
#include "sheet/TableUtils.h"

#include <cstdint>

namespace sp {

// Wrapping skips the fixed cells: with one fixed column and last column 9, houkou 0 leads from
// column 9 of row 4 to column 1 of row 5.
CellPos nextCellAfterEnter(const TextTable& t, int houkou)
{
    const int col = t.currentCol();
    const int row = t.currentRow();
    const int lastCol = t.colCount() - 1;
    const int lastRow = t.rowCount() - 1;
    const CellPos home{t.fixedCols(), t.fixedRows()};
    if (houkou == 0) {
        if (col < lastCol)
            return {col + 1, row};
        if (row < lastRow)
            return {t.fixedCols(), row + 1};
        return home;
    }
    if (row < lastRow)
        return {col, row + 1};
    if (col < lastCol)
        return {col + 1, t.fixedRows()};
    return home;
}

EnterResult commitEnter(SheetState& state, EntryUi& ui)
{
    TextTable& t = state.sheet;
    // Runs before the checks because the cell is rewritten even when the entry is refused.
    ui.sheetChanged();
    ui.enableMenusAfterEnter();

    const int col = t.currentCol();
    const int row = t.currentRow();
    const std::string text = TrimRightBlanks(t.cell(col, row));
    t.setCell(col, row, text);

    if (col >= 3 && !text.empty()) {
        const auto value = readInt(text);
        if (!value) {
            ui.information(notIntegerMessage(text));
            t.setCell(col, row, std::string());
            return EnterResult::Refused;
        }
        // 64 bits: the game count of a read file may be -1, and INT_MIN % -1 overflows.
        if (col == 3 && state.options.handicap == 0 &&
            static_cast<std::int64_t>(*value) % static_cast<std::int64_t>(state.GameCount) != 0) {
            // With 3 games a handicap of 31 leaves 1 and raises the question, while 30 passes
            // silently. GameCount must not be 0 here.
            if (!ui.askYesNo(sjis("ゲーム数で割り切れませんがよろしいですか？"))) {
                t.setCell(col, row, std::string());
                return EnterResult::Refused;
            }
        }
        if (col >= 4 && *value > 300) {
            ui.error(sjis("異常値を入力しようとしています。"));
            t.setCell(col, row, std::string());
            return EnterResult::Refused;
        }
    }

    if (col == 1 || col == 2) {
        // One of the two blanks is the lead blank sheetCellDrawing puts before the text. The
        // column only ever grows.
        const int wanted = t.textWidth("  " + text);
        if (wanted > t.colWidth(col))
            t.setColWidth(col, wanted);
    }

    const CellPos next = nextCellAfterEnter(t, state.options.Houkou);
    t.setCurrent(next.col, next.row);
    return EnterResult::Moved;
}

std::string rightAligned(std::string_view text, int n)
{
    if (n <= 0)
        return std::string();
    // The n blanks in front keep the start of substr in range. A longer text loses its front:
    // "1234" with n = 3 gives "234".
    std::string padded(static_cast<std::size_t>(n), ' ');
    padded += text;
    return padded.substr(padded.size() - static_cast<std::size_t>(n));
}

CellDrawing sheetCellDrawing(const TextTable& t, int col, int row)
{
    const std::string_view text = t.cell(col, row);
    if (row < 1)
        return {std::string(text), false};
    if (col == 1 || col == 2) {
        std::string shown = " ";
        shown += text;
        return {std::move(shown), false};
    }
    const bool red = col >= 4 && readIntOr(text, 0) > 199;
    // A width of 48 at 8 per character gives 5, so "180" gets two lead blanks. Below two
    // characters of width n is 0 or less and nothing is drawn.
    const int n = t.colWidth(col) / t.charWidth() - 1;
    return {rightAligned(text, n), red};
}

namespace {

bool hasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

} // namespace

PasteCheck checkPaste(std::string clipboard, int col)
{
    // What a spreadsheet adds after one copied cell.
    if (clipboard.ends_with("\r\n"))
        clipboard.resize(clipboard.size() - 2);
    else if (clipboard.ends_with('\n') || clipboard.ends_with('\r'))
        clipboard.pop_back();

    PasteCheck check;
    // This test comes first, so in number columns a line break or an end-of-file byte also gets
    // the integer message.
    if (col >= 3 && !clipboard.empty() && (hasLineBreak(clipboard) || !readInt(clipboard))) {
        check.message = notIntegerMessage(clipboard);
        return check;
    }
    if (hasLineBreak(clipboard)) {
        check.message = lineBreakMessage();
        return check;
    }
    if (clipboard.find(kEndOfFile) != std::string::npos) {
        check.message = endOfFileMessage();
        return check;
    }
    check.accepted = true;
    check.text = std::move(clipboard);
    return check;
}

std::string endOfFileMessage()
{
    return sjis("ファイルの終わりを示す文字 (Ctrl+Z) を含む文字列はセルに貼り付けできません。");
}

std::string lineBreakMessage()
{
    return sjis("改行を含む文字列はセルに貼り付けできません。");
}

} // namespace sp

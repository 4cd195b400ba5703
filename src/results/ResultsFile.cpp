/*
 * Turns a results table into cells for a spreadsheet and into the bytes of a score file. Both
 * kinds of results go through one copying routine and differ in the function that gives a cell's
 * text.
 */
#include "results/ResultsFile.h"

#include "files/ScoreFile.h"
#include "results/DantaiResults.h"
#include "results/KojinResults.h"

namespace sp {
namespace {

// Numbers for a file: no grouping, the decimal point of the file format, whatever the locale.
const NumberSeparators kFileSeparators{"", "."};

// For "  12 " the first non-blank is at 2 and the last at 3, so 3 + 1 - 2 = 2 characters remain:
// "12". Text of blanks alone gives an empty view; tabs and full-width spaces stay.
std::string_view trimmed(std::string_view text)
{
    const std::size_t from = text.find_first_not_of(' ');
    if (from == std::string_view::npos)
        return {};
    return text.substr(from, text.find_last_not_of(' ') + 1 - from);
}

// Row 0 is the heading and is copied from the table directly; cellText is asked for the rows below
// it. The source table is not altered.
template <typename CellText> TextTable resultsCells(const TextTable& table, CellText cellText)
{
    TextTable cells;
    cells.setSize(table.colCount(), table.rowCount());
    for (int row = 0; row < table.rowCount(); ++row)
        for (int col = 0; col < table.colCount(); ++col)
            cells.setCell(col, row,
                          row == 0 ? trimmed(table.cell(col, row))
                                   : trimmed(cellText(table, col, row, kFileSeparators)));
    return cells;
}

} // namespace

TextTable kojinResultsCells(const TextTable& table)
{
    return resultsCells(table, kojinCellText);
}

TextTable dantaiResultsCells(const TextTable& table)
{
    return resultsCells(table, dantaiCellText);
}

std::string kojinResultsFile(const TextTable& table)
{
    return files::formatScoreFile(kojinResultsCells(table));
}

std::string dantaiResultsFile(const TextTable& table)
{
    return files::formatScoreFile(dantaiResultsCells(table));
}

} // namespace sp

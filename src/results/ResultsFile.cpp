#include "results/ResultsFile.h"

#include "files/ScoreFile.h"
#include "results/DantaiResults.h"
#include "results/KojinResults.h"

namespace sp {
namespace {

// Numbers for a file: no grouping, the decimal point of the file format, whatever the locale.
const NumberSeparators kFileSeparators{"", "."};

std::string_view trimmed(std::string_view text)
{
    const std::size_t from = text.find_first_not_of(' ');
    if (from == std::string_view::npos)
        return {};
    return text.substr(from, text.find_last_not_of(' ') + 1 - from);
}

template <typename CellText> std::string resultsFile(const TextTable& table, CellText cellText)
{
    TextTable file;
    file.setSize(table.colCount(), table.rowCount());
    for (int row = 0; row < table.rowCount(); ++row)
        for (int col = 0; col < table.colCount(); ++col)
            file.setCell(col, row,
                         row == 0 ? trimmed(table.cell(col, row))
                                  : trimmed(cellText(table, col, row, kFileSeparators)));
    return files::formatScoreFile(file);
}

} // namespace

std::string kojinResultsFile(const TextTable& table)
{
    return resultsFile(table, kojinCellText);
}

std::string dantaiResultsFile(const TextTable& table)
{
    return resultsFile(table, dantaiCellText);
}

} // namespace sp

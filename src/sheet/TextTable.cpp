#include "sheet/TextTable.h"

#include "sheet/Cp932.h"
#include "sheet/Failure.h"

#include <algorithm>

namespace sp {
namespace {
const std::string kEmpty;
}

TextTable::TextTable() : m_rows(1, Row(1)), m_widths(1, kDefaultColWidth) {}

void TextTable::beginReset()
{
    if (m_resetDepth++ == 0 && m_listener)
        m_listener->tableAboutToReset();
}

void TextTable::endReset()
{
    if (--m_resetDepth == 0 && m_listener)
        m_listener->tableReset();
}

void TextTable::resizeRows(int rows)
{
    rows = std::max(rows, 1);
    m_rows.resize(static_cast<std::size_t>(rows), Row(static_cast<std::size_t>(m_cols)));
    if (m_fixedRows >= rows)
        m_fixedRows = rows - 1;
}

void TextTable::resizeCols(int cols)
{
    cols = std::max(cols, 1);
    if (cols != m_cols) {
        for (Row& r : m_rows)
            r.resize(static_cast<std::size_t>(cols));
        m_cols = cols;
    }
    m_widths.resize(static_cast<std::size_t>(cols), kDefaultColWidth);
    if (m_fixedCols >= cols)
        m_fixedCols = cols - 1;
}

void TextTable::setRowCount(int rows)
{
    if (std::max(rows, 1) == rowCount())
        return;
    beginReset();
    resizeRows(rows);
    clampCurrent();
    endReset();
}

void TextTable::setColCount(int cols)
{
    if (std::max(cols, 1) == m_cols)
        return;
    beginReset();
    resizeCols(cols);
    clampCurrent();
    endReset();
}

void TextTable::setSize(int cols, int rows)
{
    beginReset();
    resizeCols(cols);
    resizeRows(rows);
    clampCurrent();
    endReset();
}

void TextTable::setFixedRows(int count)
{
    if (count >= rowCount())
        throw Failure(sjis("固定行の数は行数より小さくなければなりません"));
    setFixed(std::max(count, 0), m_fixedCols);
}

void TextTable::setFixedCols(int count)
{
    if (count >= m_cols)
        throw Failure(sjis("固定列の数は列数より小さくなければなりません"));
    setFixed(m_fixedRows, std::max(count, 0));
}

void TextTable::setFixed(int rows, int cols)
{
    beginReset();
    m_fixedRows = rows;
    m_fixedCols = cols;
    m_curCol = m_fixedCols;
    m_curRow = m_fixedRows;
    endReset();
    if (m_listener) {
        m_listener->fixedChanged();
        m_listener->currentChanged();
    }
}

const std::string& TextTable::cell(int col, int row) const
{
    if (col < 0 || row < 0 || col >= m_cols || row >= rowCount())
        return kEmpty;
    return m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

void TextTable::setCell(int col, int row, std::string text)
{
    if (col < 0 || row < 0 || col >= m_cols || row >= rowCount())
        return;
    m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = std::move(text);
    if (m_listener && m_resetDepth == 0)
        m_listener->cellChanged(col, row);
}

Row TextTable::rowCopy(int r) const
{
    if (r < 0 || r >= rowCount())
        return Row(static_cast<std::size_t>(m_cols));
    return m_rows[static_cast<std::size_t>(r)];
}

void TextTable::setRow(int r, Row cells)
{
    if (r < 0 || r >= rowCount())
        return;
    cells.resize(static_cast<std::size_t>(m_cols));
    beginReset();
    m_rows[static_cast<std::size_t>(r)] = std::move(cells);
    endReset();
}

Row TextTable::colCopy(int c) const
{
    Row out;
    out.reserve(m_rows.size());
    for (const Row& r : m_rows)
        out.push_back(c >= 0 && c < m_cols ? r[static_cast<std::size_t>(c)] : std::string());
    return out;
}

void TextTable::setCol(int c, const Row& cells)
{
    if (c < 0 || c >= m_cols)
        return;
    beginReset();
    for (std::size_t r = 0; r < m_rows.size(); ++r)
        m_rows[r][static_cast<std::size_t>(c)] = r < cells.size() ? cells[r] : std::string();
    endReset();
}

int TextTable::colWidth(int col) const
{
    if (col < 0 || col >= m_cols)
        return 0;
    return m_widths[static_cast<std::size_t>(col)];
}

void TextTable::setColWidth(int col, int width)
{
    if (col < 0 || col >= m_cols)
        return;
    m_widths[static_cast<std::size_t>(col)] = std::max(width, 0);
    if (m_listener)
        m_listener->columnWidthChanged(col);
}

void TextTable::setCharWidth(int a)
{
    m_charWidth = std::max(a, 1);
}

void TextTable::clampCurrent()
{
    m_curCol = std::clamp(m_curCol, m_fixedCols, m_cols - 1);
    m_curRow = std::clamp(m_curRow, m_fixedRows, rowCount() - 1);
}

void TextTable::setCurrent(int col, int row)
{
    m_curCol = col;
    m_curRow = row;
    clampCurrent();
    if (m_listener)
        m_listener->currentChanged();
}

void TextTable::moveRow(int from, int to)
{
    const int n = rowCount();
    if (from < 0 || to < 0 || from >= n || to >= n || from == to)
        return;
    beginReset();
    auto first = m_rows.begin();
    if (from < to)
        std::rotate(first + from, first + from + 1, first + to + 1);
    else
        std::rotate(first + to, first + from, first + from + 1);
    endReset();
}

} // namespace sp

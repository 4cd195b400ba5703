#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sp {

using Row = std::vector<std::string>;

// Notified after every change of a TextTable, so a view can follow it. The "about" calls
// come before a structural change, the others after.
class TableListener {
public:
    virtual ~TableListener() = default;
    virtual void tableAboutToReset() {}
    virtual void tableReset() {}
    virtual void cellChanged(int col, int row) { (void)col, (void)row; }
    virtual void columnWidthChanged(int col) { (void)col; }
    virtual void fixedChanged() {}
    virtual void currentChanged() {}
};

// The table of text cells behind every grid: R rows by C columns of code page 932 texts,
// addressed (column, row) from 0, FR fixed rows and FC fixed columns, a width per column
// and a current cell. Texts are measured in a fixed-pitch unit a: every byte is a wide.
class TextTable {
public:
    static constexpr int kDefaultColWidth = 85;
    static constexpr int kDefaultCharWidth = 8;

    TextTable();

    int rowCount() const { return static_cast<int>(m_rows.size()); }
    int colCount() const { return m_cols; }
    // Counts below 1 give 1. Cells outside the new bounds are discarded, new cells are empty;
    // the fixed counts drop to one less than the new count where needed.
    void setRowCount(int rows);
    void setColCount(int cols);
    void setSize(int cols, int rows);

    int fixedRows() const { return m_fixedRows; }
    int fixedCols() const { return m_fixedCols; }
    // Throws Failure when the count is not below the row (column) count. Makes the first
    // free cell current.
    void setFixedRows(int count);
    void setFixedCols(int count);

    // Outside the bounds a read gives the empty text and a write does nothing.
    const std::string& cell(int col, int row) const;
    void setCell(int col, int row, std::string text);

    const Row& row(int r) const { return m_rows[static_cast<std::size_t>(r)]; }
    Row rowCopy(int r) const;
    void setRow(int r, Row cells);
    Row colCopy(int c) const;
    void setCol(int c, const Row& cells);

    int colWidth(int col) const;
    void setColWidth(int col, int width);

    int charWidth() const { return m_charWidth; }
    void setCharWidth(int a);
    int textWidth(std::string_view text) const { return m_charWidth * static_cast<int>(text.size()); }

    int currentCol() const { return m_curCol; }
    int currentRow() const { return m_curRow; }
    // Clamped into the non-fixed cells.
    void setCurrent(int col, int row);

    // Bulk row access for the table utilities; call notifyReset() after changing it.
    std::vector<Row>& rows() { return m_rows; }
    const std::vector<Row>& rows() const { return m_rows; }
    void beginReset();
    void endReset();

    // Moves row from to position to (the grid's row dragging).
    void moveRow(int from, int to);

    void setListener(TableListener* listener) { m_listener = listener; }

private:
    void clampCurrent();
    // Sets both fixed counts and makes the first free cell current.
    void setFixed(int rows, int cols);
    void resizeRows(int rows);
    void resizeCols(int cols);

    std::vector<Row> m_rows;
    int m_cols = 1;
    int m_fixedRows = 0;
    int m_fixedCols = 0;
    std::vector<int> m_widths;
    int m_charWidth = kDefaultCharWidth;
    int m_curCol = 0;
    int m_curRow = 0;
    TableListener* m_listener = nullptr;
    int m_resetDepth = 0;
};

} // namespace sp

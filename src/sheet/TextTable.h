#pragma once

#include "sheet/CellStore.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sp {

// A row's texts as values, for copying whole rows in and out.
using Row = std::vector<std::string>;

// The cells of one row of a TextTable, valid until the table next changes.
class RowView {
  public:
    RowView(const CellRef* cells, std::size_t size, const char* bytes)
        : m_cells(cells), m_size(size), m_bytes(bytes)
    {
    }

    std::size_t size() const { return m_size; }
    std::string_view operator[](std::size_t c) const { return m_cells[c].view(m_bytes); }
    // The stored form of cell c, for code that handles short texts in place.
    const CellRef& ref(std::size_t c) const { return m_cells[c]; }

    class iterator {
      public:
        iterator(const RowView* row, std::size_t c) : m_row(row), m_c(c) {}
        std::string_view operator*() const { return (*m_row)[m_c]; }
        iterator& operator++()
        {
            ++m_c;
            return *this;
        }
        bool operator!=(const iterator& o) const { return m_c != o.m_c; }
        bool operator==(const iterator& o) const { return m_c == o.m_c; }

      private:
        const RowView* m_row;
        std::size_t m_c;
    };
    iterator begin() const { return {this, 0}; }
    iterator end() const { return {this, m_size}; }

    Row copy() const;

  private:
    const CellRef* m_cells;
    std::size_t m_size;
    const char* m_bytes;
};

// The cells of a table as one movable whole: the cell index, the row table, the byte store and
// the column count. The undo history keeps the other version of a large change in one.
struct TableCells {
    CellIndex cells;
    StartIndex rowStarts; // empty while packed: row r starts at r * cols
    CellBytes bytes;
    std::size_t deadCells = 0;
    std::size_t deadBytes = 0;
    // Bytes cells read that another cell reads too: the stored sizes of the live cells and
    // deadBytes together, less the store's size. A builder that lets cells share stored bytes
    // counts them here (0: every cell's bytes are its own); two cells then have the same
    // offset and size or bytes apart.
    std::size_t sharedBytes = 0;
    int cols = 1;
    std::size_t packedRows = 0;

    int rowCount() const { return static_cast<int>(rowStarts.empty() ? packedRows : rowStarts.size()); }
    // Bytes held (capacities).
    std::size_t heldBytes() const;
    // For keeping: leaves out the row table when the rows stand in order, and gives back the
    // byte store's unused room.
    void pack();
};

// Notified after every change of a TextTable, so a view can follow it. The "about" calls
// come before a structural change, the others after. Cells and widths set between
// beginReset() and endReset() are told by the reset alone.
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
//
// Storage: one eight-byte CellRef per cell (short texts in place, long ones in one byte
// store), each row a run of C cells (or more, the last ones unused) in the cell index, found
// through a row table. Moving, inserting and deleting rows touches the row table only;
// deleting columns moves cells within each row's run; a changed long text is appended to the
// store. Abandoned cells and bytes are compacted away once they outweigh the live ones.
// A packed table (packCells) has no row table: row r is the run of C cells at r * C, until a
// change of rows or columns lays the row table out again.
// Cells may share stored bytes (a text repeated down a column kept once); a table that has
// such cells never writes a text over stored bytes, and compaction keeps them shared.
class TextTable {
  public:
    static constexpr int kDefaultColWidth = 85;
    static constexpr int kDefaultCharWidth = 8;

    TextTable();

    int rowCount() const { return static_cast<int>(m_rowStarts.empty() ? m_packedRows : m_rowStarts.size()); }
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

    // Outside the bounds a read gives the empty text and a write does nothing. A text read
    // stays valid until the table next changes; it may be written back into the table.
    std::string_view cell(int col, int row) const
    {
        if (col < 0 || row < 0 || col >= m_cols || row >= rowCount())
            return {};
        return at(col, row).view(m_bytes.data());
    }
    void setCell(int col, int row, std::string_view text);

    // Row r (0 <= r < rowCount()), valid until the table next changes.
    RowView row(int r) const
    {
        return {m_cells.data() + rowStart(r), static_cast<std::size_t>(m_cols), m_bytes.data()};
    }
    Row rowCopy(int r) const;
    void setRow(int r, const Row& cells);
    Row colCopy(int c) const;
    void setCol(int c, const Row& cells);
    // Every row's texts as values.
    std::vector<Row> rowsCopy() const;
    // The length in bytes of column c's longest text (0 outside the bounds).
    std::size_t widestText(int c) const;
    // The same for every column, in one pass over the rows.
    std::vector<std::size_t> widestTexts() const;

    int colWidth(int col) const;
    void setColWidth(int col, int width);

    int charWidth() const { return m_charWidth; }
    void setCharWidth(int a);
    int textWidth(std::string_view text) const { return m_charWidth * static_cast<int>(text.size()); }

    int currentCol() const { return m_curCol; }
    int currentRow() const { return m_curRow; }
    // Clamped into the non-fixed cells.
    void setCurrent(int col, int row);

    // Structural changes for the table utilities, without clamping the current cell or
    // telling the listener; call them between beginReset() and endReset().
    void beginReset();
    void endReset();
    // n empty rows before row at (0 <= at <= rowCount()).
    void insertRowsAt(int at, int n);
    // Rows first to last (0 <= first <= last < rowCount(), leaving at least one row).
    void eraseRows(int first, int last);
    // Columns first to last (0 <= first <= last < colCount(), leaving at least one column);
    // the widths stay with their positions and the last ones go.
    void eraseCols(int first, int last);
    // Every cell of row r (column c) empty.
    void clearRow(int r);
    void clearCol(int c);
    // Every cell empty.
    void clearCells();
    // setSize(cols, rows) and clearCells() in one, without copying the old texts.
    void resetCells(int cols, int rows);
    // Rows from, from + 1, ... become the rows order[0], order[1], ... were (a permutation of
    // the rows from on).
    void reorderRows(int from, const std::vector<int>& order);
    // Replaces the cells by lines as wide as the widest (at least one column), padded with
    // empty cells; no line gives one empty row. Nothing else changes but what the new size
    // clamps.
    void adoptLines(CellLines&& lines);

    // Moves row from to position to (the grid's row dragging).
    void moveRow(int from, int to);

    // The cells as they are, copied buffer by buffer (never text by text).
    TableCells copyCells() const;
    // Exchanges the cells with held, every text as it was; the fixed counts and the current
    // cell follow the new size, new columns get the default width.
    void swapCells(TableCells& held);
    // Moves the cells out, leaving the table as large as it was and empty below its first
    // keepRows rows, whose texts stay.
    TableCells takeCellsBelow(int keepRows);
    // Moves the cells out, leaving the table a copy of them (copyCells): the same texts.
    TableCells takeCellsLeavingCopy();
    // Whether every cell of columns col to col + cols - 1 in rows row to row + rows - 1 (within
    // the bounds) is empty.
    bool blockIsEmpty(int col, int row, int cols, int rows) const;

    // Lays the cells out for keeping, in place: the rows in their order one after another in
    // runs of exactly C cells, the index's unused room given back, no row table, and the store
    // without abandoned bytes. Texts, size, widths, fixed counts and the current cell stay;
    // the listener is told of a reset.
    void packCells();
    bool isPacked() const { return m_rowStarts.empty(); }

    // Bytes held for the cells: index, row table and store (capacities).
    std::size_t heldBytes() const;
    // Bytes in the store of long texts, abandoned ones included.
    std::size_t storeBytes() const { return m_bytes.size(); }
    // Whether cells may share stored bytes (see TableCells::sharedBytes).
    bool sharesBytes() const { return m_sharedBytes > 0; }
    // The end of the store's allocation: bytes from a stored text up to it may be read (those
    // past storeBytes() have no meaning).
    const char* storeLimit() const { return m_bytes.data() + m_bytes.capacity(); }

    void setListener(TableListener* listener) { m_listener = listener; }

  private:
    void clampCurrent();
    // Sets both fixed counts and makes the first free cell current.
    void setFixed(int rows, int cols);
    void resizeRows(int rows);
    // Keeps old columns 0 to dropFirst - 1, then those after the dropCount columns there.
    void resizeCols(int cols, int dropFirst, int dropCount);
    void put(CellRef& slot, std::string_view text);
    // Where row r's run starts in the index.
    std::size_t rowStart(int r) const
    {
        const auto u = static_cast<std::size_t>(r);
        return m_rowStarts.empty() ? u * static_cast<std::size_t>(m_cols) : m_rowStarts[u];
    }
    const CellRef& at(int col, int row) const
    {
        return m_cells[rowStart(row) + static_cast<std::size_t>(col)];
    }
    CellRef& at(int col, int row) { return m_cells[rowStart(row) + static_cast<std::size_t>(col)]; }
    // Lays out the row table of a packed table again (changes of rows and columns need it).
    void unpack();
    // Drops the row table of rows laid out one after another in runs of C cells.
    void dropRowTable();
    // Gives back the index's room past its cells: a small index moves to a block of its size,
    // a large one keeps its block and returns the room's pages to the system.
    void giveBackIndexRoom();
    void appendEmptyRows(std::size_t n);
    void abandonCells(std::size_t firstCell, std::size_t count);
    void compactIfWasteful();
    // Rebuilds index and store row by row, without abandoned entries; shared bytes are
    // copied once. A packed table stays packed.
    void compact();
    // Stored bytes of live cells counted once per cell.
    std::size_t liveStoredBytes() const;
    // Rebuilds the index row by row with cols columns: old columns before dropFirst, then
    // those after the dropCount columns there; the store stays.
    void rebuildIndex(int cols, int dropFirst, int dropCount);

    // m_cells[m_rowStarts[r] + c] is cell (c, r); entries no row reaches are dead. Packed, the
    // row table is empty and m_cells[r * m_cols + c] is cell (c, r) of m_packedRows rows.
    CellIndex m_cells;
    StartIndex m_rowStarts;
    std::size_t m_packedRows = 0;
    CellBytes m_bytes;
    std::size_t m_deadCells = 0;
    std::size_t m_deadBytes = 0;
    std::size_t m_sharedBytes = 0; // as TableCells::sharedBytes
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

// beginReset() on construction and endReset() on destruction, also when a step throws.
class TableReset {
  public:
    explicit TableReset(TextTable& table) : m_table(table) { m_table.beginReset(); }
    ~TableReset() { m_table.endReset(); }
    TableReset(const TableReset&) = delete;
    TableReset& operator=(const TableReset&) = delete;

  private:
    TextTable& m_table;
};

} // namespace sp

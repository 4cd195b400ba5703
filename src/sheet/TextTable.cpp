/*
 * Keeps a sheet of texts as one flat index of small cell references plus one byte store for texts
 * too long to sit inside a reference, with a row table saying at which index entry a row begins.
 * Inserting, moving and deleting rows edits the row table, while sorting and packing move the
 * cells themselves; rows that lie one after another need no table at all. Cells and bytes let go
 * of are merely counted, and compaction rebuilds both stores once the counts outweigh what is
 * live. The size setters work between beginReset and endReset and fit the fixed counts before the
 * current cell. Whole sheets come in from CellLines or change places with a held TableCells.
 */
#include "sheet/TextTable.h"

#include "sheet/Cp932.h"
#include "sheet/Failure.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace sp {
namespace {

// Abandoned cells and bytes are left alone below these amounts.
constexpr std::size_t kMinDeadCells = 4096;
constexpr std::size_t kMinDeadBytes = 32768;

// Grows v's capacity by a quarter at a time: the index of a large sheet is large, so
// doubling would leave too much unused.
template <class V> void reserveFor(V& v, std::size_t need)
{
    if (need <= v.capacity())
        return;
    // The larger of the two wins: at capacity 1000 a need of 1001 reserves 1250, while a need of
    // 2000 reserves just 2000.
    v.reserve(std::max(need, v.capacity() + v.capacity() / 4));
}

} // namespace

Row RowView::copy() const
{
    Row out;
    out.reserve(m_size);
    for (std::size_t c = 0; c < m_size; ++c)
        out.emplace_back((*this)[c]);
    return out;
}

// Counts cells, not bytes: the result is the cell count of the longest line, 0 without lines.
// adoptLines takes it as the column count.
std::size_t CellLines::widest() const
{
    std::size_t widest = 0;
    for (std::size_t i = 0; i < m_lineStarts.size(); ++i)
        widest = std::max(widest, lineSize(i));
    return widest;
}

std::vector<Row> CellLines::rowsCopy() const
{
    std::vector<Row> out(m_lineStarts.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i].reserve(lineSize(i));
        for (std::size_t c = 0; c < lineSize(i); ++c)
            out[i].emplace_back(cell(i, c));
    }
    return out;
}

// A new table has one empty cell, one row starting at entry 0 and one width. The resizing methods
// likewise raise a count below 1 to 1, so the clamps to count - 1 stay at 0 or above.
TextTable::TextTable() : m_cells(1, CellRef()), m_rowStarts(1, 0), m_widths(1, kDefaultColWidth) {}

// Resets nest: the depth counts the open ones, and the listener hears of the outermost alone,
// before the first change. A call must be paired with endReset, or the depth stays up and setCell
// and setColWidth go on withholding their notices.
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

// Writes the row table out for a packed table, whose row r starts at r * cols: 3 rows of 4 columns
// give 0, 4, 8. It has to run before code that edits or reads m_rowStarts directly, because an
// empty table there means packed, not that there are no rows. Does nothing when the table is
// already written out.
void TextTable::unpack()
{
    if (!m_rowStarts.empty())
        return;
    const auto cols = static_cast<std::size_t>(m_cols);
    m_rowStarts.resize(m_packedRows); // every entry written below
    for (std::size_t r = 0; r < m_packedRows; ++r)
        m_rowStarts[r] = static_cast<std::uint32_t>(r * cols);
    m_packedRows = 0;
}

// Keeps just the number of rows, so the starts must already be r * cols in row order; another
// order would be lost here. The swap with an empty index frees the memory, which clear() would
// keep.
void TextTable::dropRowTable()
{
    m_packedRows = m_rowStarts.size();
    StartIndex().swap(m_rowStarts);
}

// Adds n rows of empty cells at the end of the index, whatever gaps lie before them. The new
// starts follow the old end: with 12 entries and 4 columns, two more rows start at 12 and 16.
void TextTable::appendEmptyRows(std::size_t n)
{
    unpack();
    const auto cols = static_cast<std::size_t>(m_cols);
    const std::size_t first = m_cells.size();
    // Row starts are 32 bits wide, so the index may not outgrow that range. Dividing the room
    // left, instead of multiplying n by cols, keeps the test itself from overflowing.
    if (n > (0xFFFFFFFFu - first) / cols)
        throw std::bad_alloc();
    reserveFor(m_cells, first + n * cols);
    reserveFor(m_rowStarts, m_rowStarts.size() + n);
    resizeWithEmptyCells(m_cells, first + n * cols);
    for (std::size_t i = 0; i < n; ++i)
        m_rowStarts.push_back(static_cast<std::uint32_t>(first + i * cols));
}

// Only counts the cells and their stored bytes as dead; the entries stay as they are. The caller
// takes the run out of the row table, otherwise cells still in use would count as dead.
void TextTable::abandonCells(std::size_t firstCell, std::size_t count)
{
    m_deadCells += count;
    for (std::size_t i = firstCell; i < firstCell + count; ++i)
        m_deadBytes += m_cells[i].storedSize();
}

// Bytes the cells read, counted once per reader: three cells on one text of 20 bytes have 20 in
// the store and 40 in m_sharedBytes, so 60. The comparison keeps the unsigned difference from
// wrapping below zero.
std::size_t TextTable::liveStoredBytes() const
{
    const std::size_t counted = m_bytes.size() + m_sharedBytes;
    return counted > m_deadBytes ? counted - m_deadBytes : 0;
}

// Called after changes that let go of cells or bytes. Of 10000 cells, 5001 dead ones outnumber the
// 4999 live and trigger compact; 4000 dead of 6000 do not, being under kMinDeadCells. A compaction
// moves cells and texts, so references and views taken before the call must not be used after it.
void TextTable::compactIfWasteful()
{
    // With shared bytes the dead bytes are counted once per cell that let go of them, as the
    // live ones are: compacting once more than half of what the cells read has gone keeps its
    // cost in proportion to the cells changed, though the bytes may still be read by others.
    const std::size_t liveCells = m_cells.size() - m_deadCells;
    if ((m_deadCells > liveCells && m_deadCells >= kMinDeadCells) ||
        (m_deadBytes > liveStoredBytes() && m_deadBytes >= kMinDeadBytes))
        compact();
}

// Builds a new index in row order without gaps and a new store holding just the texts still read,
// then swaps them in and clears the dead counts. It leaves the texts of the cells unchanged, so
// the listener needs no notice.
void TextTable::compact()
{
    const auto rows = static_cast<std::size_t>(rowCount());
    const auto cols = static_cast<std::size_t>(m_cols);
    CellIndex cells(rows * cols); // every entry written below
    CellBytes bytes;
    // With shared bytes the live count goes by reader and can exceed the store itself, hence the
    // smaller of the two.
    bytes.reserve(std::min(m_bytes.size(), liveStoredBytes()));
    if (m_sharedBytes == 0) {
        for (std::size_t r = 0; r < rows; ++r) {
            const CellRef* from = m_cells.data() + rowStart(static_cast<int>(r));
            CellRef* to = cells.data() + r * cols;
            for (std::size_t c = 0; c < cols; ++c)
                to[c] = from[c].isStored() ? bytes.append(from[c].view(m_bytes.data())) : from[c];
        }
    } else {
        // Bytes met again are not copied again. The old store goes: where the copy of the
        // bytes at an offset lies and its size are written over their first eight bytes (a
        // stored text has more than seven), a bit per offset tells which were copied.
        char* const old = m_bytes.mutableData();
        // One bit per byte offset, 64 to a word: offset 130 is bit 2 of word 2. The notes written
        // into the old store rely on texts that share bytes also sharing their start; a note would
        // otherwise overwrite part of another text.
        std::vector<std::uint64_t> copied((m_bytes.size() + 63) / 64, 0);
        std::size_t shared = 0;
        for (std::size_t r = 0; r < rows; ++r) {
            const CellRef* from = m_cells.data() + rowStart(static_cast<int>(r));
            CellRef* to = cells.data() + r * cols;
            for (std::size_t c = 0; c < cols; ++c) {
                const CellRef ref = from[c];
                const std::size_t n = ref.size();
                // Inline cells carry their text along. A stored text this short has no room for
                // the eight-byte note, so it is copied for each cell that reads it.
                if (!ref.isStored() || n <= CellRef::kInlineMax) {
                    to[c] = ref.isStored() ? bytes.append(ref.view(old)) : ref;
                    continue;
                }
                const std::size_t at = ref.offset();
                std::uint64_t& word = copied[at / 64];
                const std::uint64_t bit = std::uint64_t(1) << (at % 64);
                if ((word & bit) == 0) {
                    // The copy has to come before the two memcpy calls below, which overwrite the
                    // first eight bytes of the old text. memcpy is used because the offset need
                    // not be a multiple of 4.
                    to[c] = bytes.append(ref.view(old));
                    const auto copyAt = static_cast<std::uint32_t>(to[c].offset());
                    const auto size = static_cast<std::uint32_t>(n);
                    std::memcpy(old + at, &copyAt, 4);
                    std::memcpy(old + at + 4, &size, 4);
                    word |= bit;
                    continue;
                }
                std::uint32_t copyAt = 0, size = 0;
                std::memcpy(&copyAt, old + at, 4);
                std::memcpy(&size, old + at + 4, 4);
                // A later reader of the same text points at the first copy, and its size is added
                // to the shared count. Three readers of 20 bytes leave one copy and 40 shared.
                if (size == n) {
                    to[c] = CellRef::stored(copyAt, n);
                    shared += n;
                } else {
                    // The same start with another size: the first eight bytes are in the copy.
                    std::string text(bytes.data() + copyAt, 8);
                    // The note now covers the first eight bytes of the old text, so they come from
                    // the copy and the rest from the old store. The note keeps the first size met,
                    // so a further reader of this other size gets its own copy too.
                    text.append(old + at + 8, n - 8);
                    to[c] = bytes.append(text);
                }
            }
        }
        // Counted afresh: once no two cells share bytes it falls to 0, and put may again write in
        // place.
        m_sharedBytes = shared;
    }
    // The rows now stand in order; a packed table stays packed.
    for (std::size_t r = 0; r < m_rowStarts.size(); ++r)
        m_rowStarts[r] = static_cast<std::uint32_t>(r * cols);
    m_cells.swap(cells);
    m_bytes.swap(bytes);
    m_deadCells = 0;
    m_deadBytes = 0;
}

// Lays the index out anew for cols columns, leaving out dropCount columns from dropFirst. Going
// from 5 columns to 3 with dropFirst 1 and dropCount 2, column 0 stays, 1 and 2 go, and 3 and 4
// become 1 and 2. Columns that would land at cols or beyond go as well, and added ones stay empty.
// m_cols must still be the old count here; resizeCols sets it afterwards.
void TextTable::rebuildIndex(int cols, int dropFirst, int dropCount)
{
    unpack();
    const std::size_t rows = m_rowStarts.size();
    const auto newCols = static_cast<std::size_t>(cols);
    if (rows > 0xFFFFFFFFu / newCols)
        throw std::bad_alloc();
    CellIndex cells;
    resizeWithEmptyCells(cells, rows * newCols);
    for (std::size_t r = 0; r < rows; ++r) {
        const CellRef* from = m_cells.data() + m_rowStarts[r];
        CellRef* to = cells.data() + r * newCols;
        for (int c = 0; c < m_cols; ++c) {
            const int kept = c < dropFirst ? c : c - dropCount;
            if ((c >= dropFirst && c < dropFirst + dropCount) || kept >= cols)
                m_deadBytes += from[c].storedSize();
            else
                to[kept] = from[c];
        }
        m_rowStarts[r] = static_cast<std::uint32_t>(r * newCols);
    }
    m_cells.swap(cells);
    // The new index has no gaps, so no dead cells remain. The byte store was not touched, which is
    // why m_deadBytes goes on growing above instead of being cleared.
    m_deadCells = 0;
}

// Works on the rows at the end: new ones are appended empty, surplus ones are abandoned. The fixed
// rows are then cut so that at least one row below them is left. The current cell is left to the
// caller, which runs clampCurrent.
void TextTable::resizeRows(int rows)
{
    rows = std::max(rows, 1);
    unpack();
    const auto n = static_cast<std::size_t>(rows);
    if (n > m_rowStarts.size()) {
        appendEmptyRows(n - m_rowStarts.size());
    } else if (n < m_rowStarts.size()) {
        for (std::size_t r = n; r < m_rowStarts.size(); ++r)
            abandonCells(m_rowStarts[r], static_cast<std::size_t>(m_cols));
        m_rowStarts.resize(n);
        compactIfWasteful();
    }
    if (m_fixedRows >= rows)
        m_fixedRows = rows - 1;
}

void TextTable::resizeCols(int cols, int dropFirst, int dropCount)
{
    cols = std::max(cols, 1);
    if (cols != m_cols || dropCount > 0) {
        rebuildIndex(cols, dropFirst, dropCount);
        // Set after rebuildIndex, which reads the old width, and before compactIfWasteful, because
        // compact takes m_cols as the length of a row.
        m_cols = cols;
        compactIfWasteful();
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
    resizeCols(cols, cols, 0);
    clampCurrent();
    endReset();
}

void TextTable::setSize(int cols, int rows)
{
    beginReset();
    // Fewer rows first, so that a change of columns copies no row that goes.
    if (std::max(rows, 1) < rowCount())
        resizeRows(rows);
    resizeCols(cols, cols, 0);
    // Growth comes after the column change, so the new rows are laid out at the new width. If the
    // rows were already cut above, this changes nothing.
    resizeRows(rows);
    clampCurrent();
    endReset();
}

// The count must leave a row that is not fixed: with 5 rows, 4 is accepted and 5 throws before
// anything changes. A negative count becomes 0.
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

// Moves the current cell to the first cell outside the fixed rows and columns, since it may not
// stand in them. The two notices follow endReset, so the listener hears them with the new counts
// in place.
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

// Stores text in one cell by one of three ways and books what the old text leaves behind. Over a
// stored text of 20 bytes, one of 12 is written in place and 8 bytes go dead; one of 25 is
// appended and all 20 go dead; one short enough to be inline also leaves 20 dead. While bytes are
// shared nothing is written in place, as another cell may read them. It does not compact, so
// callers can fill several cells first.
void TextTable::put(CellRef& slot, std::string_view text)
{
    const std::size_t old = slot.storedSize();
    if (text.size() <= CellRef::kInlineMax) {
        slot = CellRef::inlined(text.data(), text.size());
        m_deadBytes += old;
    } else if (text.size() <= old && m_sharedBytes == 0) {
        // In place, the slot's bytes being its own; the text may be its own or another cell's.
        char* to = m_bytes.mutableData() + slot.offset();
        std::memmove(to, text.data(), text.size());
        slot = CellRef::stored(slot.offset(), text.size());
        m_deadBytes += old - text.size();
    } else {
        // Appending may move the store, which may hold the text.
        const CellRef fresh =
            m_bytes.holds(text.data()) ? m_bytes.append(std::string(text)) : m_bytes.append(text);
        slot = fresh;
        m_deadBytes += old;
    }
}

// Positions outside the table are ignored. Within a reset the single notice is withheld, because
// tableReset covers it at the end.
void TextTable::setCell(int col, int row, std::string_view text)
{
    if (col < 0 || row < 0 || col >= m_cols || row >= rowCount())
        return;
    put(at(col, row), text);
    compactIfWasteful();
    if (m_listener && m_resetDepth == 0)
        m_listener->cellChanged(col, row);
}

// A row outside the table gives a row of m_cols empty texts, so the result has the table's width
// either way.
Row TextTable::rowCopy(int r) const
{
    if (r < 0 || r >= rowCount())
        return Row(static_cast<std::size_t>(m_cols));
    return row(r).copy();
}

// Writes the whole row: columns that cells does not reach become empty, and entries past the last
// column are ignored. Compaction waits until the row is complete, so it runs at most once.
void TextTable::setRow(int r, const Row& cells)
{
    if (r < 0 || r >= rowCount())
        return;
    beginReset();
    for (int c = 0; c < m_cols; ++c)
        put(at(c, r), static_cast<std::size_t>(c) < cells.size()
                          ? std::string_view(cells[static_cast<std::size_t>(c)])
                          : std::string_view());
    compactIfWasteful();
    endReset();
}

Row TextTable::colCopy(int c) const
{
    Row out;
    out.reserve(static_cast<std::size_t>(rowCount()));
    for (int r = 0; r < rowCount(); ++r)
        out.emplace_back(cell(c, r));
    return out;
}

void TextTable::setCol(int c, const Row& cells)
{
    if (c < 0 || c >= m_cols)
        return;
    beginReset();
    for (std::size_t r = 0; r < static_cast<std::size_t>(rowCount()); ++r)
        put(at(c, static_cast<int>(r)), r < cells.size() ? std::string_view(cells[r]) : std::string_view());
    compactIfWasteful();
    endReset();
}

std::vector<Row> TextTable::rowsCopy() const
{
    std::vector<Row> out;
    out.reserve(static_cast<std::size_t>(rowCount()));
    for (int r = 0; r < rowCount(); ++r)
        out.push_back(row(r).copy());
    return out;
}

namespace {

// Where the rows' runs start: through the row table, or packed every stride cells.
struct RowStarts {
    const std::uint32_t* starts; // null when packed
    std::size_t rows;
    std::size_t stride;

    template <class F> void forEach(F f) const
    {
        // The choice between table and stride is made once, outside the loops, which matters
        // because f is tiny and runs for every row.
        if (starts)
            for (std::size_t r = 0; r < rows; ++r)
                f(starts[r]);
        else
            for (std::size_t r = 0, at = 0; r < rows; ++r, at += stride)
                f(at);
    }
};

// The longest text of each of columns first to first + C - 1 (C a constant, so that the
// maxima stay in registers), into widest.
template <std::size_t C>
void widestOfColumns(const CellRef* cells, const RowStarts& rowStarts, std::size_t first, std::size_t* widest)
{
    std::size_t block[C] = {};
    rowStarts.forEach([&](std::size_t start) {
        const CellRef* row = cells + start + first;
        for (std::size_t k = 0; k < C; ++k)
            block[k] = std::max(block[k], row[k].size());
    });
    // Overwrites the entries of these columns instead of merging with them, so a block of columns
    // has to be measured over all rows in one call.
    std::copy_n(block, C, widest + first);
}

// Entry i is the function for i + 1 columns, which is why the caller picks kBlocks[n - 1].
template <std::size_t... C> constexpr auto widestOfColumnsTable(std::index_sequence<C...>)
{
    return std::array{&widestOfColumns<C + 1>...};
}

} // namespace

std::vector<std::size_t> TextTable::widestTexts() const
{
    const auto cols = static_cast<std::size_t>(m_cols);
    std::vector<std::size_t> widest(cols, 0);
    // Columns up to 16 at a time, in one pass over the rows for a sheet of up to 16 columns.
    constexpr auto kBlocks = widestOfColumnsTable(std::make_index_sequence<16>());
    const RowStarts starts{isPacked() ? nullptr : m_rowStarts.data(), static_cast<std::size_t>(rowCount()),
                           cols};
    // With 20 columns the first pass takes 16 through kBlocks[15] and the second takes columns 16
    // to 19 through kBlocks[3].
    for (std::size_t first = 0; first < cols; first += kBlocks.size()) {
        const std::size_t n = std::min(kBlocks.size(), cols - first);
        kBlocks[n - 1](m_cells.data(), starts, first, widest.data());
    }
    return widest;
}

// One column measured as in widestTexts: the result is the size of the longest text, fixed rows
// included, and 0 for a column outside the table.
std::size_t TextTable::widestText(int c) const
{
    if (c < 0 || c >= m_cols)
        return 0;
    std::size_t widest = 0;
    const CellRef* cells = m_cells.data() + c;
    const RowStarts starts{isPacked() ? nullptr : m_rowStarts.data(), static_cast<std::size_t>(rowCount()),
                           static_cast<std::size_t>(m_cols)};
    starts.forEach([&](std::size_t start) { widest = std::max(widest, cells[start].size()); });
    return widest;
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
    if (m_listener && m_resetDepth == 0)
        m_listener->columnWidthChanged(col);
}

void TextTable::setCharWidth(int a)
{
    m_charWidth = std::max(a, 1);
}

// Pulls the current cell into the part that is not fixed: with 10 columns, 2 of them fixed, 0
// becomes 2 and 99 becomes 9. std::clamp needs its lower bound not above the upper, so the fixed
// counts must have been fitted to the size first.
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

// Shifts entries of the row table and leaves the cells where they are. With rows a b c d, moving 1
// to 3 gives a c d b, and moving 3 to 1 gives a d b c. Afterwards the runs no longer lie in row
// order in the index.
void TextTable::moveRow(int from, int to)
{
    const int n = rowCount();
    if (from < 0 || to < 0 || from >= n || to >= n || from == to)
        return;
    beginReset();
    unpack();
    auto first = m_rowStarts.begin();
    if (from < to)
        std::rotate(first + from, first + from + 1, first + to + 1);
    else
        std::rotate(first + to, first + from, first + from + 1);
    endReset();
}

// Appends the rows at the end of the index, then rotates their starts into place: inserting 2 rows
// at 1 into a b c gives a, two empty rows, b c. No existing cell moves. The caller provides at
// within 0 to the row count and n not negative.
void TextTable::insertRowsAt(int at, int n)
{
    unpack();
    const std::size_t before = m_rowStarts.size();
    appendEmptyRows(static_cast<std::size_t>(n));
    std::rotate(m_rowStarts.begin() + at, m_rowStarts.begin() + static_cast<std::ptrdiff_t>(before),
                m_rowStarts.end());
}

// Takes first to last, both included, out of the table. The cells are counted as dead before
// erase, while their starts can still be read. The caller must keep the range inside the table and
// leave a row.
void TextTable::eraseRows(int first, int last)
{
    unpack();
    for (int r = first; r <= last; ++r)
        abandonCells(m_rowStarts[static_cast<std::size_t>(r)], static_cast<std::size_t>(m_cols));
    m_rowStarts.erase(m_rowStarts.begin() + first, m_rowStarts.begin() + last + 1);
    if (m_fixedRows >= rowCount())
        m_fixedRows = rowCount() - 1;
    compactIfWasteful();
}

void TextTable::eraseCols(int first, int last)
{
    // In place: each row's later cells move left within the row's run, whose last cells are
    // abandoned.
    unpack();
    const auto cols = static_cast<std::size_t>(m_cols);
    const auto f = static_cast<std::size_t>(first);
    const auto l = static_cast<std::size_t>(last);
    CellRef* const cells = m_cells.data();
    for (const std::uint32_t start : m_rowStarts) {
        CellRef* row = cells + start;
        for (std::size_t c = f; c <= l; ++c)
            m_deadBytes += row[c].storedSize();
        // Overlapping ranges are fine here because the copy goes forward and to the left. Deleting
        // column 1 of 4 puts columns 2 and 3 at places 1 and 2 and leaves place 3 dead. Runs stay
        // 4 entries apart though m_cols becomes 3, so the starts can no longer be derived from the
        // width and the row table must exist.
        std::copy(row + l + 1, row + cols, row + f);
    }
    m_deadCells += m_rowStarts.size() * (l - f + 1);
    m_cols -= last - first + 1;
    m_widths.resize(static_cast<std::size_t>(m_cols));
    if (m_fixedCols >= m_cols)
        m_fixedCols = m_cols - 1;
    compactIfWasteful();
    clampCurrent();
}

void TextTable::clearRow(int r)
{
    for (int c = 0; c < m_cols; ++c)
        put(at(c, r), {});
    compactIfWasteful();
}

void TextTable::clearCol(int c)
{
    for (int r = 0; r < rowCount(); ++r)
        put(at(c, r), {});
    compactIfWasteful();
}

// Empties the texts but keeps the size, widths and fixed counts. The starts are rewritten since
// rows may have been moved or had gaps; for a packed table that loop has nothing to do and the
// table stays packed.
void TextTable::clearCells()
{
    const auto rows = static_cast<std::size_t>(rowCount());
    const auto cols = static_cast<std::size_t>(m_cols);
    m_cells.clear();
    resizeWithEmptyCells(m_cells, rows * cols);
    for (std::size_t r = 0; r < m_rowStarts.size(); ++r)
        m_rowStarts[r] = static_cast<std::uint32_t>(r * cols);
    m_bytes.clear();
    m_deadCells = 0;
    m_deadBytes = 0;
    m_sharedBytes = 0;
}

void TextTable::resetCells(int cols, int rows)
{
    beginReset();
    m_cells.clear();
    m_rowStarts.clear();
    m_packedRows = 0;
    m_bytes.clear();
    m_deadCells = 0;
    m_deadBytes = 0;
    m_sharedBytes = 0;
    // The width has to be set before appendEmptyRows, which uses it as the row length. The index
    // and row table were cleared first so that the new rows start at entry 0.
    m_cols = std::max(cols, 1);
    appendEmptyRows(static_cast<std::size_t>(std::max(rows, 1)));
    m_widths.resize(static_cast<std::size_t>(m_cols), kDefaultColWidth);
    m_fixedCols = std::min(m_fixedCols, m_cols - 1);
    m_fixedRows = std::min(m_fixedRows, rowCount() - 1);
    clampCurrent();
    endReset();
}

namespace {

// Moves the rows' cells so that position i holds what position source(i) held (positions 0
// to n - 1), each cycle of the permutation through one spare row. rowAt(i) is where position
// i's cells lie.
template <class Source, class RowAt>
void permuteRows(std::size_t n, std::size_t cols, Source source, RowAt rowAt)
{
    const std::size_t rowBytes = cols * sizeof(CellRef);
    constexpr std::size_t kAhead = 12;
    std::vector<char> placed(n, 0);
    std::vector<CellRef> spare(cols);
    for (std::size_t start = 0; start < n; ++start) {
        if (placed[start])
            continue;
        placed[start] = 1;
        std::size_t next = source(start);
        if (next == start)
            continue;
        // ahead runs kAhead rows ahead along the cycle, for the loads.
        std::size_t ahead = next;
        for (std::size_t k = 0; k < kAhead; ++k)
            ahead = source(ahead);
        CellRef* to = rowAt(start);
        std::memcpy(static_cast<void*>(spare.data()), to, rowBytes);
        while (next != start) {
            const char* p = reinterpret_cast<const char*>(rowAt(ahead));
            for (std::size_t b = 0; b < rowBytes; b += 64)
                prefetch(p + b);
            // A row need not begin on a 64-byte boundary, so its last byte can lie in one more
            // cache line than the steps above reach.
            prefetch(p + rowBytes - 1);
            ahead = source(ahead);
            CellRef* const row = rowAt(next);
            std::memcpy(static_cast<void*>(to), row, rowBytes);
            placed[next] = 1;
            to = row;
            next = source(next);
        }
        std::memcpy(static_cast<void*>(to), spare.data(), rowBytes);
    }
}

} // namespace

// order lists row numbers of the table, not offsets from the first sorted row: with from 1, the
// order 3, 1, 2 puts old row 3 at row 1. It has to hold each row from from to from + order.size()
// - 1 once.
void TextTable::reorderRows(int from, const std::vector<int>& order)
{
    // The rows keep their places in the index and the cells move between them: no second
    // index, and passes over the rows (the ranking after a sort reads every row) still run
    // through memory in order. The texts in the store stay where they are.
    const auto cols = static_cast<std::size_t>(m_cols);
    const auto first = static_cast<std::size_t>(from);
    const std::size_t n = order.size();
    CellRef* const cells = m_cells.data();
    const std::uint32_t* const starts = m_rowStarts.data() + first;
    bool inOrder = true; // rows one after another, as a table laid out anew has them
    // For a packed table the loop ends at once with inOrder still true, so the starts are not read
    // and places are computed from the width.
    for (std::size_t i = 0; i < n && inOrder && !isPacked(); ++i)
        inOrder = starts[i] == (first + i) * cols;
    const auto source = [&](std::size_t i) { return static_cast<std::size_t>(order[i]) - first; };
    if (inOrder)
        permuteRows(n, cols, source, [&](std::size_t i) { return cells + (first + i) * cols; });
    else
        permuteRows(n, cols, source, [&](std::size_t i) { return cells + starts[i]; });
}

void TextTable::giveBackIndexRoom()
{
    const std::size_t room = m_cells.capacity() - m_cells.size();
    if (room == 0)
        return;
    // A small index moves to a block of its size; a large one is not copied, so that it is
    // never held twice.
    constexpr std::size_t kCopiedCells = 32768;
    if (m_cells.size() <= kCopiedCells) {
        m_cells.shrink_to_fit();
        return;
    }
#if defined(__linux__)
    // The room's whole pages read as zero bytes from now on; entries past the size are
    // written before they are read, so nothing is lost.
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    // The rounding below needs a power of two. A failed sysconf gives -1, which turns into all one
    // bits and is turned away here as well.
    if (page == 0 || (page & (page - 1)) != 0)
        return;
    const auto first = reinterpret_cast<std::uintptr_t>(m_cells.data() + m_cells.size());
    const auto end = reinterpret_cast<std::uintptr_t>(m_cells.data() + m_cells.capacity());
    // Rounded inward, so that no page holding live cells or memory beyond the block is given back.
    // With pages of 4096 bytes, a room from 10000 to 20000 gives back 12288 to 16384.
    const std::uintptr_t from = (first + page - 1) & ~(page - 1);
    const std::uintptr_t to = end & ~(page - 1);
    if (to > from)
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
#endif
}

// Brings the table to its smallest form: cells in row order without gaps, no row table, spare
// index room returned and dead bytes removed. Cells are moved within the index, so no second one
// is needed except where compact has to run.
void TextTable::packCells()
{
    const TableReset reset(*this);
    const auto cols = static_cast<std::size_t>(m_cols);
    if (!isPacked()) {
        const std::size_t rows = m_rowStarts.size();
        CellRef* const cells = m_cells.data();
        std::uint32_t* const starts = m_rowStarts.data();
        // Each row's run moves down to the k-th place of C cells, k its place among the runs in
        // the index: every run holds at least C cells, so no run is overwritten before it moves.
        const auto moveDown = [&](std::size_t r, std::size_t k) {
            if (starts[r] != k * cols)
                std::memmove(static_cast<void*>(cells + k * cols), cells + starts[r], cols * sizeof(CellRef));
            starts[r] = static_cast<std::uint32_t>(k * cols);
        };
        bool ascending = true;
        for (std::size_t r = 1; r < rows && ascending; ++r)
            ascending = starts[r - 1] < starts[r];
        if (ascending) {
            for (std::size_t r = 0; r < rows; ++r)
                moveDown(r, r);
        } else {
            // Runs out of row order take two steps: close the gaps by place, then permute. Starts
            // 8, 0, 4 with 2 columns give the places 1, 2, 0; after moving down the starts are 4,
            // 0, 2, so row 0 is fetched from place 2, row 1 from 0 and row 2 from 1.
            std::vector<std::uint32_t> byPlace(rows);
            for (std::size_t r = 0; r < rows; ++r)
                byPlace[r] = static_cast<std::uint32_t>(r);
            std::sort(byPlace.begin(), byPlace.end(),
                      [starts](std::uint32_t a, std::uint32_t b) { return starts[a] < starts[b]; });
            for (std::size_t k = 0; k < rows; ++k)
                moveDown(byPlace[k], k);
            std::vector<std::uint32_t>().swap(byPlace);
            // Then into row order, cycle by cycle.
            permuteRows(
                rows, cols, [&](std::size_t i) { return starts[i] / cols; },
                [&](std::size_t i) { return cells + i * cols; });
        }
        // Must precede giveBackIndexRoom, which measures the room from the size.
        m_cells.resize(rows * cols);
        m_deadCells = 0;
        dropRowTable();
    }
    giveBackIndexRoom();

    // Bytes past the last text a cell keeps are cut off without a copy; abandoned bytes
    // elsewhere are compacted away.
    std::size_t end = 0;
    for (const CellRef& c : m_cells)
        if (c.isStored())
            end = std::max(end, c.offset() + c.size());
    if (end < m_bytes.size()) {
        // No cell reads the bytes cut off, so they leave the dead count too. With shared bytes
        // that count goes by reader and can stay above 0, in which case compact below sets it
        // right.
        m_deadBytes -= std::min(m_deadBytes, m_bytes.size() - end);
        m_bytes.setSize(end);
    }
    if (m_deadBytes > 0)
        compact();
    if (m_bytes.size() == 0)
        CellBytes().swap(m_bytes);
    else
        m_bytes.shrinkTo(0);
}

// Takes over the cells and store of lines, whose longest line sets the column count. Without lines
// the table becomes a single empty cell. Widths of columns that remain are kept, and the fixed
// counts and current cell are fitted to the new size.
void TextTable::adoptLines(CellLines&& lines)
{
    const std::size_t cols = std::max<std::size_t>(lines.widest(), 1);
    const std::size_t rows = lines.lineCount();
    if (cols > static_cast<std::size_t>(std::numeric_limits<int>::max()) || rows > 0xFFFFFFFFu / cols)
        throw std::bad_alloc();
    bool even = rows > 0;
    for (std::size_t i = 0; i < rows && even; ++i)
        even = lines.lineSize(i) == cols;
    // When all lines are equally long the index is taken as it stands. Lines of 3, 2 and 3 cells
    // are instead copied into runs of 3 with one empty cell as padding.
    if (even) {
        m_cells = std::move(lines.m_cells);
        m_rowStarts = std::move(lines.m_lineStarts);
    } else {
        // Padded to the widest line; the long texts keep their places in the store.
        CellIndex cells;
        resizeWithEmptyCells(cells, std::max<std::size_t>(rows, 1) * cols);
        StartIndex starts(std::max<std::size_t>(rows, 1));
        for (std::size_t i = 0; i < starts.size(); ++i)
            starts[i] = static_cast<std::uint32_t>(i * cols);
        for (std::size_t i = 0; i < rows; ++i)
            std::copy_n(lines.m_cells.begin() + lines.m_lineStarts[i], lines.lineSize(i),
                        cells.begin() + starts[i]);
        m_cells = std::move(cells);
        m_rowStarts = std::move(starts);
    }
    m_packedRows = 0;
    m_bytes.swap(lines.m_bytes);
    m_deadCells = 0;
    m_deadBytes = 0;
    // Goes with the store: put reads it to know whether a text may be overwritten in place.
    m_sharedBytes = std::exchange(lines.m_sharedBytes, 0);
    m_cols = static_cast<int>(cols);
    m_widths.resize(cols, kDefaultColWidth);
    m_fixedCols = std::min(m_fixedCols, m_cols - 1);
    m_fixedRows = std::min(m_fixedRows, rowCount() - 1);
    clampCurrent();
}

// Goes by capacity, not size, so spare room counts, including index pages that giveBackIndexRoom
// returned without shrinking the block.
std::size_t TextTable::heldBytes() const
{
    return m_cells.capacity() * sizeof(CellRef) + m_rowStarts.capacity() * sizeof(std::uint32_t) +
           m_bytes.capacity();
}

std::size_t TableCells::heldBytes() const
{
    return cells.capacity() * sizeof(CellRef) + rowStarts.capacity() * sizeof(std::uint32_t) +
           bytes.capacity();
}

void TableCells::pack()
{
    const auto c = static_cast<std::uint32_t>(cols);
    std::uint32_t expected = 0;
    // An empty row table means the cells are packed already. Starting at false then keeps
    // packedRows, which would otherwise be overwritten with 0.
    bool ordered = !rowStarts.empty();
    for (std::size_t r = 0; r < rowStarts.size() && ordered; ++r, expected += c)
        ordered = rowStarts[r] == expected;
    if (ordered) {
        packedRows = rowStarts.size();
        StartIndex().swap(rowStarts);
    }
    if (bytes.size() == 0)
        CellBytes().swap(bytes);
    else
        bytes.shrinkTo(0);
}

// Copies index and store unchanged, dead parts included, so the offsets and row starts stay valid
// without being rewritten.
TableCells TextTable::copyCells() const
{
    TableCells out;
    out.cells.resize(m_cells.size()); // every entry written below
    if (!m_cells.empty())
        std::memcpy(static_cast<void*>(out.cells.data()), m_cells.data(), m_cells.size() * sizeof(CellRef));
    out.rowStarts.resize(m_rowStarts.size());
    if (!m_rowStarts.empty())
        std::memcpy(out.rowStarts.data(), m_rowStarts.data(), m_rowStarts.size() * sizeof(std::uint32_t));
    out.bytes = m_bytes;
    out.deadCells = m_deadCells;
    out.deadBytes = m_deadBytes;
    out.sharedBytes = m_sharedBytes;
    out.cols = m_cols;
    out.packedRows = isPacked() ? m_packedRows : 0;
    return out;
}

// Exchanges cells, store and counts with held, so a second call brings the earlier texts back.
// Widths, fixed counts and the current cell are not held: going from 5 columns to 3 and back
// leaves columns 3 and 4 at the default width.
void TextTable::swapCells(TableCells& held)
{
    if (held.rowStarts.empty()) {
        // Done before beginReset and the swaps, so if this allocation fails the table is still as
        // it was.
        held.rowStarts.resize(held.packedRows); // every entry written below
        for (std::size_t r = 0; r < held.packedRows; ++r)
            held.rowStarts[r] = static_cast<std::uint32_t>(r * static_cast<std::size_t>(held.cols));
    }
    // Read before the row tables are swapped, since isPacked would afterwards describe the other
    // one. held may thus come out packed, while the table has its row table written out.
    const std::size_t packedRows = isPacked() ? m_packedRows : 0;
    beginReset();
    m_cells.swap(held.cells);
    m_rowStarts.swap(held.rowStarts);
    m_bytes.swap(held.bytes);
    std::swap(m_deadCells, held.deadCells);
    std::swap(m_deadBytes, held.deadBytes);
    std::swap(m_sharedBytes, held.sharedBytes);
    std::swap(m_cols, held.cols);
    held.packedRows = packedRows;
    m_packedRows = 0;
    m_widths.resize(static_cast<std::size_t>(m_cols), kDefaultColWidth);
    m_fixedCols = std::min(m_fixedCols, m_cols - 1);
    m_fixedRows = std::min(m_fixedRows, rowCount() - 1);
    clampCurrent();
    endReset();
}

// Hands over the complete old cells, the kept rows among them, and leaves a table of the same size
// in which just the first keepRows rows have text. keepRows is brought into 0 to the row count.
TableCells TextTable::takeCellsBelow(int keepRows)
{
    beginReset();
    TableCells out;
    const auto rows = static_cast<std::size_t>(rowCount());
    const auto cols = static_cast<std::size_t>(m_cols);
    out.packedRows = isPacked() ? m_packedRows : 0;
    m_packedRows = 0;
    out.cells.swap(m_cells);
    out.rowStarts.swap(m_rowStarts);
    out.bytes.swap(m_bytes);
    out.deadCells = std::exchange(m_deadCells, 0);
    out.deadBytes = std::exchange(m_deadBytes, 0);
    out.sharedBytes = std::exchange(m_sharedBytes, 0); // the kept rows' texts are copied
    out.cols = m_cols;
    resizeWithEmptyCells(m_cells, rows * cols);
    m_rowStarts.resize(rows); // every entry written below
    for (std::size_t r = 0; r < rows; ++r)
        m_rowStarts[r] = static_cast<std::uint32_t>(r * cols);
    const std::size_t kept = std::min(static_cast<std::size_t>(std::max(keepRows, 0)), rows);
    for (std::size_t r = 0; r < kept; ++r) {
        const CellRef* from = out.cells.data() + (out.rowStarts.empty() ? r * cols : out.rowStarts[r]);
        CellRef* to = m_cells.data() + r * cols;
        // Long texts are copied into the new store because the old one leaves with out; inline
        // cells can be taken as they are.
        for (std::size_t c = 0; c < cols; ++c)
            to[c] = from[c].isStored() ? m_bytes.append(from[c].view(out.bytes.data())) : from[c];
    }
    endReset();
    return out;
}

// The caller receives the original blocks and the table goes on with the copy. The counts and
// width are equal on both sides, so just the three containers are swapped.
TableCells TextTable::takeCellsLeavingCopy()
{
    TableCells out = copyCells();
    // The texts stay as they were, so the listener has nothing to follow.
    m_cells.swap(out.cells);
    m_rowStarts.swap(out.rowStarts);
    m_bytes.swap(out.bytes);
    return out;
}

// The block is cut to the table, fixed cells included: at column -2 with 3 columns, column 0 alone
// is looked at. A block that is empty or lies outside gives true. The sums are made in 64 bits, so
// a huge cols or rows cannot overflow.
bool TextTable::blockIsEmpty(int col, int row, int cols, int rows) const
{
    const int c0 = std::max(col, 0);
    const auto c1 = static_cast<int>(std::min<std::int64_t>(std::int64_t(col) + std::max(cols, 0), m_cols));
    const auto r1 =
        static_cast<int>(std::min<std::int64_t>(std::int64_t(row) + std::max(rows, 0), rowCount()));
    for (int r = std::max(row, 0); r < r1; ++r) {
        const CellRef* cells = m_cells.data() + rowStart(r);
        for (int c = c0; c < c1; ++c)
            if (!cells[c].isEmpty())
                return false;
    }
    return true;
}

} // namespace sp

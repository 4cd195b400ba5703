/*
 * Keeps changes to the score sheet as steps that can be undone and redone. A command's change runs
 * between begin, which saves what it may overwrite, and finish, which pushes the step if something
 * changed. m_steps is one sequence split at m_done: undo applies the step before the split, redo
 * the one after it, both through apply. Text still being typed waits in m_typing and becomes a
 * step before another command, an undo or a redo goes ahead. After a push, undo or redo, trim
 * drops steps to meet the memory budget.
 */
#include "sheet/SheetHistory.h"

#include "sheet/SheetState.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace sp {
namespace {

// Blocks of up to this many cells keep their texts; larger ones the whole sheet's cells.
constexpr std::int64_t kTextBlockCells = 4096;

// Multiplied in 64 bits so that a large extent cannot overflow; a negative side counts as 0. This
// is the size asked for, before clipping, so it includes rows the change has yet to append.
std::int64_t blockCells(const StepExtent& e)
{
    return std::int64_t(std::max(e.cols, 0)) * std::int64_t(std::max(e.rows, 0));
}

// The block of e within a sheet of cols columns and rows rows.
struct Clip {
    // Half-open ranges: col1 and row1 are the first column and row outside the block.
    int col0 = 0, col1 = 0, row0 = 0, row1 = 0;
    std::size_t count() const
    {
        return static_cast<std::size_t>(std::max(col1 - col0, 0)) *
               static_cast<std::size_t>(std::max(row1 - row0, 0));
    }
};

// The same extent gives different blocks before and after a change that grows the sheet: 4 rows
// from row 8 clip to rows 8 and 9 in a sheet of 10 rows, and to rows 8 to 11 once it has 12.
Clip clip(const StepExtent& e, int cols, int rows)
{
    Clip c;
    c.col0 = std::clamp(e.col, 0, cols);
    c.row0 = std::clamp(e.row, 0, rows);
    c.col1 = static_cast<int>(std::clamp<std::int64_t>(std::int64_t(e.col) + e.cols, c.col0, cols));
    c.row1 = static_cast<int>(std::clamp<std::int64_t>(std::int64_t(e.row) + e.rows, c.row0, rows));
    return c;
}

// Texts kept in one allocation: their count, each one's end, then their bytes.
class TextList {
  public:
    TextList() = default;
    // The 32-bit header holds the count in slot 0 and the end of text i in slot i + 1, as offsets
    // from the start of the allocation. For "ab", "" and "c" the header takes 16 bytes, the ends
    // are 18, 18 and 19, and 19 bytes are held.
    explicit TextList(const std::vector<std::string_view>& texts)
    {
        if (texts.empty())
            return;
        std::size_t total = 0;
        for (const std::string_view t : texts)
            total += t.size();
        const std::size_t head = (texts.size() + 1) * sizeof(std::uint32_t);
        if (texts.size() > 0xFFFFFFFFu || total > 0xFFFFFFFFu - head)
            throw std::bad_alloc();
        m_size = head + total;
        m_data.reset(new char[m_size]);
        put(0, static_cast<std::uint32_t>(texts.size()));
        std::size_t at = head;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (!texts[i].empty())
                std::memcpy(m_data.get() + at, texts[i].data(), texts[i].size());
            at += texts[i].size();
            put(i + 1, static_cast<std::uint32_t>(at));
        }
    }

    std::size_t size() const { return m_data ? get(0) : 0; }
    std::string_view operator[](std::size_t i) const
    {
        // Slot 0 is the count and not an offset, so the first text's start is worked out from the
        // header's size.
        const std::size_t from = i == 0 ? (size() + 1) * sizeof(std::uint32_t) : get(i);
        return {m_data.get() + from, get(i + 1) - from};
    }
    std::vector<std::string_view> views(std::size_t first, std::size_t count) const
    {
        std::vector<std::string_view> out;
        out.reserve(count);
        for (std::size_t i = first; i < first + count; ++i)
            out.push_back((*this)[i]);
        return out;
    }
    std::size_t heldBytes() const { return m_size; }

  private:
    std::uint32_t get(std::size_t i) const
    {
        std::uint32_t v;
        std::memcpy(&v, m_data.get() + i * sizeof(v), sizeof(v));
        return v;
    }
    void put(std::size_t i, std::uint32_t v) { std::memcpy(m_data.get() + i * sizeof(v), &v, sizeof(v)); }

    std::unique_ptr<char[]> m_data;
    std::size_t m_size = 0;
};

// The texts of the block, row by row; valid until the table next changes.
std::vector<std::string_view> blockTexts(const TextTable& t, const Clip& c)
{
    std::vector<std::string_view> out;
    out.reserve(c.count());
    for (int r = c.row0; r < c.row1; ++r)
        for (int col = c.col0; col < c.col1; ++col)
            out.push_back(t.cell(col, r));
    return out;
}

// Whether the table holds exactly the texts of cells.
bool sameTexts(const TextTable& t, const TableCells& cells)
{
    if (t.colCount() != cells.cols || t.rowCount() != cells.rowCount())
        return false;
    const auto cols = static_cast<std::size_t>(cells.cols);
    for (int r = 0; r < t.rowCount(); ++r) {
        const auto ur = static_cast<std::size_t>(r);
        // Without rowStarts the rows lie one after another, so with 7 columns row 2 starts at cell
        // 14; otherwise rowStarts gives the position.
        const CellRef* row = cells.cells.data() + (cells.rowStarts.empty() ? ur * cols : cells.rowStarts[ur]);
        for (int c = 0; c < cells.cols; ++c)
            if (t.cell(c, r) != row[c].view(cells.bytes.data()))
                return false;
    }
    return true;
}

// Writes texts first, first + 1, ... of list into the block.
void writeBlock(TextTable& t, const Clip& c, const TextList& list, std::size_t first)
{
    // The index advances for unchanged cells too, keeping it in step with the row by row order in
    // which blockTexts collected the list.
    std::size_t i = first;
    for (int r = c.row0; r < c.row1; ++r)
        for (int col = c.col0; col < c.col1; ++col, ++i)
            if (t.cell(col, r) != list[i])
                t.setCell(col, r, std::string(list[i]));
}

} // namespace

// One step. What it keeps follows its kind:
// - Cells: the texts of the block (within each version's bounds) before and after, and both
//   shapes: rows and columns the change appended at the end go and come back with the shape.
// - Table: the whole other version of the sheet's cells (before while done, after while
//   undone), exchanged with the sheet's own on undo and redo.
// - RowsInserted: where and how many. RowsDeleted: the rows' texts before and how many went.
// - RowMoved: from where to where.
struct SheetHistory::Step {
    enum class Kind : std::uint8_t { Cells, Table, RowsInserted, RowsDeleted, RowMoved };

    Kind kind = Kind::Cells;
    bool noChange = false;  // known before the change: nothing to clear, delete or move
    bool mayBeSame = false; // a Table step of a change that may have changed nothing
    StepExtent extent;
    StepPlace place;
    int rowsBefore = 0, colsBefore = 0, rowsAfter = 0, colsAfter = 0;
    int gameCountBefore = 0, gameCountAfter = 0;
    std::uint32_t beforeCount = 0; // texts[0, beforeCount) before, the rest after
    const std::string* name = nullptr;
    TextList texts;
    std::unique_ptr<TableCells> other;
    std::size_t bytes = 0;

    std::size_t measure() const
    {
        // The allocator's own bytes for each block included.
        constexpr std::size_t kBlock = 16;
        return sizeof(Step) + kBlock + (texts.heldBytes() > 0 ? texts.heldBytes() + kBlock : 0) +
               (other ? sizeof(TableCells) + kBlock + other->heldBytes() : 0);
    }
};

struct SheetHistory::Typing {
    int col = 0;
    int row = 0;
    std::string before;
    std::string name;
};

void SheetHistory::StepDeleter::operator()(Step* step) const
{
    delete step;
}

// Defaulted here because Step and Typing are incomplete in the header, and destroying their
// unique_ptr members needs the full types.
SheetHistory::SheetHistory() = default;
SheetHistory::~SheetHistory() = default;
SheetHistory::SheetHistory(SheetHistory&&) noexcept = default;
SheetHistory& SheetHistory::operator=(SheetHistory&&) noexcept = default;

bool SheetHistory::canUndo() const
{
    return m_done > 0;
}

bool SheetHistory::canRedo() const
{
    return m_done < m_steps.size();
}

std::string_view SheetHistory::undoName() const
{
    return canUndo() ? std::string_view(*m_steps[m_done - 1]->name) : std::string_view();
}

std::string_view SheetHistory::redoName() const
{
    return canRedo() ? std::string_view(*m_steps[m_done]->name) : std::string_view();
}

void SheetHistory::clear()
{
    m_steps.clear();
    m_names.clear();
    m_done = 0;
    m_bytes = 0;
    m_typing.reset();
}

std::size_t SheetHistory::budget(const TextTable& sheet) const
{
    return std::max(m_minimumBudget, 2 * sheet.heldBytes());
}

const std::string* SheetHistory::intern(std::string name)
{
    // Elements of a std::set stay at their address when others are inserted, so steps can hold a
    // plain pointer to their name. Names are dropped in clear, after the steps that point to them.
    return &*m_names.insert(std::move(name)).first;
}

void SheetHistory::typingBegan(SheetState& state, int col, int row, std::string textBefore, std::string name)
{
    typingEnded(state);
    m_typing.reset(new Typing{col, row, std::move(textBefore), std::move(name)});
}

void SheetHistory::typingEnded(SheetState& state)
{
    // Settling alone keeps the typing open with a new starting text; ending it also discards that
    // record.
    settleTyping(state);
    m_typing.reset();
}

// Makes the cell's present text the new starting point, so that text already covered by a step, or
// put there by an undo, is not recorded again as typing.
void SheetHistory::resumeTyping(const SheetState& state)
{
    if (m_typing)
        m_typing->before = state.sheet.cell(m_typing->col, m_typing->row);
}

void SheetHistory::settleTyping(SheetState& state)
{
    if (!m_typing)
        return;
    const Typing* typing = m_typing.get();
    const TextTable& t = state.sheet;
    // Typing that left the text as it was makes no step. If the cell went from "12" to "180", the
    // step holds both texts and resumeTyping then moves the start to "180", so a second call adds
    // nothing.
    if (t.cell(typing->col, typing->row) == typing->before)
        return;
    StepPtr step(new Step);
    step->kind = Step::Kind::Cells;
    step->name = intern(typing->name);
    step->extent = StepExtent::cell(typing->col, typing->row);
    step->place = {typing->col, typing->row};
    step->rowsBefore = step->rowsAfter = t.rowCount();
    step->colsBefore = step->colsAfter = t.colCount();
    step->gameCountBefore = step->gameCountAfter = state.GameCount;
    step->beforeCount = 1;
    step->texts = TextList({typing->before, t.cell(typing->col, typing->row)});
    push(state, std::move(step));
    resumeTyping(state);
}

SheetHistory::StepPtr SheetHistory::begin(SheetState& state, const StepExtent& extent)
{
    // Enter on the cell being typed into takes the pending typing over into its own step. For any
    // other extent or cell the typing is settled first and stays a separate step before this one.
    const bool continuesTyping = extent.kind == StepExtent::Kind::TypedCell && m_typing &&
                                 m_typing->col == extent.col && m_typing->row == extent.row;
    if (!continuesTyping)
        settleTyping(state);
    TextTable& t = state.sheet;
    StepPtr step(new Step);
    Step& s = *step;
    s.extent = extent;
    s.place = {extent.col, extent.row};
    s.rowsBefore = t.rowCount();
    s.colsBefore = t.colCount();
    s.gameCountBefore = state.GameCount;
    switch (extent.kind) {
    case StepExtent::Kind::Cells:
    case StepExtent::Kind::TypedCell:
    case StepExtent::Kind::Cleared: {
        const Clip c = clip(extent, s.colsBefore, s.rowsBefore);
        const bool cleared = extent.kind == StepExtent::Kind::Cleared;
        s.kind = Step::Kind::Cells;
        // Clearing an empty block is marked here, before anything is copied, and finish then
        // discards the step.
        if (cleared && t.blockIsEmpty(extent.col, extent.row, extent.cols, extent.rows)) {
            s.noChange = true;
        } else if (blockCells(extent) <= kTextBlockCells) {
            std::vector<std::string_view> before = blockTexts(t, c);
            if (continuesTyping && !before.empty())
                before.front() = m_typing->before;
            // The sheet already holds the typed text, so the text from before the typing replaces
            // it in the list. The list must be built before m_typing is reset, since that view
            // points into it.
            s.texts = TextList(before);
            s.beforeCount = static_cast<std::uint32_t>(before.size());
            if (continuesTyping)
                m_typing.reset();
        } else if (cleared && c.col0 == 0 && c.col1 == s.colsBefore && c.row1 == s.rowsBefore) {
            // Every row below c.row0 empties: the old cells move out whole.
            s.kind = Step::Kind::Table;
            s.other = std::make_unique<TableCells>(t.takeCellsBelow(c.row0));
        } else {
            // The old cells move out whole; the sheet goes on with a copy of them.
            s.kind = Step::Kind::Table;
            s.other = std::make_unique<TableCells>(t.takeCellsLeavingCopy());
        }
        break;
    }
    case StepExtent::Kind::RowsInserted:
        s.kind = Step::Kind::RowsInserted;
        // An insertion past the end is placed after the last row, and that row is used again by
        // undo and redo.
        s.place.row = std::clamp(extent.row, 0, s.rowsBefore);
        break;
    case StepExtent::Kind::RowsDeleted: {
        s.kind = Step::Kind::RowsDeleted;
        // The rows DelRows takes: in order, within the sheet, never a fixed one.
        int first = std::min(extent.row, extent.row + extent.rows - 1);
        // The two ends may come in either order. Rows 5 to 3 arrive as row 5 with a count of -1,
        // so the other end is 5 - 1 - 1 = 3 and the range becomes 3 to 5.
        int last = std::max(extent.row, extent.row + extent.rows - 1);
        if (first > s.rowsBefore - 1) {
            s.noChange = true;
            // An empty range, so no texts are collected for a deletion that starts below the
            // sheet.
            first = s.rowsBefore;
            last = first - 1;
        } else {
            last = std::min(last, s.rowsBefore - 1);
            first = std::max(first, t.fixedRows());
        }
        if (last < first && !s.noChange) {
            // Only fixed rows asked for: DelRows may still empty the row below them.
            s.kind = Step::Kind::Table;
            s.other = std::make_unique<TableCells>(t.copyCells());
            s.mayBeSame = true;
            break;
        }
        // The corrected range replaces the one asked for, because apply works out the rows to
        // restore or clear from this extent.
        s.extent = StepExtent::rowsDeleted(first, last);
        s.place.row = first;
        const std::vector<std::string_view> before = blockTexts(
            t, clip(StepExtent::cells(0, first, s.colsBefore, last - first + 1), s.colsBefore, s.rowsBefore));
        s.texts = TextList(before);
        s.beforeCount = static_cast<std::uint32_t>(before.size());
        break;
    }
    case StepExtent::Kind::RowMoved:
        s.kind = Step::Kind::RowMoved;
        // Here extent.rows is the target position, not a count. A move onto itself or with either
        // end outside the sheet is no change.
        s.noChange = extent.row == extent.rows || extent.row < 0 || extent.rows < 0 ||
                     extent.row >= s.rowsBefore || extent.rows >= s.rowsBefore;
        break;
    case StepExtent::Kind::Whole:
        s.kind = Step::Kind::Table;
        s.place = {t.currentCol(), t.currentRow()};
        // What the change will touch is unknown, so everything is copied and finish compares the
        // copy with the result.
        s.other = std::make_unique<TableCells>(t.copyCells());
        s.mayBeSame = true;
        break;
    }
    if (s.kind == Step::Kind::RowsInserted || s.kind == Step::Kind::RowsDeleted ||
        s.kind == Step::Kind::RowMoved)
        s.place.col = 0;
    return step;
}

bool SheetHistory::finish(SheetState& state, std::string name, StepPtr step)
{
    const TextTable& t = state.sheet;
    Step& s = *step;
    s.name = intern(std::move(name));
    s.rowsAfter = t.rowCount();
    s.colsAfter = t.colCount();
    s.gameCountAfter = state.GameCount;
    const bool sameShape =
        s.rowsAfter == s.rowsBefore && s.colsAfter == s.colsBefore && s.gameCountAfter == s.gameCountBefore;
    bool changed = !s.noChange;
    // A step marked noChange is sent to the RowMoved case, which leaves changed as it is; the
    // other cases could set it to true again.
    switch (s.noChange ? Step::Kind::RowMoved : s.kind) {
    case Step::Kind::Cells: {
        const std::vector<std::string_view> after = blockTexts(t, clip(s.extent, s.colsAfter, s.rowsAfter));
        std::vector<std::string_view> both = s.texts.views(0, s.beforeCount);
        changed = !sameShape || both != after;
        if (changed) {
            both.insert(both.end(), after.begin(), after.end());
            // The views in both point partly into the old s.texts. The new list copies them before
            // the assignment releases the old allocation.
            s.texts = TextList(both);
        }
        break;
    }
    case Step::Kind::Table:
        // A large block or clear counts as changed without a comparison, since mayBeSame is false
        // for it. The game count is checked separately because sameTexts looks at cells alone.
        changed = !s.mayBeSame || s.gameCountAfter != s.gameCountBefore || !sameTexts(t, *s.other);
        break;
    case Step::Kind::RowsInserted:
        changed = s.rowsAfter > s.rowsBefore;
        break;
    case Step::Kind::RowsDeleted: {
        const std::vector<std::string_view> before = s.texts.views(0, s.beforeCount);
        // Deleting may empty a row without removing it, so an equal row count still counts as a
        // change if one of the rows had text.
        changed =
            s.rowsAfter != s.rowsBefore ||
            std::any_of(before.begin(), before.end(), [](std::string_view text) { return !text.empty(); });
        break;
    } break;
    case Step::Kind::RowMoved:
        break;
    }
    // Dropped without a push, so a command that changed nothing does not itself discard the steps
    // waiting for redo.
    if (!changed) {
        resumeTyping(state);
        return false;
    }
    // Packed only now: texts read before the change may lie in the cells kept.
    if (s.other)
        s.other->pack();
    push(state, std::move(step));
    resumeTyping(state);
    return true;
}

void SheetHistory::push(SheetState& state, StepPtr step)
{
    // The undone steps go first: they describe a sheet that the new change has replaced. Their
    // bytes are subtracted before each is destroyed.
    while (m_steps.size() > m_done) {
        m_bytes -= m_steps.back()->bytes;
        m_steps.pop_back();
    }
    step->bytes = step->measure();
    m_bytes += step->bytes;
    // Taken before the move empties step, so that trim can recognise the new step and spare it.
    const Step* kept = step.get();
    m_steps.push_back(std::move(step));
    ++m_done;
    trim(state.sheet, kept);
}

std::optional<StepPlace> SheetHistory::undo(SheetState& state)
{
    // Pending typing becomes the newest step here, so this undo takes back the typing and not the
    // command before it.
    settleTyping(state);
    if (!canUndo())
        return std::nullopt;
    Step& s = *m_steps[m_done - 1];
    const StepPlace place = apply(state, s, true);
    // m_done moves before trim runs, because trim uses it to tell done steps from undone ones.
    --m_done;
    trim(state.sheet, &s);
    resumeTyping(state);
    return place;
}

std::optional<StepPlace> SheetHistory::redo(SheetState& state)
{
    // If pending typing becomes a step here, push discards the undone steps, and the redo ends
    // with nullopt.
    settleTyping(state);
    if (!canRedo())
        return std::nullopt;
    Step& s = *m_steps[m_done];
    const StepPlace place = apply(state, s, false);
    ++m_done;
    trim(state.sheet, &s);
    resumeTyping(state);
    return place;
}

StepPlace SheetHistory::apply(SheetState& state, Step& s, bool undo)
{
    TextTable& t = state.sheet;
    const int rows = undo ? s.rowsBefore : s.rowsAfter;
    const int cols = undo ? s.colsBefore : s.colsAfter;
    StepPlace place = s.place;
    switch (s.kind) {
    case Step::Kind::Cells:
        // The shape is restored before the texts so that the clipped block fits them. A paste of 2
        // columns and 4 rows at row 8 of 10 rows keeps 4 texts before and 8 after: undo writes
        // from index 0, redo from index 4.
        if (t.rowCount() != rows || t.colCount() != cols)
            t.setSize(cols, rows);
        writeBlock(t, clip(s.extent, cols, rows), s.texts, undo ? 0 : s.beforeCount);
        break;
    case Step::Kind::Table:
        // The exchange is its own inverse, so undo and redo share it; the step now holds the
        // version the sheet just gave up.
        t.swapCells(*s.other);
        s.other->pack();
        break;
    case Step::Kind::RowsInserted: {
        const int at = s.place.row;
        // The number of rows comes from the two heights: growing from 10 to 12 rows at row 4 means
        // undo erases rows 4 and 5.
        const int n = s.rowsAfter - s.rowsBefore;
        t.beginReset();
        if (undo)
            t.eraseRows(at, at + n - 1);
        else
            t.insertRowsAt(at, n);
        t.endReset();
        break;
    }
    case Step::Kind::RowsDeleted: {
        const int first = s.extent.row;
        const int last = first + s.extent.rows - 1;
        const int gone = s.rowsBefore - s.rowsAfter;
        t.beginReset();
        if (undo) {
            if (gone > 0)
                t.insertRowsAt(first, gone);
            writeBlock(t,
                       clip(StepExtent::cells(0, first, s.colsBefore, last - first + 1), s.colsBefore, rows),
                       s.texts, 0);
        } else {
            if (gone > 0)
                t.eraseRows(first, first + gone - 1);
            // Rows that were emptied but not removed are cleared again. With one fixed row,
            // deleting rows 1 to 3 of 4 leaves 2 rows, so gone is 2: redo erases rows 1 and 2,
            // then clears row 1. Undo inserts 2 rows at row 1 and writes all three rows' texts.
            for (int r = first; r <= last - gone; ++r)
                t.clearRow(r);
        }
        t.endReset();
        break;
    }
    case Step::Kind::RowMoved:
        if (undo)
            t.moveRow(s.extent.rows, s.extent.row);
        else
            t.moveRow(s.extent.row, s.extent.rows);
        // The current cell follows the moved row to wherever it now stands.
        place.row = undo ? s.extent.row : s.extent.rows;
        break;
    }
    state.GameCount = undo ? s.gameCountBefore : s.gameCountAfter;
    t.setCurrent(place.col, place.row);
    // The step's size can change, since a Table step now holds other cells. The old size is taken
    // off the total before the new one is added.
    m_bytes -= s.bytes;
    s.bytes = s.measure();
    m_bytes += s.bytes;
    return place;
}

void SheetHistory::trim(const TextTable& sheet, const Step* keep)
{
    const std::size_t limit = budget(sheet);
    // The oldest done steps go first, then the undone steps furthest from the present. Taking from
    // the ends keeps the remaining steps in sequence; a gap in the middle would apply a step to a
    // sheet it was not made from. One step remains even above the limit.
    while (m_bytes > limit && m_steps.size() > 1) {
        if (m_done > 0 && m_steps.front().get() != keep) {
            m_bytes -= m_steps.front()->bytes;
            m_steps.pop_front();
            --m_done;
        } else if (m_steps.size() > m_done && m_steps.back().get() != keep) {
            m_bytes -= m_steps.back()->bytes;
            m_steps.pop_back();
        } else {
            break;
        }
    }
}

} // namespace sp

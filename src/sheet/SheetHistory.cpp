#include "sheet/SheetHistory.h"

#include "sheet/SheetState.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace sp {
namespace {

// Blocks of up to this many cells keep their texts; larger ones the whole sheet's cells.
constexpr std::int64_t kTextBlockCells = 4096;

std::int64_t blockCells(const StepExtent& e)
{
    return std::int64_t(std::max(e.cols, 0)) * std::int64_t(std::max(e.rows, 0));
}

// The block of e within a sheet of cols columns and rows rows.
struct Clip {
    int col0 = 0, col1 = 0, row0 = 0, row1 = 0;
    std::size_t count() const
    {
        return static_cast<std::size_t>(std::max(col1 - col0, 0)) *
               static_cast<std::size_t>(std::max(row1 - row0, 0));
    }
};

Clip clip(const StepExtent& e, int cols, int rows)
{
    Clip c;
    c.col0 = std::clamp(e.col, 0, cols);
    c.row0 = std::clamp(e.row, 0, rows);
    c.col1 = static_cast<int>(std::clamp<std::int64_t>(std::int64_t(e.col) + e.cols, c.col0, cols));
    c.row1 = static_cast<int>(std::clamp<std::int64_t>(std::int64_t(e.row) + e.rows, c.row0, rows));
    return c;
}

std::vector<std::string> blockTexts(const TextTable& t, const Clip& c)
{
    std::vector<std::string> out;
    out.reserve(c.count());
    for (int r = c.row0; r < c.row1; ++r)
        for (int col = c.col0; col < c.col1; ++col)
            out.emplace_back(t.cell(col, r));
    return out;
}

void writeBlock(TextTable& t, const Clip& c, const std::vector<std::string>& texts)
{
    std::size_t i = 0;
    for (int r = c.row0; r < c.row1; ++r)
        for (int col = c.col0; col < c.col1; ++col, ++i)
            if (t.cell(col, r) != texts[i])
                t.setCell(col, r, texts[i]);
}

std::size_t heapOf(const std::string& s)
{
    return s.capacity() > std::string().capacity() ? s.capacity() + 1 : 0;
}

std::size_t heapOf(const std::vector<std::string>& v)
{
    std::size_t n = v.capacity() * sizeof(std::string);
    for (const std::string& s : v)
        n += heapOf(s);
    return n;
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
    enum class Kind { Cells, Table, RowsInserted, RowsDeleted, RowMoved };

    Kind kind = Kind::Cells;
    std::string name;
    StepExtent extent;
    StepPlace place;
    int rowsBefore = 0, colsBefore = 0, rowsAfter = 0, colsAfter = 0;
    int gameCountBefore = 0, gameCountAfter = 0;
    bool noChange = false; // known before the change: nothing to clear, delete or move
    std::vector<std::string> before, after;
    std::unique_ptr<TableCells> other;
    std::size_t bytes = 0;

    std::size_t measure() const
    {
        return sizeof(Step) + heapOf(name) + heapOf(before) + heapOf(after) +
               (other ? sizeof(TableCells) + other->heldBytes() : 0);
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
    return canUndo() ? std::string_view(m_steps[m_done - 1]->name) : std::string_view();
}

std::string_view SheetHistory::redoName() const
{
    return canRedo() ? std::string_view(m_steps[m_done]->name) : std::string_view();
}

void SheetHistory::clear()
{
    m_steps.clear();
    m_done = 0;
    m_bytes = 0;
    m_typing.reset();
}

std::size_t SheetHistory::budget(const TextTable& sheet) const
{
    return std::max(m_minimumBudget, 2 * sheet.heldBytes());
}

void SheetHistory::typingBegan(SheetState& state, int col, int row, std::string textBefore, std::string name)
{
    typingEnded(state);
    m_typing.reset(new Typing{col, row, std::move(textBefore), std::move(name)});
}

void SheetHistory::typingEnded(SheetState& state)
{
    if (!m_typing)
        return;
    const std::unique_ptr<Typing> typing = std::move(m_typing);
    const TextTable& t = state.sheet;
    if (t.cell(typing->col, typing->row) == typing->before)
        return;
    StepPtr step(new Step);
    step->kind = Step::Kind::Cells;
    step->name = typing->name;
    step->extent = StepExtent::cell(typing->col, typing->row);
    step->place = {typing->col, typing->row};
    step->rowsBefore = step->rowsAfter = t.rowCount();
    step->colsBefore = step->colsAfter = t.colCount();
    step->gameCountBefore = step->gameCountAfter = state.GameCount;
    step->before.push_back(typing->before);
    step->after.emplace_back(t.cell(typing->col, typing->row));
    push(state, std::move(step));
}

SheetHistory::StepPtr SheetHistory::begin(SheetState& state, const StepExtent& extent)
{
    const bool continuesTyping = extent.kind == StepExtent::Kind::TypedCell && m_typing &&
                                 m_typing->col == extent.col && m_typing->row == extent.row;
    if (!continuesTyping)
        typingEnded(state);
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
        if (cleared && t.blockIsEmpty(extent.col, extent.row, extent.cols, extent.rows)) {
            s.noChange = true;
        } else if (blockCells(extent) <= kTextBlockCells) {
            s.before = blockTexts(t, c);
            if (continuesTyping) {
                s.before.front() = std::move(m_typing->before);
                m_typing.reset();
            }
        } else if (cleared && c.col0 == 0 && c.col1 == s.colsBefore && c.row1 == s.rowsBefore) {
            // Every row below c.row0 empties: the old cells move out whole.
            s.kind = Step::Kind::Table;
            s.other = std::make_unique<TableCells>(t.takeCellsBelow(c.row0));
        } else {
            s.kind = Step::Kind::Table;
            s.other = std::make_unique<TableCells>(t.copyCells());
        }
        break;
    }
    case StepExtent::Kind::RowsInserted:
        s.kind = Step::Kind::RowsInserted;
        s.place.row = std::clamp(extent.row, 0, s.rowsBefore);
        break;
    case StepExtent::Kind::RowsDeleted: {
        s.kind = Step::Kind::RowsDeleted;
        // The rows DelRows takes: in order, within the sheet, never a fixed one.
        int first = std::min(extent.row, extent.row + extent.rows - 1);
        int last = std::max(extent.row, extent.row + extent.rows - 1);
        if (first > s.rowsBefore - 1) {
            s.noChange = true;
            first = s.rowsBefore;
            last = first - 1;
        } else {
            last = std::min(last, s.rowsBefore - 1);
            first = std::max(first, t.fixedRows());
        }
        s.extent = StepExtent::rowsDeleted(first, last);
        s.place.row = first;
        s.before = blockTexts(
            t, clip(StepExtent::cells(0, first, s.colsBefore, last - first + 1), s.colsBefore, s.rowsBefore));
        break;
    }
    case StepExtent::Kind::RowMoved:
        s.kind = Step::Kind::RowMoved;
        s.noChange = extent.row == extent.rows || extent.row < 0 || extent.rows < 0 ||
                     extent.row >= s.rowsBefore || extent.rows >= s.rowsBefore;
        break;
    case StepExtent::Kind::Whole:
        s.kind = Step::Kind::Table;
        s.place = {t.currentCol(), t.currentRow()};
        s.other = std::make_unique<TableCells>(t.copyCells());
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
    s.name = std::move(name);
    s.rowsAfter = t.rowCount();
    s.colsAfter = t.colCount();
    s.gameCountAfter = state.GameCount;
    const bool sameShape =
        s.rowsAfter == s.rowsBefore && s.colsAfter == s.colsBefore && s.gameCountAfter == s.gameCountBefore;
    bool changed = !s.noChange;
    switch (s.noChange ? Step::Kind::RowMoved : s.kind) {
    case Step::Kind::Cells:
        s.after = blockTexts(t, clip(s.extent, s.colsAfter, s.rowsAfter));
        changed = !sameShape || s.before != s.after;
        break;
    case Step::Kind::Table:
        break;
    case Step::Kind::RowsInserted:
        changed = s.rowsAfter > s.rowsBefore;
        break;
    case Step::Kind::RowsDeleted:
        changed =
            s.rowsAfter != s.rowsBefore || std::any_of(s.before.begin(), s.before.end(),
                                                       [](const std::string& text) { return !text.empty(); });
        break;
    case Step::Kind::RowMoved:
        break;
    }
    if (!changed)
        return false;
    push(state, std::move(step));
    return true;
}

void SheetHistory::push(SheetState& state, StepPtr step)
{
    while (m_steps.size() > m_done) {
        m_bytes -= m_steps.back()->bytes;
        m_steps.pop_back();
    }
    step->bytes = step->measure();
    m_bytes += step->bytes;
    const Step* kept = step.get();
    m_steps.push_back(std::move(step));
    ++m_done;
    trim(state.sheet, kept);
}

std::optional<StepPlace> SheetHistory::undo(SheetState& state)
{
    typingEnded(state);
    if (!canUndo())
        return std::nullopt;
    Step& s = *m_steps[m_done - 1];
    const StepPlace place = apply(state, s, true);
    --m_done;
    trim(state.sheet, &s);
    return place;
}

std::optional<StepPlace> SheetHistory::redo(SheetState& state)
{
    typingEnded(state);
    if (!canRedo())
        return std::nullopt;
    Step& s = *m_steps[m_done];
    const StepPlace place = apply(state, s, false);
    ++m_done;
    trim(state.sheet, &s);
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
        if (t.rowCount() != rows || t.colCount() != cols)
            t.setSize(cols, rows);
        writeBlock(t, clip(s.extent, cols, rows), undo ? s.before : s.after);
        break;
    case Step::Kind::Table:
        t.swapCells(*s.other);
        break;
    case Step::Kind::RowsInserted: {
        const int at = s.place.row;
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
                       s.before);
        } else {
            if (gone > 0)
                t.eraseRows(first, first + gone - 1);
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
        place.row = undo ? s.extent.row : s.extent.rows;
        break;
    }
    state.GameCount = undo ? s.gameCountBefore : s.gameCountAfter;
    t.setCurrent(place.col, place.row);
    m_bytes -= s.bytes;
    s.bytes = s.measure();
    m_bytes += s.bytes;
    return place;
}

void SheetHistory::trim(const TextTable& sheet, const Step* keep)
{
    const std::size_t limit = budget(sheet);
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

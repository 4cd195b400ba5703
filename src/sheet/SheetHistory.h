#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace sp {

struct SheetState;
class TextTable;

// What a command is about to change of the score sheet, so that the history keeps that and no
// more. Positions are the sheet's (column, row) before the change.
struct StepExtent {
    enum class Kind { Cells, TypedCell, Cleared, RowsInserted, RowsDeleted, RowMoved, Whole };

    // The cells of a block, which the change may read and write. The block may run past the
    // last row or column: rows and columns the change appends at the end belong to the step.
    static StepExtent cells(int col, int row, int cols, int rows)
    {
        return {Kind::Cells, col, row, cols, rows};
    }
    static StepExtent cell(int col, int row) { return cells(col, row, 1, 1); }
    // The cell the cell editor typed into, committed by Enter: one step with the typing.
    static StepExtent typedCell(int col, int row) { return {Kind::TypedCell, col, row, 1, 1}; }
    // A block the change empties, and nothing else.
    static StepExtent cleared(int col, int row, int cols, int rows)
    {
        return {Kind::Cleared, col, row, cols, rows};
    }
    // Empty rows the change inserts before row at (InsRows), as many as it inserts.
    static StepExtent rowsInserted(int at) { return {Kind::RowsInserted, 0, at, 0, 0}; }
    // Rows first to last the change deletes (DelRows, which keeps one row below the fixed ones).
    static StepExtent rowsDeleted(int first, int last)
    {
        return {Kind::RowsDeleted, 0, first, 0, last - first + 1};
    }
    // Row from the change moves to position to.
    static StepExtent rowMoved(int from, int to) { return {Kind::RowMoved, 0, from, 0, to}; }
    // Anything, the game count and the sheet's shape included: the whole sheet is kept.
    static StepExtent whole() { return {Kind::Whole, 0, 0, 0, 0}; }

    Kind kind = Kind::Whole;
    int col = 0;
    int row = 0;
    int cols = 0;
    int rows = 0; // for RowMoved the position the row moves to
};

// Where the current cell goes after an undo or a redo: the cell the step changed, or the first
// cell of its row or block (a column 0 stands for the first column that is not fixed).
struct StepPlace {
    int col = 0;
    int row = 0;
};

// The undo history of the score sheet: every change as one step that can be put back and done
// again, byte for byte (cells, rows, row order, the game count and the sheet's shape; column
// widths are no part of a step). A command records its step through record(); a new step
// drops the steps undone before it. The steps are kept within a memory budget, the oldest
// going first; the newest step is always kept, however large.
class SheetHistory {
  public:
    static constexpr std::size_t kMinimumBudget = std::size_t(64) << 20;

    SheetHistory();
    ~SheetHistory();
    SheetHistory(SheetHistory&&) noexcept;
    SheetHistory& operator=(SheetHistory&&) noexcept;

    // Runs change and keeps what it changed within extent as one step called name (the
    // command's caption in code page 932). A change that throws is kept as far as it got and the
    // exception goes on. Returns whether a step was kept: a change that changed nothing is none.
    template <class Change>
    bool record(SheetState& state, std::string name, const StepExtent& extent, Change&& change)
    {
        StepPtr step = begin(state, extent);
        try {
            std::forward<Change>(change)();
        } catch (...) {
            finish(state, std::move(name), std::move(step));
            throw;
        }
        return finish(state, std::move(name), std::move(step));
    }

    bool canUndo() const;
    bool canRedo() const;
    // The names of the steps undo and redo would take; empty when there is none.
    std::string_view undoName() const;
    std::string_view redoName() const;
    // Puts the sheet back as it was before the last step kept / does the step undone last
    // again; gives the step's place, nullopt when there was nothing to do.
    std::optional<StepPlace> undo(SheetState& state);
    std::optional<StepPlace> redo(SheetState& state);
    // A new, empty history (New, Read, a restored recovery copy).
    void clear();

    // The cell editor writes a cell as it is typed, before any command: typingBegan takes the
    // cell's text from before. The typing becomes one step with the Enter that commits it
    // (StepExtent::typedCell), or one of its own, called name, when it ends otherwise
    // (typingEnded, the editor closed). Anything else recorded, undone or redone meanwhile
    // first makes the typing so far a step; what is typed after it is counted from there.
    void typingBegan(SheetState& state, int col, int row, std::string textBefore, std::string name);
    void typingEnded(SheetState& state);
    // Whether typing has begun that is no step yet.
    bool typingPending() const { return m_typing != nullptr; }

    std::size_t undoCount() const { return m_done; }
    std::size_t redoCount() const { return m_steps.size() - m_done; }
    // Bytes the steps hold (a step's own size, its texts and any cells it keeps).
    std::size_t heldBytes() const { return m_bytes; }
    // The budget is this or twice the sheet's own storage, whichever is larger.
    void setMinimumBudget(std::size_t bytes) { m_minimumBudget = bytes; }
    std::size_t budget(const TextTable& sheet) const;

  private:
    struct Step;
    struct StepDeleter {
        void operator()(Step* step) const;
    };
    using StepPtr = std::unique_ptr<Step, StepDeleter>;
    struct Typing;

    // The typing so far as a step of its own; typing goes on from the cell's text.
    void settleTyping(SheetState& state);
    void resumeTyping(const SheetState& state);
    const std::string* intern(std::string name);
    StepPtr begin(SheetState& state, const StepExtent& extent);
    bool finish(SheetState& state, std::string name, StepPtr step);
    void push(SheetState& state, StepPtr step);
    StepPlace apply(SheetState& state, Step& step, bool undo);
    // Drops steps until the history fits the budget, never keep.
    void trim(const TextTable& sheet, const Step* keep);

    std::deque<StepPtr> m_steps; // oldest first; the first m_done can be undone, the rest redone
    std::size_t m_done = 0;
    std::size_t m_bytes = 0;
    std::size_t m_minimumBudget = kMinimumBudget;
    std::unique_ptr<Typing> m_typing;
    // The steps' names, each kept once.
    std::set<std::string, std::less<>> m_names;
};

} // namespace sp

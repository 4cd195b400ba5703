// Undo and redo on the 100,000-competitor sheet: clear all, a column clear and a row deleted
// near the top, each undone and redone; and the history's memory after 1,000 single-cell steps
// and one clear all, beside the sheet's own.
#include "LargeSheet.h"

#include "sheet/EditCommands.h"
#include "sheet/SheetState.h"
#include "sheet/TableUtils.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <malloc.h>
#include <random>

using namespace sp;

namespace {

// The one sheet shared by the benchmarks below, except the memory one. Whoever changes its cells
// has to undo that before returning, or the next benchmark times a different sheet.
SheetState& largeState()
{
    // Built at the first call, which the callers make before their timed loops, so the building is
    // not in their times.
    static SheetState s = [] {
        SheetState state;
        state.sheet = bench::largeSixGameSheet();
        // Keeps the heading row out of the extent that clearAll records.
        state.sheet.setFixedRows(1);
        state.GameCount = 6;
        return state;
    }();
    return s;
}

using Clock = std::chrono::steady_clock;

// Records one step, then times its undo (undo true) or its redo, the other untimed between.
template <class Record> void undoOrRedo(benchmark::State& state, bool undo, Record record)
{
    SheetState& s = largeState();
    // Leaves the step recorded next as the only one, so undo and redo can only mean that step.
    s.history.clear();
    record(s);
    for (auto _ : state) {
        // The step stands applied when an iteration begins, so a redo first needs this undo,
        // outside the clock.
        if (!undo)
            s.history.undo(s);
        const auto start = Clock::now();
        if (undo)
            s.history.undo(s);
        else
            s.history.redo(s);
        // Only this interval counts, as these benchmarks are registered with UseManualTime.
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        // Applies the step again, so that the next iteration has something to undo.
        if (undo)
            s.history.redo(s);
        benchmark::DoNotOptimize(s.sheet.cell(4, 1));
    }
    // The sheet as it was for the next benchmark.
    s.history.undo(s);
    s.history.clear();
}

void clearAll(SheetState& s)
{
    TextTable& t = s.sheet;
    // The extent is first column, first row, columns, rows. With one fixed row of 100,001 it
    // starts at row 1 and covers 100,000 rows.
    s.history.record(s, "clear all",
                     StepExtent::cleared(t.fixedCols(), t.fixedRows(), t.colCount() - t.fixedCols(),
                                         t.rowCount() - t.fixedRows()),
                     [&] { clearAllCells(t); });
}

void clearColumn(SheetState& s)
{
    TextTable& t = s.sheet;
    // clearCurrentCol works on the cursor's column, so the cursor has to be in column 2, the one
    // named in the extent.
    t.setCurrent(2, 1);
    s.history.record(s, "clear column", StepExtent::cleared(2, 1, 1, t.rowCount() - 1),
                     [&] { clearCurrentCol(t); });
}

void deleteNearTheTop(SheetState& s)
{
    TextTable& t = s.sheet;
    // Row 2 is the row the extent names. The 99,998 rows below it each move up by one index, which
    // is what makes a deletion near the top the costly case.
    t.setCurrent(0, 2);
    s.history.record(s, "delete", StepExtent::rowsDeleted(2, 2), [&] { deleteCurrentRow(t); });
}

void BM_UndoClearAll(benchmark::State& state)
{
    undoOrRedo(state, true, clearAll);
}
void BM_RedoClearAll(benchmark::State& state)
{
    undoOrRedo(state, false, clearAll);
}
void BM_UndoClearColumn(benchmark::State& state)
{
    undoOrRedo(state, true, clearColumn);
}
void BM_RedoClearColumn(benchmark::State& state)
{
    undoOrRedo(state, false, clearColumn);
}
void BM_UndoDeleteRowNearTop(benchmark::State& state)
{
    undoOrRedo(state, true, deleteNearTheTop);
}
void BM_RedoDeleteRowNearTop(benchmark::State& state)
{
    undoOrRedo(state, false, deleteNearTheTop);
}

// The commands themselves with their recording, for comparison.
void BM_ClearAllRecorded(benchmark::State& state)
{
    SheetState& s = largeState();
    for (auto _ : state) {
        // Inside the timing: from the second iteration on, this also drops the step undone at the
        // end of the one before.
        s.history.clear();
        clearAll(s);
        state.PauseTiming();
        // Untimed; refills the sheet, so that each iteration clears full cells and the last one
        // leaves them restored.
        s.history.undo(s);
        state.ResumeTiming();
    }
    // The undone step is still held for a redo; this lets it go.
    s.history.clear();
}

void BM_ClearColumnRecorded(benchmark::State& state)
{
    SheetState& s = largeState();
    for (auto _ : state) {
        s.history.clear();
        // The cursor move inside clearColumn is timed here, while BM_ClearColumnPlain makes it
        // with the timing paused.
        clearColumn(s);
        state.PauseTiming();
        s.history.undo(s);
        state.ResumeTiming();
    }
    s.history.clear();
}

// The same commands without a history, as before it.
void BM_ClearAllPlain(benchmark::State& state)
{
    const TextTable& original = largeState().sheet;
    for (auto _ : state) {
        state.PauseTiming();
        // With no history to undo the clear, each iteration works on a new copy and the shared
        // sheet stays as it is.
        TextTable t = original;
        state.ResumeTiming();
        clearAllCells(t);
        benchmark::DoNotOptimize(t.cell(4, 1));
    }
}

void BM_ClearColumnPlain(benchmark::State& state)
{
    const TextTable& original = largeState().sheet;
    for (auto _ : state) {
        state.PauseTiming();
        TextTable t = original;
        t.setCurrent(2, 1);
        state.ResumeTiming();
        clearCurrentCol(t);
        benchmark::DoNotOptimize(t.cell(2, 1));
    }
}

std::size_t heapInUse()
{
    // Counts allocations of the whole process, not of one object, so only the difference between
    // two readings is of use.
    return mallinfo2().uordblks;
}

// 1,000 cells entered at random, then clear all: the history's bytes (its own count and the
// allocator's) beside the sheet's storage before the clear and after it.
void BM_HistoryMemory(benchmark::State& state)
{
    double history = 0, allocated = 0, sheetBefore = 0, sheetAfter = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A state of its own, since the random entries below are never undone.
        SheetState s;
        s.sheet = bench::largeSixGameSheet();
        s.sheet.setFixedRows(1);
        s.GameCount = 6;
        malloc_trim(0);
        const std::size_t heapBefore = heapInUse();
        // Taken with the heap reading, to cancel the sheet's own share of it later.
        const auto sheetInitial = static_cast<double>(s.sheet.heldBytes());
        state.ResumeTiming();
        // A fixed seed, so the same cells get the same texts in every run.
        std::mt19937 rng(5);
        for (int i = 0; i < 1000; ++i) {
            const int col = static_cast<int>(rng() % 10);
            // Rows 1 to 100,000; the heading in row 0 is never hit.
            const int row = 1 + static_cast<int>(rng() % bench::kLargeCompetitors);
            const std::string text =
                col == 1 || col == 2 ? "entered name " + std::to_string(i) : std::to_string(rng() % 301);
            s.sheet.setCurrent(col, row);
            s.history.record(s, "enter", StepExtent::typedCell(col, row),
                             [&] { s.sheet.setCell(col, row, text); });
        }
        // Read before the clear: the full sheet with its entries is what the history is measured
        // against.
        sheetBefore = static_cast<double>(s.sheet.heldBytes());
        clearAll(s);
        state.PauseTiming();
        history = static_cast<double>(s.history.heldBytes());
        // If the heap grew from 30 to 35 MB while the sheet shrank from 20 to 2, the history takes
        // 35 - 30 + 20 - 2 = 23 MB.
        sheetAfter = static_cast<double>(s.sheet.heldBytes());
        // The heap held the sheet before; now it holds the history and the sheet after.
        allocated =
            static_cast<double>(heapInUse()) - static_cast<double>(heapBefore) + sheetInitial - sheetAfter;
        state.ResumeTiming();
    }
    state.counters["history_MB"] = history / 1e6;
    state.counters["history_heap_MB"] = allocated / 1e6;
    state.counters["sheet_MB"] = sheetBefore / 1e6;
    state.counters["sheet_after_MB"] = sheetAfter / 1e6;
    // A ratio: 0.5 means the history holds half as many bytes as the sheet did before the clear.
    state.counters["history_per_sheet"] = history / sheetBefore;
}

} // namespace

// UseManualTime has to stay with undoOrRedo; without it the untimed half of each undo and redo
// pair would be counted too.
BENCHMARK(BM_UndoClearAll)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedoClearAll)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoClearColumn)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedoClearColumn)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoDeleteRowNearTop)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedoDeleteRowNearTop)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearAllRecorded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearColumnRecorded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearAllPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearColumnPlain)->Unit(benchmark::kMillisecond);
// One iteration is enough: the result is the counters, which keep the last iteration's values, and
// each would build the whole sheet again.
BENCHMARK(BM_HistoryMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

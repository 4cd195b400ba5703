// Undo and redo through the real main window on the 100,000-competitor sheet: the command as
// the context menu runs it, with SheetChanged, the status bar and the view following.
#include "LargeSheet.h"
#include "UiFixture.h"

#include "app/Main.h"
#include "sheet/SheetState.h"
#include "sheet/StringGrid.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QCoreApplication>

#include <chrono>
#include <memory>

using namespace sp;

namespace {

std::unique_ptr<uitest::MainWindowFixture>& windowHolder()
{
    static std::unique_ptr<uitest::MainWindowFixture> f;
    return f;
}

uitest::MainWindowFixture& window()
{
    // The window is built on first use and shared by the six benchmarks, since loading the large
    // sheet takes far longer than a single undo.
    std::unique_ptr<uitest::MainWindowFixture>& f = windowHolder();
    if (!f) {
        auto fixture = std::make_unique<uitest::MainWindowFixture>();
        SheetState& s = fixture->state();
        s.sheet = bench::largeSixGameSheet();
        s.sheet.setFixedRows(1);
        s.GameCount = 6;
        // The sheet was assigned directly to the state, past the grid's model, so the view and the
        // status bar have to be told.
        fixture->main().sheetReset();
        fixture->main().updateCompetitorCount();
        fixture->main().resize(800, 600);
        QCoreApplication::processEvents();
        // The holder takes the fixture only once it is complete; an exception on the way leaves
        // the holder empty and the next call starts afresh.
        f = std::move(fixture);
    }
    return *f;
}

using Clock = std::chrono::steady_clock;

// Gives the command once (its answer, if any, queued), then times its undo (undo true) or its
// redo through the main window, the other one untimed between.
void undoOrRedo(benchmark::State& state, const char* command, const QString& answer, bool undo)
{
    uitest::MainWindowFixture& f = window();
    TfrmMain& main = f.main();
    // An empty history makes the canUndo() test below prove that this command recorded a step, not
    // an earlier benchmark.
    f.state().history.clear();
    // The current cell decides what the column and row commands act on: column 2, or row 2, the
    // second row under the fixed heading row.
    f.state().sheet.setCurrent(2, 2);
    // The answer is queued before the trigger because the message box runs inside the command and
    // would otherwise wait for input.
    if (!answer.isEmpty())
        f.modals().answerNextModal(answer);
    if (!f.triggerAction(QString::fromLatin1(command)) || !f.state().history.canUndo()) {
        state.SkipWithError("no step to undo");
        return;
    }
    for (auto _ : state) {
        // Each pass starts and ends with the command done. Timing undo runs undo, redo; timing
        // redo runs undo, redo too, with the clock on the second.
        if (!undo)
            main.mnuUndoClick();
        const auto start = Clock::now();
        if (undo)
            main.mnuUndoClick();
        else
            main.mnuRedoClick();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (undo)
            main.mnuRedoClick();
        QCoreApplication::processEvents();
    }
    // The loop leaves the command done, so one more undo gives the shared sheet back whole to the
    // next benchmark.
    main.mnuUndoClick();
    if (f.state().sheet.rowCount() != bench::kLargeCompetitors + 1 || f.state().sheet.cell(2, 2).empty())
        state.SkipWithError("the sheet did not come back");
    f.state().history.clear();
}

void BM_Window_UndoClearAll(benchmark::State& state)
{
    undoOrRedo(state, "mnuClearAll", QStringLiteral("OK"), true);
}
void BM_Window_RedoClearAll(benchmark::State& state)
{
    undoOrRedo(state, "mnuClearAll", QStringLiteral("OK"), false);
}
void BM_Window_UndoClearColumn(benchmark::State& state)
{
    undoOrRedo(state, "mnuClearCol", QString(), true);
}
void BM_Window_RedoClearColumn(benchmark::State& state)
{
    undoOrRedo(state, "mnuClearCol", QString(), false);
}
void BM_Window_UndoDeleteRowNearTop(benchmark::State& state)
{
    undoOrRedo(state, "mnuDelRow", QString(), true);
}
void BM_Window_RedoDeleteRowNearTop(benchmark::State& state)
{
    undoOrRedo(state, "mnuDelRow", QString(), false);
    // Registered last, so by default it runs after the five others have finished with the shared
    // window.
    windowHolder().reset(); // the windows go before the application
}

} // namespace

// Manual time reports just what SetIterationTime was given, leaving out the counterpart command
// and the event processing.
BENCHMARK(BM_Window_UndoClearAll)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Window_RedoClearAll)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Window_UndoClearColumn)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Window_RedoClearColumn)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Window_UndoDeleteRowNearTop)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Window_RedoDeleteRowNearTop)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

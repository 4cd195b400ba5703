// The standings board on a 100,000-competitor six-game sheet: the refresh's parts (the copy
// of the sheet on the user interface thread, the computation on the worker), the refresh
// after an Enter through the real windows, and typing with the board open, with the longest
// turn of the event loop (target: none above 16 ms).
#include "LargeSheet.h"
#include "TypingTurns.h"
#include "UiFixture.h"

#include "app/Main.h"
#include "board/Board.h"
#include "board/BoardStandings.h"
#include "board/BoardTable.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

using namespace sp;

namespace {

constexpr int kCompetitors = bench::kLargeCompetitors;

const TextTable& sheet()
{
    static const TextTable* t = [] { return new TextTable(bench::largeSixGameSheet()); }();
    return *t;
}

// The user interface thread's part of a refresh: the copy of the sheet.
void BM_SheetCopy(benchmark::State& state)
{
    for (auto _ : state) {
        auto copy = std::make_unique<TextTable>(sheet());
        benchmark::DoNotOptimize(copy.get());
        state.PauseTiming();
        copy.reset(); // freed on the worker in the program
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SheetCopy)->Unit(benchmark::kMillisecond);

// The same into the room of the copy before, as the board takes it.
void BM_SheetCopyIntoRoom(benchmark::State& state)
{
    TextTable room = sheet();
    for (auto _ : state) {
        room = sheet();
        benchmark::DoNotOptimize(room.storeBytes());
    }
}
BENCHMARK(BM_SheetCopyIntoRoom)->Unit(benchmark::kMillisecond);

// The worker's part: both tables computed and activated, the moves against the refresh
// before, the column widths.
void BM_RefreshOnWorker(benchmark::State& state)
{
    board::RefreshInput first;
    first.sheet = sheet();
    first.gameCount = 6;
    board::RankMemory kojin = board::refresh(std::move(first)).kojinRanks;
    for (auto _ : state) {
        state.PauseTiming();
        board::RefreshInput in;
        in.sheet = sheet();
        in.gameCount = 6;
        in.markMs = 8000;
        in.kojinRanks = std::move(kojin);
        state.ResumeTiming();
        board::Refresh r = board::refresh(std::move(in));
        state.PauseTiming();
        kojin = std::move(r.kojinRanks);
        {
            const board::Refresh gone = std::move(r);
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RefreshOnWorker)->Unit(benchmark::kMillisecond);

// The real main window with the large sheet and the board open (not full screen, 1920x1080).
struct BoardWindows {
    uitest::MainWindowFixture f;
    TfrmBoard* board = nullptr;

    bool open()
    {
        if (!f.newSheet(6))
            return false;
        TextTable& t = f.state().sheet;
        t.beginReset();
        const TextTable& source = sheet();
        t.setSize(source.colCount(), source.rowCount());
        for (int r = 0; r < source.rowCount(); ++r)
            t.setRow(r, source.rowCopy(r));
        t.setFixedRows(1);
        t.endReset();
        f.main().updateCompetitorCount();
        f.main().resize(900, 600);
        f.enterCell(4, 1, QStringLiteral("200")); // the menus as after an Enter
        if (!f.triggerAction(QStringLiteral("mnuBoard")))
            return false;
        board = f.main().frmBoard();
        board->showNormal();
        board->resize(1920, 1080);
        return settled(1);
    }
    bool settled(int count)
    {
        return QTest::qWaitFor([&] { return board->refreshCount() >= count && !board->isRefreshing(); },
                               20000);
    }
    ~BoardWindows()
    {
        f.main().hide();
        QApplication::processEvents();
    }
};

// An Enter that moves a competitor from near the end to the top, to the board showing it:
// the time from the end of the debounce (kDebounceMs after the Enter) to the new standings
// shown; ui_start_ms and ui_hand_over_ms the longest the user interface thread spent on a
// refresh's two steps.
void BM_BoardRefreshAfterEnter(benchmark::State& state)
{
    BoardWindows w;
    if (!w.open()) {
        state.SkipWithError("no board");
        return;
    }
    const int row = kCompetitors - 10;
    int scores = 0;
    double refreshMs = 0;
    w.board->resetStepTimes();
    for (auto _ : state) {
        const int count = w.board->refreshCount() + 1;
        w.f.enterCell(4, row, QString::number(scores++ % 2 == 0 ? 300 : 100));
        QElapsedTimer sinceEnter;
        sinceEnter.start();
        if (!w.settled(count)) {
            state.SkipWithError("no refresh");
            return;
        }
        const double ms = static_cast<double>(sinceEnter.nsecsElapsed()) / 1e6 - TfrmBoard::kDebounceMs;
        state.SetIterationTime(ms / 1000.0);
        refreshMs = std::max(refreshMs, ms);
    }
    state.counters["refresh_ms_max"] = refreshMs;
    state.counters["ui_start_ms"] = static_cast<double>(w.board->longestStartUs()) / 1000.0;
    state.counters["ui_hand_over_ms"] = static_cast<double>(w.board->longestHandOverUs()) / 1000.0;
}
BENCHMARK(BM_BoardRefreshAfterEnter)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

// Drawing the whole board at 1920x1080 with a page of the large standings, as after a refresh.
void BM_BoardPaint(benchmark::State& state)
{
    BoardWindows w;
    if (!w.open()) {
        state.SkipWithError("no board");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(w.board->grab());
    state.counters["rows_per_page"] = w.board->kojinTable()->rowsPerPage();
}
BENCHMARK(BM_BoardPaint)->Unit(benchmark::kMillisecond);

// Typing into the main window, a key every 40 ms for 8 s, an Enter now and then, with the
// board open and following (range(0) 1) or closed (0, for comparison). The longest single
// turn of the event loop is the longest pause the operator could feel.
void BM_TypingWithBoardOpen(benchmark::State& state)
{
    const bool open = state.range(0) != 0;
    BoardWindows w;
    if (!w.open()) {
        state.SkipWithError("no board");
        return;
    }
    if (!open)
        w.board->close();
    w.f.main().activateWindow();
    QApplication::processEvents();
    const int refreshesBefore = w.board->refreshCount();
    w.board->resetStepTimes(); // the first showing's are not typing's

    // The board refreshes at the latest kLongestWaitMs after a change while typing goes on.
    bench::TypingTurns turns;
    for (auto _ : state) {
        QElapsedTimer run;
        bench::typeNearTheEnd(w.f, kCompetitors, run, turns);
    }
    state.counters["refreshes"] = w.board->refreshCount() - refreshesBefore;
    turns.addToCounters(state);
    state.counters["ui_start_ms"] = static_cast<double>(w.board->longestStartUs()) / 1000.0;
    state.counters["ui_hand_over_ms"] = static_cast<double>(w.board->longestHandOverUs()) / 1000.0;
}
BENCHMARK(BM_TypingWithBoardOpen)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

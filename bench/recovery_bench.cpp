// The recovery copy of a 100,000-competitor six-game sheet: its parts one by one (the cells
// formatted on the user interface thread, the side record added and the copy written
// atomically on the worker), and typing on the real main window while copies are written, with the longest
// pause of the user interface thread (target: none above 16 ms).
#include "LargeSheet.h"
#include "TypingTurns.h"
#include "UiFixture.h"

#include "app/Main.h"
#include "files/FileIo.h"
#include "files/Recovery.h"
#include "files/RecoveryKeeper.h"
#include "sheet/StringGrid.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

using namespace sp;

namespace {

constexpr int kCompetitors = bench::kLargeCompetitors;

const TextTable& sheet()
{
    static const TextTable* t = [] { return new TextTable(bench::largeSixGameSheet()); }();
    return *t;
}

recovery::CopyRecord record()
{
    return {"/home/club/taikai.csv", 6, 10, kCompetitors + 1, 1766214000};
}

// The user interface thread's part: the sheet formatted into the copy's bytes, as the
// keeper takes it (into new room every time: the worker frees the bytes once written).
void BM_SnapshotFirst(benchmark::State& state)
{
    std::size_t size = 0;
    for (auto _ : state) {
        recovery::SheetSnapshot s;
        s.start(sheet());
        s.copySome(sheet(), std::chrono::hours(1));
        size = s.bytes().size();
        state.PauseTiming();
        s.release(); // its teardown is not timed
        state.ResumeTiming();
    }
    state.counters["snapshot_MB"] = static_cast<double>(size) / (1024.0 * 1024.0);
}
BENCHMARK(BM_SnapshotFirst)->Unit(benchmark::kMillisecond);

// The same in the slices the keeper takes between events; slices counts them.
void BM_SnapshotInSlices(benchmark::State& state)
{
    int slices = 0;
    for (auto _ : state) {
        recovery::SheetSnapshot s;
        s.start(sheet());
        slices = 1;
        while (!s.copySome(sheet(), files::RecoveryKeeper::kSliceBudget))
            ++slices;
        state.PauseTiming();
        s.release();
        state.ResumeTiming();
    }
    state.counters["slices"] = slices;
}
BENCHMARK(BM_SnapshotInSlices)->Unit(benchmark::kMillisecond);

std::string sheetBytes()
{
    recovery::SheetSnapshot s;
    s.start(sheet());
    s.copySome(sheet(), std::chrono::hours(1));
    return s.take();
}

// The worker's part: the side record added, written (temporary file, fsync, rename).
void BM_EncodeAndWrite(benchmark::State& state)
{
    const std::string formatted = sheetBytes();
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("sheet-bench.csv")).toStdString();
    std::size_t size = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string taken; // what the snapshot hands over, with its room
        taken.reserve(formatted.capacity());
        taken = formatted;
        state.ResumeTiming();
        const std::string bytes = recovery::completeCopy(std::move(taken), record());
        files::saveFileBytes(path, bytes);
        size = bytes.size();
    }
    state.counters["copy_MB"] = static_cast<double>(size) / (1024.0 * 1024.0);
}
BENCHMARK(BM_EncodeAndWrite)->Unit(benchmark::kMillisecond);

// Reading a copy back and checking it, as start-up does before the offer.
void BM_DecodeCopy(benchmark::State& state)
{
    const std::string bytes = recovery::completeCopy(sheetBytes(), record());
    for (auto _ : state)
        benchmark::DoNotOptimize(recovery::decodeCopy(bytes));
}
BENCHMARK(BM_DecodeCopy)->Unit(benchmark::kMillisecond);

// Typing into the real main window, a key every 40 ms, while the copies are written at the
// program's own pace (one at most RecoveryKeeper::kCopyDelayMs after a change). The longest
// single turn of the event loop is the longest pause the operator could feel; the keeper's
// own longest step is its share of it; the longest time without a new copy while typing goes
// on is what an end at the worst moment would lose. range(0) 0 runs the same typing with
// copies held off, for comparison.
void BM_TypingWhileCopying(benchmark::State& state)
{
    const bool copying = state.range(0) != 0;
    uitest::MainWindowFixture f;
    if (!f.newSheet(6)) {
        state.SkipWithError("no sheet");
        return;
    }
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
    files::RecoveryKeeper& keeper = f.main().recovery();
    if (!copying)
        keeper.setDelays(100000000, 100000000);
    QApplication::processEvents();
    QElapsedTimer run;
    int copiesWhileTyping = 0;
    qint64 lastCopyMs = 0;
    qint64 longestWithoutCopyMs = 0;
    bool typing = true;
    QObject::connect(&keeper, &files::RecoveryKeeper::copyWritten, [&] {
        if (!typing)
            return;
        ++copiesWhileTyping;
        longestWithoutCopyMs = std::max(longestWithoutCopyMs, run.elapsed() - lastCopyMs);
        lastCopyMs = run.elapsed();
    });

    bench::TypingTurns turns;
    for (auto _ : state) {
        bench::typeNearTheEnd(f, kCompetitors, run, turns);
        typing = false;
        longestWithoutCopyMs = std::max(longestWithoutCopyMs, run.elapsed() - lastCopyMs);
    }
    (void)QTest::qWaitFor([&] { return keeper.isUpToDate(); }, 10000);
    state.counters["copies"] = keeper.writeCount();
    state.counters["copies_while_typing"] = copiesWhileTyping;
    state.counters["longest_without_copy_ms"] = static_cast<double>(longestWithoutCopyMs);
    turns.addToCounters(state);
    state.counters["longest_keeper_step_ms"] = static_cast<double>(keeper.longestStep().count()) / 1000.0;
    state.counters["most_slices_held"] = keeper.mostSlicesHeld();
    f.main().hide();
    QApplication::processEvents();
}
BENCHMARK(BM_TypingWhileCopying)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

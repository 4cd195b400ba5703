// The recovery copy of a 100,000-competitor six-game sheet: its parts one by one (the cells
// copied on the user interface thread, the copy formatted and written atomically on the
// worker), and typing on the real main window while copies are written, with the longest
// pause of the user interface thread (target: none above 16 ms).
#include "LargeSheet.h"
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

// The first copy of the sheet, into empty buffers.
void BM_SnapshotFirst(benchmark::State& state)
{
    for (auto _ : state) {
        recovery::SheetSnapshot s;
        s.start(sheet());
        s.copySome(sheet(), std::chrono::hours(1));
        benchmark::DoNotOptimize(s.table().rowCount());
        state.PauseTiming();
        s = recovery::SheetSnapshot(); // its teardown is not timed
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SnapshotFirst)->Unit(benchmark::kMillisecond);

// Every later copy, into the buffers of the one before; and one slice of it as the user
// interface thread takes it.
void BM_SnapshotAgain(benchmark::State& state)
{
    recovery::SheetSnapshot s;
    s.start(sheet());
    s.copySome(sheet(), std::chrono::hours(1));
    for (auto _ : state) {
        s.start(sheet());
        s.copySome(sheet(), std::chrono::hours(1));
        benchmark::DoNotOptimize(s.table().rowCount());
    }
}
BENCHMARK(BM_SnapshotAgain)->Unit(benchmark::kMillisecond);

// The worker's part: formatted with its side record, written (temporary file, fsync, rename).
void BM_EncodeAndWrite(benchmark::State& state)
{
    recovery::SheetSnapshot s;
    s.start(sheet());
    s.copySome(sheet(), std::chrono::hours(1));
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("sheet-bench.csv")).toStdString();
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string bytes = recovery::encodeCopy(s.table(), record());
        files::saveFileBytes(path, bytes);
        size = bytes.size();
    }
    state.counters["copy_MB"] = static_cast<double>(size) / (1024.0 * 1024.0);
}
BENCHMARK(BM_EncodeAndWrite)->Unit(benchmark::kMillisecond);

// Reading a copy back and checking it, as start-up does before the offer.
void BM_DecodeCopy(benchmark::State& state)
{
    recovery::SheetSnapshot s;
    s.start(sheet());
    s.copySome(sheet(), std::chrono::hours(1));
    const std::string bytes = recovery::encodeCopy(s.table(), record());
    for (auto _ : state)
        benchmark::DoNotOptimize(recovery::decodeCopy(bytes));
}
BENCHMARK(BM_DecodeCopy)->Unit(benchmark::kMillisecond);

// Typing into the real main window, a key every 40 ms, while the copies are written (a copy
// at least every second here, so that the run sees many). The longest single turn of the
// event loop is the longest pause the operator could feel; the keeper's own longest step is
// its share of it. range(0) 0 runs the same typing with copies held off, for comparison.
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
    keeper.setDelays(copying ? 300 : 1000000, copying ? 1000 : 1000000);
    QApplication::processEvents();

    qint64 longestTurnUs = 0;
    int turnsOver16ms = 0;
    for (auto _ : state) {
        QElapsedTimer run;
        run.start();
        int key = 0;
        QElapsedTimer sinceKey;
        sinceKey.start();
        while (run.elapsed() < 8000) {
            if (sinceKey.elapsed() >= 40) {
                sinceKey.restart();
                // A name typed into a cell near the end, Enter now and then.
                if (key % 12 == 0)
                    t.setCurrent(2, kCompetitors - key % 500);
                if (key % 12 == 11)
                    f.pressEnter();
                else
                    f.typeText(QString(QChar(u'a' + key % 26)));
                ++key;
            }
            QElapsedTimer turn;
            turn.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            const qint64 us = turn.nsecsElapsed() / 1000;
            longestTurnUs = std::max(longestTurnUs, us);
            turnsOver16ms += us > 16000 ? 1 : 0;
            QTest::qSleep(1);
        }
    }
    (void)QTest::qWaitFor([&] { return keeper.isUpToDate(); }, 10000);
    state.counters["copies"] = keeper.writeCount();
    state.counters["longest_turn_ms"] = static_cast<double>(longestTurnUs) / 1000.0;
    state.counters["turns_over_16ms"] = turnsOver16ms;
    state.counters["longest_keeper_step_ms"] = static_cast<double>(keeper.longestStep().count()) / 1000.0;
    f.main().hide();
    QApplication::processEvents();
}
BENCHMARK(BM_TypingWhileCopying)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

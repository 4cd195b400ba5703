// The two results commands through the real main window on a 100,000-competitor six-game
// sheet: computation, the window shown and its first activation (sort, ranks, work column),
// and the events that follow up to the first paint. Repeated, for medians.
#include "LargeSheet.h"
#include "UiFixture.h"

#include "app/Main.h"
#include "files/ScoreFile.h"
#include "results/Dantai.h"
#include "results/Kojin.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

using namespace sp;

namespace {

// Built at the first call and shared by both benchmarks, so the loading stays outside the timed
// loops. The fixture is never deleted, so no window is torn down among the statics at exit, when
// the application object may be gone.
uitest::MainWindowFixture& window()
{
    static QTemporaryDir folder;
    static uitest::MainWindowFixture* f = [] {
        const std::string bytes = files::formatScoreFile(bench::largeSixGameSheet());
        const QString path = folder.path() + QStringLiteral("/large.csv");
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes.data(), static_cast<qint64>(bytes.size())) < 0)
            std::abort();
        // Closed so that buffered bytes reach the file before Read opens it.
        out.close();
        auto* fx = new uitest::MainWindowFixture;
        fx->chooseFileInNextDialog(path);
        if (!fx->triggerAction(QStringLiteral("mnuRead")) ||
            fx->state().sheet.rowCount() != bench::kLargeCompetitors + 1)
            std::abort();
        QCoreApplication::processEvents();
        return fx;
    }();
    return *f;
}

void runCommand(benchmark::State& state, const QString& action, ResultWindow* (*shown)(TfrmMain&))
{
    uitest::MainWindowFixture& f = window();
    for (auto _ : state) {
        if (!f.triggerAction(action) || !shown(f.main())->isShown())
            state.SkipWithError("results not shown");
        QCoreApplication::processEvents();
    }
    // Gives a rate in competitors, not commands: three iterations count as 300,000 items.
    state.SetItemsProcessed(state.iterations() * bench::kLargeCompetitors);
}

void BM_KojinWindow(benchmark::State& state)
{
    // The return type is spelled out because a lambda converts to the function pointer runCommand
    // takes only if the types match exactly.
    runCommand(state, QStringLiteral("mnuKojinSeiseki"),
               [](TfrmMain& m) -> ResultWindow* { return m.frmKojin(); });
}
// This makes 33 timed commands: each repetition averages three, and the median is taken over the
// 11 averages.
BENCHMARK(BM_KojinWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(11);

void BM_DantaiWindow(benchmark::State& state)
{
    runCommand(state, QStringLiteral("mnuDantaiSeiseki"),
               [](TfrmMain& m) -> ResultWindow* { return m.frmDantai(); });
}
BENCHMARK(BM_DantaiWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(11);

} // namespace

// A 100,000-competitor six-game sheet end to end through the real main window: Read,
// scrolling, entering cells, both results computed and shown, the check list printed to a
// PDF file. Each step is one benchmark iteration; the peak resident size of the whole
// program is reported as a counter (MB), and so are the recovery copies written meanwhile.
#include "LargeSheet.h"
#include "UiFixture.h"

#include "app/Main.h"
#include "files/RecoveryKeeper.h"
#include "files/ScoreFile.h"
#include "platform/Printer.h"
#include "results/Dantai.h"
#include "results/Kojin.h"
#include "sheet/StringGrid.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrinter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

using namespace sp;

namespace {

constexpr int kCompetitors = bench::kLargeCompetitors;

// State shared by the six steps: f is null until BM_1_Read builds the window, and again once
// BM_6_PrintCheckList drops it. Members are destroyed in reverse order, so the window goes before
// the folder holding its files.
struct Session {
    QTemporaryDir folder;
    std::unique_ptr<uitest::MainWindowFixture> f;
    QString file;
};

Session& session()
{
    static Session s;
    // The initialiser runs once, at the first call. The routine it registers calls session() only
    // when the application object is destroyed, when both statics are long set; if the window is
    // already gone, the reset does nothing.
    static const bool cleanedUpWithTheApplication = [] {
        // A run of some of the steps (--benchmark_filter) leaves the window to the end: it
        // goes before the application does, not after it with the static session.
        qAddPostRoutine([] { session().f.reset(); });
        return true;
    }();
    (void)cleanedUpWithTheApplication;
    return s;
}

double peakResidentMb()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kibibytes, so 512000 becomes 500 MB. The peak never falls, so each
    // step's figure includes what earlier steps needed.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

QString writeLargeFile(const QString& folder)
{
    const TextTable t = bench::largeSixGameSheet();
    const std::string bytes = files::formatScoreFile(t);
    const QString path = folder + QStringLiteral("/large.csv");
    QFile out(path);
    if (out.open(QIODevice::WriteOnly))
        out.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path;
}

// The resident size now, from /proc (0 where there is none).
double residentMb()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    // statm counts pages, not bytes: 25600 pages of 4096 bytes come out as 100 MB.
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void report(benchmark::State& state)
{
    state.counters["peak_rss_MB"] = peakResidentMb();
    state.counters["rss_MB"] = residentMb();
    // The recovery copies written so far (one follows the entering once it settles).
    if (session().f) {
        state.counters["recovery_copies"] = session().f->main().recovery().writeCount();
        state.counters["recovery_slices_held"] = session().f->main().recovery().mostSlicesHeld();
    }
}

// Has to run before the other steps, which use session().f without building it. The sheet file and
// the window are made ahead of the loop, so only the Read command and the events after it are
// timed.
void BM_1_Read(benchmark::State& state)
{
    Session& s = session();
    s.file = writeLargeFile(s.folder.path());
    s.f = std::make_unique<uitest::MainWindowFixture>();
    for (auto _ : state) {
        const QString path = s.file;
        // Armed before the action is triggered, because the modal dialog opens inside that call. A
        // widget that is not a file dialog is closed rather than left waiting.
        s.f->modals().answerNextModalWith([path](QWidget* w) {
            auto* fd = qobject_cast<QFileDialog*>(w);
            if (!fd) {
                w->close();
                return;
            }
            if (auto* edit = fd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                edit->setText(path);
            // QFileDialog::accept is protected, so it is invoked by name; being queued, it runs
            // after this handler has returned.
            QMetaObject::invokeMethod(fd, "accept", Qt::QueuedConnection);
        });
        if (!s.f->triggerAction(QStringLiteral("mnuRead")) ||
            s.f->state().sheet.rowCount() != kCompetitors + 1)
            state.SkipWithError("Read did not load the sheet");
        QCoreApplication::processEvents();
    }
    report(state);
}

void BM_2_Scroll(benchmark::State& state)
{
    StringGrid& grid = session().f->grid();
    for (auto _ : state) {
        QScrollBar* bar = grid.verticalScrollBar();
        // There are 21 stops from top to bottom: with a maximum of 1000, i = 5 gives 250 and i =
        // 20 gives 1000. repaint() paints at once, where update() could merge several stops into
        // one paint.
        for (int i = 0; i <= 20; ++i) {
            bar->setValue(bar->maximum() * i / 20);
            grid.viewport()->repaint();
        }
        grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
        grid.viewport()->repaint();
        bar->setValue(0);
        grid.horizontalScrollBar()->setValue(0);
        grid.viewport()->repaint();
    }
    report(state);
}

void BM_3_Enter(benchmark::State& state)
{
    uitest::MainWindowFixture& f = *session().f;
    for (auto _ : state) {
        // Works up from the last row while cycling through columns 4 to 9: i = 0 is column 4 in
        // row 100000, i = 7 is column 5 in row 99993.
        for (int i = 0; i < 20; ++i)
            f.enterCell(4 + i % 6, kCompetitors - i, QStringLiteral("200"));
        QCoreApplication::processEvents();
    }
    report(state);
}

void BM_4_KojinSeiseki(benchmark::State& state)
{
    uitest::MainWindowFixture& f = *session().f;
    for (auto _ : state) {
        if (!f.triggerAction(QStringLiteral("mnuKojinSeiseki")) || !f.main().frmKojin()->isShown())
            state.SkipWithError("individual results not shown");
        QCoreApplication::processEvents();
    }
    report(state);
}

void BM_5_DantaiSeiseki(benchmark::State& state)
{
    uitest::MainWindowFixture& f = *session().f;
    for (auto _ : state) {
        if (!f.triggerAction(QStringLiteral("mnuDantaiSeiseki")) || !f.main().frmDantai()->isShown())
            state.SkipWithError("team results not shown");
        QCoreApplication::processEvents();
    }
    report(state);
}

void BM_6_PrintCheckList(benchmark::State& state)
{
    Session& s = session();
    const QString pdf = s.folder.path() + QStringLiteral("/checklist.pdf");
    programPrinter().setOutputFormat(QPrinter::PdfFormat);
    programPrinter().setOutputFileName(pdf);
    for (auto _ : state) {
        // QFileInfo gives size 0 for a missing file, so one test covers both no file and an empty
        // one.
        if (!s.f->triggerAction(QStringLiteral("mnuProof")) || QFileInfo(pdf).size() == 0)
            state.SkipWithError("no check list printed");
    }
    state.counters["pdf_MB"] = static_cast<double>(QFileInfo(pdf).size()) / (1024.0 * 1024.0);
    // Reported before the window is dropped, as the recovery counters are read from it.
    report(state);
    s.f.reset();
}

// One iteration each, because the steps work on one shared session; they run in the order
// registered here.
BENCHMARK(BM_1_Read)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_2_Scroll)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_3_Enter)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_4_KojinSeiseki)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_5_DantaiSeiseki)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_6_PrintCheckList)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

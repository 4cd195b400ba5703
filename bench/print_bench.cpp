/*
 * Measures how fast the check list of a 100,000-row sheet is laid out and, where
 * STRIKEPAD_PRINT_PDF_BENCH is defined, written to a PDF file. Both benchmarks build the same
 * sheet before their timed loop and hand it to printCheckList with a fresh canvas for every run: a
 * RecordingCanvas, whose page count is read back, or a QPrinterCanvas over a real QPrinter. Both
 * then report the pages and the pages per second.
 */
#include "printing/PrintTable.h"
#include "printing/RecordingCanvas.h"
#include "printing/Sheets.h"
#include "sheet/Cp932.h"
#include "sheet/TableUtils.h"

#include <benchmark/benchmark.h>

#ifdef STRIKEPAD_PRINT_PDF_BENCH
#include "platform/Fonts.h"
#include "printing/QPrinterCanvas.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrinter>
#include <QTemporaryDir>
#endif

#include <random>

using namespace sp;

namespace {

constexpr int kRows = 100000;

// A three-game score sheet of kRows competitors, its columns fitted as after entry (a = 8).
TextTable bigSheet()
{
    TextTable t;
    t.setSize(7, kRows + 1);
    const char* headings[] = {"ﾚｰﾝ#", " 所　属 ", " 　氏　名　", "ﾊﾝﾃﾞｨ", " 1Ｇ ", " 2Ｇ ", " 3Ｇ "};
    for (int c = 0; c < 7; ++c)
        t.setCell(c, 0, sjis(headings[c]));
    // The fixed seed makes the same sheet in every run, so timings can be compared.
    std::mt19937 rng(11);
    const std::string club = sjis("ストライク会");
    const std::string name = sjis("山田　太郎");
    for (int r = 1; r <= kRows; ++r) {
        t.setCell(0, r, std::to_string(r % 40 + 1));
        t.setCell(1, r, club + std::to_string(r % 50));
        t.setCell(2, r, name + std::to_string(r % 1000));
        t.setCell(3, r, std::to_string(rng() % 60));
        for (int g = 4; g < 7; ++g)
            t.setCell(g, r, std::to_string(100 + rng() % 201));
    }
    t.setFixedRows(1);
    for (int c = 0; c < 7; ++c)
        FitColWidth(t, c);
    return t;
}

class NoFeedback : public PrintFeedback {
  public:
    void warning(const std::string&) override {}
};

// A4 portrait at 600 dpi with 5 mm margins: 4724 x 6780 dots.
void BM_CheckListLayoutRecording(benchmark::State& state)
{
    const TextTable sheet = bigSheet();
    NoFeedback feedback;
    int pages = 0;
    for (auto _ : state) {
        RecordingCanvas canvas(4724, 6780, 600);
        if (printCheckList(canvas, feedback, sheet, PrintSettings{}) != PrintOutcome::Printed)
            state.SkipWithError("not printed");
        pages = canvas.pageCount();
        benchmark::DoNotOptimize(canvas.texts().data());
    }
    state.counters["pages"] = pages;
    // kIsRate divides by the elapsed time, so the pages of all iterations are totalled first: 10
    // runs of 1516 pages in 5 s give 3032 pages/s.
    state.counters["pages/s"] =
        benchmark::Counter(static_cast<double>(pages) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CheckListLayoutRecording)->Unit(benchmark::kMillisecond);

#ifdef STRIKEPAD_PRINT_PDF_BENCH
void BM_CheckListToPdf(benchmark::State& state)
{
    // QGuiApplication keeps hold of argc and argv, so they are static like the application itself.
    // The platform has to be chosen before it is constructed.
    static int argc = 1;
    static char arg0[] = "bench_print";
    static char* argv[] = {arg0, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    fonts::installSubstitutions();

    const TextTable sheet = bigSheet();
    QTemporaryDir dir;
    NoFeedback feedback;
    const QString path = dir.filePath(QStringLiteral("checklist.pdf"));
    int pages = 0;
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setResolution(600);
        printer.setPageSize(QPageSize(QPageSize::A4));
        QPrinterCanvas canvas(printer);
        if (printCheckList(canvas, feedback, sheet, PrintSettings{}) != PrintOutcome::Printed)
            state.SkipWithError("not printed");
        // The pages are computed here, not counted: with h = pageHeight / 91 this is kRows / (h -
        // 8) rounded up. A height of 6780 gives h = 74, so 100065 / 66 = 1516.
        pages = (kRows + canvas.pageHeight() / 91 - 9) / (canvas.pageHeight() / 91 - 8);
    }
    state.counters["pages"] = pages;
    state.counters["pages/s"] =
        benchmark::Counter(static_cast<double>(pages) * state.iterations(), benchmark::Counter::kIsRate);
    // Read after the loop, when the run's canvas and printer have been destroyed and the file is
    // complete.
    state.counters["pdf_bytes"] = static_cast<double>(QFileInfo(path).size());
}
BENCHMARK(BM_CheckListToPdf)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
#endif

} // namespace

// Tables through the clipboard at 100,000 competitors: a 100,000-row, 10-column block pasted
// into a new six-game sheet, and the whole sheet copied as a table. First the core alone, then
// the commands of the real main window (offscreen), clipboard included.
#include "LargeSheet.h"
#include "UiFixture.h"

#include "app/Main.h"
#include "sheet/BlockPaste.h"
#include "sheet/NewSheet.h"
#include "sheet/TableText.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>

using namespace sp;

namespace {

// The competitor rows of the large sheet as a spreadsheet puts them on the clipboard.
const std::string& blockText()
{
    static const std::string text = [] {
        TextTable rows = bench::largeSixGameSheet();
        rows.beginReset();
        rows.eraseRows(0, 0);
        rows.endReset();
        return tabletext::tableForms(rows).tabSeparatedUtf8;
    }();
    return text;
}

void BM_PasteBlockCore(benchmark::State& st)
{
    const std::string& text = blockText();
    for (auto _ : st) {
        st.PauseTiming();
        TextTable t;
        buildNewSheet(t, 6);
        st.ResumeTiming();
        const BlockPaste pasted = pasteBlock(t, text);
        if (pasted.rowsAdded != bench::kLargeCompetitors - 1)
            st.SkipWithError("the block was not placed");
    }
}
BENCHMARK(BM_PasteBlockCore)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_CopyTableCore(benchmark::State& st)
{
    const TextTable t = bench::largeSixGameSheet();
    for (auto _ : st) {
        benchmark::DoNotOptimize(tabletext::tableForms(t));
    }
}
BENCHMARK(BM_CopyTableCore)->Unit(benchmark::kMillisecond)->Repetitions(5);

uitest::MainWindowFixture& window()
{
    static uitest::MainWindowFixture* f = [] {
        auto* fx = new uitest::MainWindowFixture;
        if (!fx->newSheet(6))
            std::abort();
        fx->main().resize(900, 600);
        QApplication::processEvents();
        return fx;
    }();
    return *f;
}

// "表として貼り付け" of the block from the clipboard's text into a new sheet: the text read,
// parsed, converted and checked, the rows added, the undo step, SheetChanged and the view.
void BM_WindowPasteTable(benchmark::State& st)
{
    uitest::MainWindowFixture& f = window();
    QGuiApplication::clipboard()->setText(QString::fromStdString(blockText()));
    for (auto _ : st) {
        st.PauseTiming();
        f.state().history.clear();
        buildNewSheet(f.state().sheet, 6);
        QApplication::processEvents();
        st.ResumeTiming();
        f.main().mnuPasteTableClick();
        QApplication::processEvents();
        if (f.state().sheet.rowCount() != bench::kLargeCompetitors + 1)
            st.SkipWithError("the block was not placed");
    }
}
BENCHMARK(BM_WindowPasteTable)->Unit(benchmark::kMillisecond)->Repetitions(5);

// "表としてコピー" of the 100,000-competitor sheet: its three forms made and put on the clipboard.
void BM_WindowCopyTable(benchmark::State& st)
{
    uitest::MainWindowFixture& f = window();
    f.state().history.clear();
    buildNewSheet(f.state().sheet, 6);
    pasteBlock(f.state().sheet, blockText());
    QApplication::processEvents();
    if (f.state().sheet.rowCount() != bench::kLargeCompetitors + 1)
        st.SkipWithError("no sheet to copy");
    for (auto _ : st) {
        f.main().mnuCopyTableClick();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_WindowCopyTable)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

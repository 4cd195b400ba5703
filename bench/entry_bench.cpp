// Enter on a cell and the drawing of one cell on a 100,000-competitor sheet: the cost must
// not grow with the row count, so each is timed near the top and near the bottom. First the
// plain command logic, then through the real main window (offscreen).
#include "UiFixture.h"

#include "app/Main.h"
#include "sheet/CellEntry.h"
#include "sheet/Cp932.h"
#include "sheet/NewSheet.h"
#include "sheet/StringGrid.h"
#include "sheet/TextTableModel.h"

#include <benchmark/benchmark.h>

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>

#include <map>
#include <memory>

using namespace sp;

namespace {

constexpr int kCompetitors = 100000;

void fill(TextTable& t, int competitors = kCompetitors)
{
    t.setRowCount(competitors + 1);
    const std::string club = sjis("ストライク倶楽部");
    const std::string name = sjis("山田　太郎");
    for (int r = 1; r <= competitors; ++r) {
        t.setCell(0, r, std::to_string(r % 40 + 1));
        t.setCell(1, r, club + std::to_string(r % 500));
        t.setCell(2, r, name + std::to_string(r));
        t.setCell(3, r, std::to_string((r % 20) * 6));
        for (int g = 4; g < t.colCount(); ++g)
            t.setCell(g, r, std::to_string(100 + (r * 7 + g * 13) % 201));
    }
}

class SilentUi final : public EntryUi {
  public:
    void sheetChanged() override {}
    void enableMenusAfterEnter() override {}
    void information(const std::string&) override {}
    bool askYesNo(const std::string&) override { return true; }
    void error(const std::string&) override {}
};

SheetState& coreSheet(int competitors = kCompetitors)
{
    static std::map<int, std::unique_ptr<SheetState>> sheets;
    std::unique_ptr<SheetState>& s = sheets[competitors];
    if (!s) {
        s = std::make_unique<SheetState>();
        s->GameCount = 6;
        buildNewSheet(s->sheet, 6);
        s->sheet.beginReset();
        fill(s->sheet, competitors);
        s->sheet.endReset();
    }
    return *s;
}

// Enter on a game cell of row r (a valid score, so no box opens): trim, check, move on.
void BM_CommitEnter(benchmark::State& st)
{
    SheetState& s = coreSheet();
    SilentUi ui;
    const int row = static_cast<int>(st.range(0));
    for (auto _ : st) {
        s.sheet.setCurrent(5, row);
        s.sheet.setCell(5, row, "187 ");
        benchmark::DoNotOptimize(commitEnter(s, ui));
    }
}
BENCHMARK(BM_CommitEnter)->Arg(10)->Arg(kCompetitors - 10);

void BM_CellDrawingText(benchmark::State& st)
{
    const SheetState& s = coreSheet();
    const int row = static_cast<int>(st.range(0));
    for (auto _ : st)
        benchmark::DoNotOptimize(sheetCellDrawing(s.sheet, 6, row));
}
BENCHMARK(BM_CellDrawingText)->Arg(10)->Arg(kCompetitors - 10);

// One keystroke in the cell editor: the edited text is encoded against the cell's bytes
// (only the change anew), for a name and for a cell of n double-byte characters.
void BM_EditKeystroke(benchmark::State& st)
{
    std::string original;
    for (int i = 0; i < st.range(0); ++i)
        original += "\xFA\x58"; // IBM ㈱, whose preferred code differs: must be kept
    const std::string edited = cp932::toUtf8(original) + "x";
    for (auto _ : st)
        benchmark::DoNotOptimize(cp932::fromUtf8Edit(original, edited));
}
BENCHMARK(BM_EditKeystroke)->Arg(10)->Arg(33000);

// Decoding a cell for display.
void BM_DecodeCell(benchmark::State& st)
{
    const std::string_view name = coreSheet().sheet.cell(2, 50000);
    for (auto _ : st)
        benchmark::DoNotOptimize(cp932::toUtf8(name));
}
BENCHMARK(BM_DecodeCell);

// The same near the bottom of sheets of 1,000 to 100,000 competitors.
void BM_CommitEnterBySheetSize(benchmark::State& st)
{
    SheetState& s = coreSheet(static_cast<int>(st.range(0)));
    SilentUi ui;
    const int row = s.sheet.rowCount() - 10;
    for (auto _ : st) {
        s.sheet.setCurrent(5, row);
        s.sheet.setCell(5, row, "187 ");
        benchmark::DoNotOptimize(commitEnter(s, ui));
    }
}
BENCHMARK(BM_CommitEnterBySheetSize)->Arg(1000)->Arg(10000)->Arg(kCompetitors);

void BM_CellDrawingTextBySheetSize(benchmark::State& st)
{
    const SheetState& s = coreSheet(static_cast<int>(st.range(0)));
    const int row = s.sheet.rowCount() - 10;
    for (auto _ : st)
        benchmark::DoNotOptimize(sheetCellDrawing(s.sheet, 6, row));
}
BENCHMARK(BM_CellDrawingTextBySheetSize)->Arg(1000)->Arg(10000)->Arg(kCompetitors);

uitest::MainWindowFixture& window()
{
    static uitest::MainWindowFixture* f = [] {
        auto* fx = new uitest::MainWindowFixture;
        if (!fx->newSheet(6))
            std::abort();
        TextTable& t = fx->state().sheet;
        t.beginReset();
        fill(t);
        t.endReset();
        fx->main().updateCompetitorCount();
        fx->main().resize(900, 600);
        QApplication::processEvents();
        return fx;
    }();
    return *f;
}

// The Enter key pressed on the grid of the main window: the key handler, SheetChanged, the
// menus, the checks, the model's change signal and the cursor move with its scrolling.
void BM_WindowEnter(benchmark::State& st)
{
    uitest::MainWindowFixture& f = window();
    TextTable& t = f.state().sheet;
    const int row = static_cast<int>(st.range(0));
    for (auto _ : st) {
        t.setCurrent(4, row);
        t.setCell(4, row, "203");
        QChar key(13);
        f.main().StringGrid1KeyPress(key);
        QApplication::processEvents();
    }
    if (t.currentCol() != 5)
        st.SkipWithError("the cursor did not move");
}
BENCHMARK(BM_WindowEnter)->Arg(10)->Arg(kCompetitors - 10)->Unit(benchmark::kMicrosecond);

// One cell painted by the grid's delegate, as the view paints it.
void BM_WindowDrawCell(benchmark::State& st)
{
    uitest::MainWindowFixture& f = window();
    StringGrid& grid = f.grid();
    const QModelIndex index = grid.tableModel().indexOfCell(6, static_cast<int>(st.range(0)));
    QImage image(200, 40, QImage::Format_ARGB32_Premultiplied);
    QStyleOptionViewItem option;
    option.initFrom(grid.viewport());
    option.font = grid.font();
    option.rect = QRect(0, 0, grid.columnWidth(6), 20);
    for (auto _ : st) {
        QPainter painter(&image);
        grid.itemDelegate()->paint(&painter, option, index);
    }
}
BENCHMARK(BM_WindowDrawCell)->Arg(10)->Arg(kCompetitors - 10)->Unit(benchmark::kMicrosecond);

} // namespace

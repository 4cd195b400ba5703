#include "results/DantaiResults.h"
#include "results/KojinResults.h"
#include "sheet/Cp932.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace sp;

namespace {

// A score sheet of competitors in six games: lane, club (clubs of them), name, handicap,
// games between 100 and 300; one competitor in fifty is non-ranked ("*").
TextTable bigSheet(int competitors, int clubs)
{
    TextTable t;
    t.setSize(10, competitors + 1);
    t.setFixedRows(1);
    t.setCell(0, 0, sjis("ﾚｰﾝ#"));
    t.setCell(1, 0, sjis(" 所　属 "));
    t.setCell(2, 0, sjis(" 　氏　名　"));
    t.setCell(3, 0, sjis("ﾊﾝﾃﾞｨ"));
    for (int g = 1; g <= 6; ++g)
        t.setCell(g + 3, 0, sjis(" " + std::to_string(g) + "Ｇ "));
    std::mt19937 rng(11);
    const std::string club = sjis("ストライク倶楽部");
    const std::string name = sjis("山田　太郎");
    for (int r = 1; r <= competitors; ++r) {
        t.setCell(0, r, std::to_string(r % 40 + 1));
        t.setCell(1, r, r % 50 == 0 ? std::string("*") : club + std::to_string(rng() % clubs));
        t.setCell(2, r, name + std::to_string(r));
        t.setCell(3, r, std::to_string(rng() % 60));
        for (int g = 4; g < 10; ++g)
            t.setCell(g, r, std::to_string(100 + rng() % 201));
    }
    return t;
}

// The individual results command and the window's first activation: compute, fit, sort,
// rank, drop the work column, high game and series.
void BM_KojinComputeAndActivate(benchmark::State& state)
{
    const TextTable sheet = bigSheet(static_cast<int>(state.range(0)), 1000);
    Options options;
    options.HGoption = 1;
    TextTable table;
    for (auto _ : state) {
        computeKojin(sheet, 6, options, table);
        const KojinMarks marks = runKojinActivation(table, 6, options);
        benchmark::DoNotOptimize(marks.HighGame);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_KojinComputeAndActivate)->Arg(100000)->Unit(benchmark::kMillisecond);

// The team results command and the window's first activation: 100,000 competitors in
// 10,000 teams.
void BM_DantaiComputeAndActivate(benchmark::State& state)
{
    const TextTable sheet = bigSheet(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const Options options;
    TextTable table;
    writeDantaiHeadings(table);
    for (auto _ : state) {
        computeDantai(sheet, 6, options, table);
        runDantaiActivation(table);
        benchmark::DoNotOptimize(table.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DantaiComputeAndActivate)->Args({100000, 10000})->Unit(benchmark::kMillisecond);

} // namespace

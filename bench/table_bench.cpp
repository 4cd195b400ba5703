#include "sheet/Cp932.h"
#include "sheet/TableUtils.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <random>

using namespace sp;

namespace {

// 100,000 competitors, 10 columns (six games), Japanese names; column 9 holds a key.
TextTable bigSheet()
{
    const int rows = 100001;
    TextTable t;
    t.setSize(10, rows);
    std::mt19937 rng(7);
    const std::string club = sjis("ストライク倶楽部");
    const std::string name = sjis("山田　太郎");
    for (int r = 1; r < rows; ++r) {
        t.setCell(0, r, std::to_string(r % 40 + 1));
        t.setCell(1, r, club + std::to_string(r % 500));
        t.setCell(2, r, name + std::to_string(r));
        t.setCell(3, r, std::to_string(rng() % 60));
        for (int g = 4; g < 9; ++g)
            t.setCell(g, r, std::to_string(100 + rng() % 201));
        t.setCell(9, r, std::to_string(static_cast<int>(rng() % 2000000000)));
    }
    t.setFixedRows(1);
    return t;
}

void BM_SortRows(benchmark::State& state)
{
    // Sorting alternately by two key columns, so every run reorders the rows for real
    // (building and freeing a copy per run would be timed too).
    TextTable t = bigSheet();
    int k = 9;
    for (auto _ : state) {
        SortRows(t, k);
        k = k == 9 ? 3 : 9;
        benchmark::DoNotOptimize(t.cell(0, 1));
    }
}
BENCHMARK(BM_SortRows)->Unit(benchmark::kMillisecond);

void BM_FitColWidth(benchmark::State& state)
{
    TextTable t = bigSheet();
    for (auto _ : state)
        FitColWidth(t, 2);
}
BENCHMARK(BM_FitColWidth)->Unit(benchmark::kMillisecond);

void BM_InsDelRowNearTop(benchmark::State& state)
{
    TextTable t = bigSheet();
    for (auto _ : state) {
        InsRows(t, 2, 1);
        DelRows(t, 2, 2);
    }
}
BENCHMARK(BM_InsDelRowNearTop)->Unit(benchmark::kMillisecond);

// Each on its own: the sheet grows (shrinks) by one row per run, which a few thousand runs
// leave near its size.
void BM_InsRowsNearTop(benchmark::State& state)
{
    TextTable t = bigSheet();
    for (auto _ : state)
        InsRows(t, 2, 1);
}
BENCHMARK(BM_InsRowsNearTop)->Unit(benchmark::kMillisecond);

void BM_DelRowsNearTop(benchmark::State& state)
{
    TextTable t = bigSheet();
    for (auto _ : state) {
        if (t.rowCount() < 50000) {
            state.PauseTiming();
            t = bigSheet();
            state.ResumeTiming();
        }
        DelRows(t, 2, 2);
    }
}
BENCHMARK(BM_DelRowsNearTop)->Unit(benchmark::kMillisecond);

// Heap held by the 100,000-competitor sheet, as a counter (MB).
// Bytes allocated from the heap, including the large blocks malloc maps on their own.
std::size_t heapInUse()
{
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void BM_SheetMemory(benchmark::State& state)
{
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        const TextTable t = bigSheet();
        const std::size_t after = heapInUse();
        state.counters["sheet_MB"] = static_cast<double>(after - before) / (1024.0 * 1024.0);
        benchmark::DoNotOptimize(t.cell(0, 1));
    }
}
BENCHMARK(BM_SheetMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

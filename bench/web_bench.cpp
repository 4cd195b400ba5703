// The network page's JSON at 100,000 competitors: the time to make it from the standings
// (off the user interface thread, after each change) and its size, with its entity tag.

#include "LargeSheet.h"
#include "results/DantaiResults.h"
#include "results/KojinResults.h"
#include "web/StandingsPage.h"

#include <benchmark/benchmark.h>

using namespace sp;

namespace {

// The standings of the 100,000-competitor sheet as the result windows hold them.
const web::Standings& largeStandings()
{
    static const web::Standings* s = [] {
        auto* out = new web::Standings;
        const TextTable sheet = bench::largeSixGameSheet();
        const Options options;
        out->title = "taikai.csv";
        out->updated = "10:00:00";
        computeKojin(sheet, 6, options, out->kojin);
        out->marks = runKojinActivation(out->kojin, 6, options);
        out->dantai.setSize(7, 2);
        out->dantai.setFixedRows(1);
        writeDantaiHeadings(out->dantai);
        computeDantai(sheet, 6, options, out->dantai);
        runDantaiActivation(out->dantai);
        out->hasKojin = out->hasDantai = true;
        return out;
    }();
    return *s;
}

void BM_StandingsJson(benchmark::State& state)
{
    const web::Standings& s = largeStandings();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string json = web::standingsJson(s);
        bytes = json.size();
        benchmark::DoNotOptimize(json.data());
    }
    state.counters["json_bytes"] = static_cast<double>(bytes);
    state.counters["json_MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_StandingsJson)->Unit(benchmark::kMillisecond);

void BM_EntityTag(benchmark::State& state)
{
    const std::string json = web::standingsJson(largeStandings());
    for (auto _ : state)
        benchmark::DoNotOptimize(web::entityTag(json));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
}
BENCHMARK(BM_EntityTag)->Unit(benchmark::kMillisecond);

} // namespace

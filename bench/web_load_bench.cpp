// The network page under load on loopback: 200 clients poll the standings every second for
// 60 s (STRIKEPAD_LOAD_SECONDS, STRIKEPAD_LOAD_CLIENTS and STRIKEPAD_LOAD_SILENT to change) while scores are
// typed into the real main window and the standings are published again after each change; 20 more clients
// send requests and never read. Counters: the requests served, the latency of the polling clients (p50, p99,
// longest; target p99 <= 50 ms), the longest event-loop turn (target <= 16 ms), the silent
// clients the server closed, and failures (none expected).

#include "TypingUnderLoad.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace sp;

namespace {

void BM_PollingWhileTyping(benchmark::State& state)
{
    const int competitors = static_cast<int>(state.range(0));
    const char* seconds = std::getenv("STRIKEPAD_LOAD_SECONDS");
    webtest::LoadOptions options;
    const char* clients = std::getenv("STRIKEPAD_LOAD_CLIENTS");
    const char* silent = std::getenv("STRIKEPAD_LOAD_SILENT");
    options.clients = clients ? std::atoi(clients) : 200;
    options.silentClients = silent ? std::atoi(silent) : 20;
    options.period = std::chrono::milliseconds(1000);
    options.duration = std::chrono::seconds(seconds ? std::atoi(seconds) : 60);

    uitest::MainWindowFixture fx;
    if (!fx.newSheet(6)) {
        state.SkipWithError("no sheet");
        return;
    }
    fx.enterCell(0, 1, QStringLiteral("1"));
    fx.state().sheet = webtest::loadSheet(competitors);
    fx.main().sheetReset();
    web::PublishPanel panel;
    panel.setListenAddress(QHostAddress::LocalHost);
    panel.findChild<QCheckBox*>(QStringLiteral("chkPublish"))->setChecked(true);
    if (!panel.isPublishing()) {
        state.SkipWithError("cannot listen on loopback");
        return;
    }
    webtest::TypingLoadResult r;
    for (auto _ : state)
        r = webtest::typeUnderLoad(fx, panel, options);
    state.counters["requests"] = static_cast<double>(r.load.requests);
    state.counters["served"] = static_cast<double>(r.served);
    state.counters["ok_200"] = static_cast<double>(r.load.ok);
    state.counters["not_modified_304"] = static_cast<double>(r.load.notModified);
    state.counters["failures"] = static_cast<double>(r.load.failures + r.load.otherStatus);
    state.counters["fewest_per_client"] = static_cast<double>(r.load.fewestPerClient);
    state.counters["p50_ms"] = r.load.p50Ms;
    state.counters["p99_ms"] = r.load.p99Ms;
    state.counters["max_ms"] = r.load.maxMs;
    state.counters["longest_turn_ms"] = r.longestTurnMs;
    state.counters["turns_over_16ms"] = r.turnsOver16ms;
    state.counters["longest_key_ms"] = r.longestKeyMs;
    state.counters["longest_publish_ms"] = r.longestPublishMs;
    state.counters["longest_events_ms"] = r.longestEventsMs;
    state.counters["enters"] = r.enters;
    state.counters["publications"] = r.publications;
    state.counters["silent_closed"] = r.load.silentClosedByServer;
    state.counters["connections"] = static_cast<double>(r.load.connections);
}
BENCHMARK(BM_PollingWhileTyping)->Arg(500)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

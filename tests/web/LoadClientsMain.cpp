// The polling clients as a process of their own, as the players' phones are other machines:
// strikepad_web_load_clients PORT CLIENTS SILENT PERIOD_MS DURATION_MS prints the report as
// name=value lines when the run is over.
#include "LoadClients.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s PORT CLIENTS SILENT PERIOD_MS DURATION_MS\n", argv[0]);
        return 2;
    }
    sp::webtest::LoadOptions options;
    options.port = static_cast<std::uint16_t>(std::atoi(argv[1]));
    options.clients = std::atoi(argv[2]);
    options.silentClients = std::atoi(argv[3]);
    options.period = std::chrono::milliseconds(std::atoi(argv[4]));
    options.duration = std::chrono::milliseconds(std::atoi(argv[5]));
    sp::webtest::LoadRun run(options);
    const sp::webtest::LoadReport r = run.report();
    std::printf("requests=%ld\nok=%ld\nnotModified=%ld\notherStatus=%ld\nfailures=%ld\nconnections=%ld\n"
                "fewestPerClient=%ld\np50Ms=%.3f\np99Ms=%.3f\nmaxMs=%.3f\nsilentClosedByServer=%d\n",
                r.requests, r.ok, r.notModified, r.otherStatus, r.failures, r.connections, r.fewestPerClient,
                r.p50Ms, r.p99Ms, r.maxMs, r.silentClosedByServer);
    return 0;
}

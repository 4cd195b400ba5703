// Start-up time: from the process start to the main window shown (all six windows created),
// on the offscreen platform, on a temporary settings store. STRIKEPAD_STARTUP_PROBE names
// another probe program to time (an older build's, for a comparison in one run). Counters:
// the median of the runs, and the medians of the probe's own stage figures (the application's
// set-up, the main window's creation with the other five windows) where it reports them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void BM_StartUp(benchmark::State& state)
{
    char configDir[] = "/tmp/strikepad-bench-XXXXXX";
    if (!::mkdtemp(configDir)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("XDG_CONFIG_HOME", configDir, 1);
    const char* other = std::getenv("STRIKEPAD_STARTUP_PROBE");
    const std::string probe = other && *other ? other : STRIKEPAD_STARTUP_PROBE;
    std::vector<double> runs, setUps, creations;
    for (auto _ : state) {
        int fds[2];
        if (::pipe(fds) != 0) {
            state.SkipWithError("pipe");
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        char* argv[] = {const_cast<char*>(probe.c_str()), nullptr};
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        const int rc = ::posix_spawn(&pid, probe.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (rc != 0) {
            ::close(fds[0]);
            state.SkipWithError("cannot start the probe");
            return;
        }
        char shown = 0;
        const bool ok = ::read(fds[0], &shown, 1) == 1 && shown == 'S';
        const auto elapsed = std::chrono::steady_clock::now() - start;
        std::string rest;
        char buffer[64];
        for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
            rest.append(buffer, static_cast<size_t>(n));
        ::close(fds[0]);
        std::istringstream stages(rest);
        long long setUp = 0, creation = 0;
        if (stages >> setUp >> creation) {
            setUps.push_back(static_cast<double>(setUp) / 1000.0);
            creations.push_back(static_cast<double>(creation) / 1000.0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!ok) {
            state.SkipWithError("the probe did not show its window");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        runs.push_back(std::chrono::duration<double, std::milli>(elapsed).count());
    }
    state.counters["median_ms"] = median(runs);
    if (!setUps.empty()) {
        state.counters["setup_ms"] = median(setUps);
        state.counters["window_ms"] = median(creations);
    }
}
BENCHMARK(BM_StartUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

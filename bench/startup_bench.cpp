// Start-up time: from the process start to the main window shown (all six windows created),
// on the offscreen platform, on a temporary settings store. STRIKEPAD_STARTUP_PROBE names
// another probe program to time (an older build's, for a comparison in one run).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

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
        ::close(fds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!ok) {
            state.SkipWithError("the probe did not show its window");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
    }
}
BENCHMARK(BM_StartUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

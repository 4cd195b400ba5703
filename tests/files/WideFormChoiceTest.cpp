// The form of the score file loops for newer processors is taken only where the processor has
// every feature that form is built for: checked under an emulator that hides one at a time.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

// qemu's user-mode emulator for x86-64 on the PATH; empty when there is none.
std::string findEmulator()
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        for (const char* name : {"qemu-x86_64", "qemu-x86_64-static"}) {
            const std::filesystem::path candidate = std::filesystem::path(dir.empty() ? "." : dir) / name;
            std::error_code error;
            if (std::filesystem::is_regular_file(candidate, error))
                return candidate.string();
        }
    }
    return {};
}

struct ProbeRun {
    bool exited = false; // ended by itself with status 0
    std::string output;
};

ProbeRun runProbe(const std::string& prefix)
{
    ProbeRun run;
    const std::string command = prefix + "'" STRIKEPAD_WIDE_PROBE "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe))
        run.output += buffer.data();
    const int status = pclose(pipe);
    run.exited = status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

} // namespace

TEST(WideFormChoice, ChosenFormReadsAsTheFormForAnyProcessor)
{
    const ProbeRun run = runProbe("");
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_NE(run.output.find(" same "), std::string::npos) << run.output;
}

TEST(WideFormChoice, TakenOnlyWithEveryFeatureOfTheLevel)
{
#if !defined(__x86_64__)
    GTEST_SKIP() << "not an x86-64 build";
#endif
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP()
        << "the probe is built with AddressSanitizer, whose shadow memory qemu's user mode cannot map";
#endif
    const std::string qemu = findEmulator();
    if (qemu.empty())
        GTEST_SKIP() << "qemu-x86_64 (Debian package qemu-user) is not installed";
    struct Case {
        const char* cpu;
        const char* form;
    };
    const Case cases[] = {
        {"max", "wide"},           // every feature of x86-64-v3
        {"max,-abm", "narrow"},    // no LZCNT: it would run as BSR and misread lines
        {"max,-bmi1", "narrow"},   // no BMI1: an illegal instruction
        {"max,-bmi2", "narrow"},   //
        {"max,-avx2", "narrow"},   //
        {"max,-movbe", "narrow"},  //
        {"max,-fma", "narrow"},    //
        {"max,-f16c", "narrow"},   //
        {"max,-xsave", "narrow"},  // the system cannot save the AVX registers
        {"max,-popcnt", "narrow"}, // a feature of the levels below
        {"Nehalem", "narrow"},     // a processor of x86-64-v2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cpu);
        // The C library's own string functions stay off AVX2: its choice does not ask for BMI1.
        const ProbeRun run =
            runProbe("'" + qemu + "' -E GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2 -cpu " + c.cpu + " ");
        ASSERT_TRUE(run.exited) << run.output;
        std::istringstream words(run.output);
        std::string form, same, builtin;
        words >> form >> same >> builtin;
        EXPECT_EQ(form, c.form) << run.output;
        EXPECT_EQ(same, "same") << run.output;
        if (builtin != "-") { // the compiler's own test of the level agrees
            EXPECT_EQ(builtin == "1", form == "wide") << run.output;
        }
    }
}

// libFuzzer target for the score file reader; built by fuzz/run.sh, not by the normal build.
#include "ScoreFileCheck.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string problem =
        sp::files::check::scoreFileProblem(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!problem.empty()) {
        std::fprintf(stderr, "score file reader: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}

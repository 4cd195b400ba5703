// Replays the inputs the fuzz target found through the reader.
#include "ScoreFileCheck.h"

#include "FilesTestSupport.h"

#include <gtest/gtest.h>

TEST(FuzzCorpus, EveryInputReadsSoundly)
{
    std::size_t inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(STRIKEPAD_FUZZ_CORPUS)) {
        const std::string bytes = TempDir::contents(entry.path().string());
        EXPECT_EQ(sp::files::check::scoreFileProblem(bytes), "") << entry.path();
        ++inputs;
    }
    EXPECT_GE(inputs, 10u) << "the corpus is missing";
}

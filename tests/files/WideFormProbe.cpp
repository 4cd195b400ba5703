// Run by the form choice test under emulated processors. Prints the form the score file
// loops take on this processor ("wide" or "narrow"), whether that form writes and reads a
// sheet as the form for any processor does ("same" or "differ"), and what the compiler's own
// test of the x86-64-v3 level says ("1", "0", or "-" where the compiler has none).
#include "files/ScoreFile.h"
#include "sheet/Cp932.h"

#include <cstdio>
#include <random>

using namespace sp;
using namespace sp::files;

namespace {

// Competitor rows as files hold them, with quoted names, double-byte texts that reach a
// comma and cells longer than a block of the whole-line loop.
TextTable probeSheet()
{
    const std::string texts[] = {
        "12",   sjis("北町クラブ"), sjis("山田 太郎"), sjis("佐藤　花子"), "a\"b", "", std::string(40, 'x'),
        "\x81", sjis("ﾚｰﾝ#")};
    std::mt19937 rng(11);
    TextTable t;
    t.setSize(10, 400);
    for (int r = 0; r < 400; ++r) {
        Row row;
        for (int c = 0; c < 10; ++c)
            row.push_back(rng() % 3 == 0 ? texts[rng() % std::size(texts)] : std::to_string(rng() % 301));
        t.setRow(r, row);
    }
    return t;
}

} // namespace

int main()
{
    const TextTable sheet = probeSheet();
    const std::string chosen = formatScoreFile(sheet);
    const std::vector<Row> chosenRows = parseScoreFile(chosen).rowsCopy();
    allowWideCode(false);
    const std::string narrow = formatScoreFile(sheet);
    const bool same = chosen == narrow && chosenRows == parseScoreFile(narrow).rowsCopy();
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12 && defined(__x86_64__)
    const char* builtin = __builtin_cpu_supports("x86-64-v3") ? "1" : "0";
#else
    const char* builtin = "-";
#endif
    std::printf("%s %s %s\n", processorRunsWideCode() ? "wide" : "narrow", same ? "same" : "differ", builtin);
    return 0;
}

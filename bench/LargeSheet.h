/*
 * Builds a sheet in memory for benchmarks: headings in row 0, then a row per competitor, with
 * cells worked out from the row number or drawn from a seeded generator.
 */
#pragma once

#include "sheet/Cp932.h"
#include "sheet/TextTable.h"

#include <random>
#include <string>

namespace sp::bench {

constexpr int kLargeCompetitors = 100000;

// A six-game score sheet of 100,000 competitors with fixed random scores.
inline TextTable largeSixGameSheet()
{
    TextTable t;
    t.setSize(10, kLargeCompetitors + 1);
    const char* heads[] = {"ﾚｰﾝ#",  " 所　属 ", " 　氏　名　", "ﾊﾝﾃﾞｨ", " 1Ｇ ",
                           " 2Ｇ ", " 3Ｇ ",    " 4Ｇ ",       " 5Ｇ ", " 6Ｇ "};
    for (int c = 0; c < 10; ++c)
        t.setCell(c, 0, sjis(heads[c]));
    // The scores hang on this seed and on the order of the draws; one more draw would shift those
    // after it.
    std::mt19937 rng(11);
    const std::string club = sjis("ボウリング倶楽部");
    const std::string family = sjis("山田　");
    for (int r = 1; r <= kLargeCompetitors; ++r) {
        t.setCell(0, r, std::to_string(r % 48 + 1));
        t.setCell(1, r, club + std::to_string(r % 10000));
        t.setCell(2, r, family + sjis("太郎") + std::to_string(r));
        // A multiple of 6 from 0 to 54: a draw ending in 7 gives 42.
        t.setCell(3, r, std::to_string(6 * static_cast<int>(rng() % 10)));
        // Games run from 90 to 300.
        for (int g = 4; g < 10; ++g)
            t.setCell(g, r, std::to_string(90 + rng() % 211));
    }
    return t;
}

} // namespace sp::bench

#pragma once

#include "sheet/Cp932.h"
#include "sheet/TextTable.h"

#include <string>
#include <vector>

// Score sheets for the results tests, written as UTF-8 and held as code page 932.
namespace sp::test {

// One competitor: lane, affiliation, name, handicap, then the game texts.
struct Entry {
    std::string lane;
    std::string affiliation;
    std::string name;
    std::string handicap;
    std::vector<std::string> games;
};

// A sheet with the headings of a new sheet of G games and one row per entry.
inline TextTable makeSheet(int G, const std::vector<Entry>& entries)
{
    TextTable t;
    t.setSize(G + 4, static_cast<int>(entries.size()) + 1);
    t.setFixedRows(1);
    t.setCell(0, 0, sjis("ﾚｰﾝ#"));
    t.setCell(1, 0, sjis(" 所　属 "));
    t.setCell(2, 0, sjis(" 　氏　名　"));
    t.setCell(3, 0, sjis("ﾊﾝﾃﾞｨ"));
    for (int g = 1; g <= G; ++g)
        t.setCell(g + 3, 0, sjis(" " + std::to_string(g) + "Ｇ "));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        const Entry& e = entries[i];
        t.setCell(0, r, sjis(e.lane));
        t.setCell(1, r, sjis(e.affiliation));
        t.setCell(2, r, sjis(e.name));
        t.setCell(3, r, sjis(e.handicap));
        for (std::size_t g = 0; g < e.games.size() && static_cast<int>(g) < G; ++g)
            t.setCell(static_cast<int>(g) + 4, r, sjis(e.games[g]));
    }
    return t;
}

// The texts of one column below the heading row.
inline std::vector<std::string> columnBelowHeading(const TextTable& t, int c)
{
    std::vector<std::string> out;
    for (int r = 1; r < t.rowCount(); ++r)
        out.emplace_back(t.cell(c, r));
    return out;
}

} // namespace sp::test

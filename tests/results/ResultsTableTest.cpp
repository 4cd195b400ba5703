// The standings copied as a table: the cells of the results files, as the clipboard's
// tab-separated text and HTML table. The texts are kept in tests/results/clipboard/, where
// tools/results-calc-check.py has LibreOffice Calc read them; STRIKEPAD_WRITE_FIXTURES=1 writes
// them anew.

#include "files/ScoreFile.h"
#include "results/DantaiResults.h"
#include "results/KojinResults.h"
#include "results/ResultsFile.h"
#include "sheet/TableText.h"

#include "ResultsTestSheets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace sp {
namespace {

using test::Entry;
using test::makeSheet;

// Blanks, commas and quotes inside names, a lane with a leading zero, a tie and a non-ranked
// competitor, averages with a decimal point.
const std::vector<Entry> kEntries = {
    {"1", "北町", "山田　太郎", "900", {"150", "160", "170"}},
    {"2", "*", "佐藤 花子", "", {"200", "210", "220"}},
    {"007", "南", "Ｏ’Ｂｒｉｅｎ \"Jr\"", "0", {"160", "160", "160"}},
    {"4", "北町", "高橋,一郎", "", {"160", "160", "160"}},
    {"5", "東", "Tom\tSmith", "30", {"99", "100", "101"}},
};

std::string fixturePath(const std::string& name)
{
    return std::string(STRIKEPAD_RESULTS_CLIPBOARD) + "/" + name;
}

// The committed text of name, written anew first when asked.
std::string kept(const std::string& name, const std::string& now)
{
    if (const char* write = std::getenv("STRIKEPAD_WRITE_FIXTURES"); write && std::string(write) == "1")
        std::ofstream(fixturePath(name), std::ios::binary) << now;
    std::ifstream in(fixturePath(name), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct Tables {
    TextTable kojin;
    TextTable dantai;
};

Tables activated()
{
    const TextTable sheet = makeSheet(3, kEntries);
    Tables t;
    computeKojin(sheet, 3, {}, t.kojin);
    runKojinActivation(t.kojin, 3, {});
    writeDantaiHeadings(t.dantai);
    computeDantai(sheet, 3, {}, t.dantai);
    runDantaiActivation(t.dantai);
    return t;
}

// The copied forms of a results table's cells: the tab-separated text read back gives exactly
// the cells that its results file holds, and the forms and the file are the kept ones.
void expectCopiedAsFile(const TextTable& cells, const std::string& file, const std::string& stem)
{
    const tabletext::TableForms forms = tabletext::tableForms(cells);
    std::vector<std::vector<std::string>> fileCells = files::parseScoreFile(file).rowsCopy();
    for (auto& row : fileCells)
        for (auto& cell : row)
            cell = cp932::toUtf8(cell);
    EXPECT_EQ(tabletext::parseBlock(forms.tabSeparatedUtf8).rowsCopy(), fileCells);
    EXPECT_EQ(forms.tabSeparatedUtf8, kept(stem + ".tsv", forms.tabSeparatedUtf8));
    EXPECT_EQ(forms.htmlUtf8, kept(stem + ".html", forms.htmlUtf8));
    EXPECT_EQ(file, kept(stem + ".csv", file));
}

} // namespace

TEST(ResultsTable, KojinCopiedAsTheFileCells)
{
    const Tables t = activated();
    expectCopiedAsFile(kojinResultsCells(t.kojin), kojinResultsFile(t.kojin), "kojin");
}

TEST(ResultsTable, DantaiCopiedAsTheFileCells)
{
    const Tables t = activated();
    expectCopiedAsFile(dantaiResultsCells(t.dantai), dantaiResultsFile(t.dantai), "dantai");
}

} // namespace sp

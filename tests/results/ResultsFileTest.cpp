#include "results/ResultsFile.h"
#include "results/DantaiResults.h"
#include "results/KojinResults.h"

#include "ResultsTestSheets.h"

#include <gtest/gtest.h>

namespace sp {
namespace {

using test::Entry;
using test::makeSheet;

const std::vector<Entry> kEntries = {
    {"1", "北町", "山田　太郎", "900", {"150", "160", "170"}},
    {"2", "*", "佐藤 花子", "", {"200", "210", "220"}},
    {"007", "南", "Ｏ’Ｂｒｉｅｎ \"Jr\"", "0", {"160", "160", "160"}},
    {"4", "北町", "高橋,一郎", "", {"160", "160", "160"}},
};

} // namespace

// Ranks with their tie marks and the non-ranked mark, numbers as drawn (a lane "007" as 7, the
// averages with one decimal) but not grouped, no aligning blanks, the score file's quoting.
TEST(ResultsFile, TablesAsTheWindowsShowThem)
{
    const TextTable sheet = makeSheet(3, kEntries);
    TextTable kojin;
    computeKojin(sheet, 3, {}, kojin);
    runKojinActivation(kojin, 3, {});
    EXPECT_EQ(kojinResultsFile(kojin),
              sjis("順位,ﾚｰﾝ#,所　属,　氏　名　,1Ｇ,2Ｇ,3Ｇ,ｽｸﾗｯﾁ計,ﾊﾝﾃﾞｨ,\"合 計\"\r\n"
                   "1,1,北町,山田　太郎,150,160,170,480,900,1380\r\n"
                   "--,2,*,\"佐藤 花子\",200,210,220,630,,630\r\n"
                   "2?,4,北町,\"高橋,一郎\",160,160,160,480,,480\r\n"
                   "2?,7,南,\"Ｏ’Ｂｒｉｅｎ \"\"Jr\"\"\",160,160,160,480,,480\r\n"));

    TextTable dantai;
    writeDantaiHeadings(dantai);
    computeDantai(sheet, 3, {}, dantai);
    runDantaiActivation(dantai);
    EXPECT_EQ(dantaiResultsFile(dantai), sjis("順位,所　属,総ピン,人数,ｱﾍﾞﾚｰｼﾞ,同/ｹﾞｰﾑ\r\n"
                                              "1,北町,1860,2,930.0,310.0\r\n"
                                              "2,*,630,1,630.0,210.0\r\n"
                                              "3,南,480,1,480.0,160.0\r\n"));
}

// A text that is no number is kept as it is, an empty cell stays empty, a negative number
// loses only its grouping.
TEST(ResultsFile, CellsThatAreNoNumbers)
{
    TextTable kojin;
    computeKojin(makeSheet(2, {{"A1", "", "x", "", {"", "-1234"}}}), 2, {}, kojin);
    runKojinActivation(kojin, 2, {});
    EXPECT_EQ(kojinResultsFile(kojin), sjis("順位,ﾚｰﾝ#,所　属,　氏　名　,1Ｇ,2Ｇ,ｽｸﾗｯﾁ計,ﾊﾝﾃﾞｨ,\"合 計\"\r\n"
                                            "1,A1,,x,,-1234,-1234,,-1234\r\n"));
}

// Lane and game cells are the sheet's texts, numbers only in the cell number reading (32
// bits): beyond it they stay as they are; computed totals are written in full.
TEST(ResultsFile, CopiedCellsBeyond32BitsStayAsTheyAre)
{
    struct Case {
        int G;
        Entry entry;
        std::string row;
    };
    const Case cases[] = {
        {2,
         {"+3000000000", "A", "x", "2147483647", {"2147483647", "$FFFFFFFFF"}},
         "1,+3000000000,A,x,2147483647,$FFFFFFFFF,2147483647,2147483647,4294967294\r\n"},
        {6,
         {"+3000000000", "A", "x", "", {"+1", "2", "3", "$FFFFFFFFF", "$5", "6"}},
         "1,+3000000000,A,x,1,2,3,6,$FFFFFFFFF,5,6,11,17,,17\r\n"},
    };
    for (const Case& c : cases) {
        TextTable kojin;
        computeKojin(makeSheet(c.G, {c.entry}), c.G, {}, kojin);
        runKojinActivation(kojin, c.G, {});
        const std::string file = kojinResultsFile(kojin);
        EXPECT_EQ(file.substr(file.find("\r\n") + 2), c.row) << "G " << c.G;
    }
}

} // namespace sp

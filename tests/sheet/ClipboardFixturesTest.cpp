// Clipboard texts as LibreOffice Calc and Excel put tables on the clipboard (made by
// tools/clipboard-fixtures.py), pasted at the first cell of a three-game sheet.

#include "sheet/BlockPaste.h"
#include "sheet/Cp932.h"
#include "sheet/NewSheet.h"

#include "CaseNames.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace sp;

namespace {

using Rows = std::vector<std::vector<std::string>>;

std::string fixture(const std::string& name)
{
    std::ifstream in(std::string(STRIKEPAD_CLIPBOARD_FIXTURES) + "/" + name + ".txt", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct FixtureCase {
    const char* name;    // the file's, without .txt
    std::string refusal; // UTF-8; empty: placed
    Rows rows;           // the competitor rows afterwards, as UTF-8
};

void PrintTo(const FixtureCase& c, std::ostream* os)
{
    *os << c.name;
}

class ClipboardFixture : public testing::TestWithParam<FixtureCase> {};

TEST_P(ClipboardFixture, PastedAtTheFirstCell)
{
    const FixtureCase& p = GetParam();
    const std::string text = fixture(p.name);
    ASSERT_FALSE(text.empty()) << p.name;
    TextTable t;
    buildNewSheet(t, 3);
    for (int c = 0; c < 7; ++c)
        t.setCell(c, 1, "old");
    const std::vector<Row> before = t.rowsCopy();
    const BlockPaste result = pasteBlock(t, text);
    EXPECT_EQ(result.refusalUtf8, p.refusal);
    if (!p.refusal.empty()) {
        EXPECT_EQ(t.rowsCopy(), before);
        return;
    }
    Rows rows;
    for (int r = 1; r < t.rowCount(); ++r) {
        rows.emplace_back();
        for (int c = 0; c < t.colCount(); ++c)
            rows.back().push_back(cp932::toUtf8(t.cell(c, r)));
    }
    EXPECT_EQ(rows, p.rows);
}

const Rows kPlain = {{"1", "北町クラブ", "佐藤　花子", "10", "180", "195", "201"},
                     {"1", "北町クラブ", "田中　一郎", "-5", "212", "168", "190"},
                     {"2", "ボウル～ズ", "山田　太郎", "", "150", "", "176"}};
const std::string kScore = "貼り付ける表に入力できない値があります。何も貼り付けませんでした。\n"
                           "表の 1 行目 6 列目: '301' は異常値です（300 を超えています）\n"
                           "表の 2 行目 4 列目: '1O' は整数ではありません";
const std::string kWide =
    "貼り付ける表の列数が多すぎます。表は 8 列ありますが、この位置からは 7 列までしか貼り付けられません。";
Rows fiveRows()
{
    Rows rows;
    for (int r = 1; r <= 5; ++r)
        rows.push_back({std::to_string(r), "中央", "選手" + std::to_string(r), "0", std::to_string(100 + r),
                        std::to_string(110 + r), std::to_string(120 + r)});
    return rows;
}

const FixtureCase kFixtures[] = {
    {"calc-plain", "", kPlain},
    {"excel-plain", "", kPlain},
    // Calc gives a tab and a line break inside a cell as a blank.
    {"calc-tab", "", {{"3", "チーム R", "鈴木　ﾐﾅ", "0", "300", "99", "0"}}},
    {"excel-tab", "", {{"3", "チーム\tR", "鈴木　ﾐﾅ", "0", "300", "99", "0"}}},
    // Calc leaves out the empty cells at the end of the row: the block is four cells wide.
    {"calc-multiline", "", {{"4", "南", "伊藤 二郎", "8", "old", "old", "old"}}},
    {"excel-multiline", "表の 1 行目 3 列目: 改行を含む文字列はセルに貼り付けできません。", {}},
    {"calc-score", kScore, {}},
    {"excel-score", kScore, {}},
    {"calc-wide", kWide, {}},
    {"excel-wide", kWide, {}},
    {"calc-rows", "", fiveRows()},
    {"excel-rows", "", fiveRows()},
    {"calc-blank", "", {{"8", "Kita Club", "Tom Smith", "0", "150", "160", "170"}}},
    {"excel-blank", "", {{"8", "Kita Club", "Tom Smith", "0", "150", "160", "170"}}},
    {"calc-unmappable", "表の 1 行目 3 列目の '김' はシフトJISにない文字のため貼り付けできません", {}},
    {"excel-unmappable", "表の 1 行目 3 列目の '김' はシフトJISにない文字のため貼り付けできません", {}},
    {"calc-surrogate", "表の 1 行目 3 列目の '𠮷' はシフトJISにない文字のため貼り付けできません", {}},
    {"excel-surrogate", "表の 1 行目 3 列目の '𠮷' はシフトJISにない文字のため貼り付けできません", {}},
};

INSTANTIATE_TEST_SUITE_P(Files, ClipboardFixture, testing::ValuesIn(kFixtures), caseName<FixtureCase>);

} // namespace

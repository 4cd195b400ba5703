// Tables as clipboard text: the block parser and the tab-separated and HTML formatters.

#include "sheet/TableText.h"
#include "sheet/Cp932.h"

#include "CaseNames.h"

#include <gtest/gtest.h>

using namespace sp;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// One block of clipboard text with the cells it must give; rows may differ in length, since
// nothing pads them to a common width.
struct ParseCase {
    const char* name;
    std::string text;
    Rows rows;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the case's name in
// messages instead of a dump of the struct's bytes.
void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << c.name;
}

class ParseBlock : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseBlock, RowsAndCells)
{
    EXPECT_EQ(tabletext::parseBlock(GetParam().text).rowsCopy(), GetParam().rows);
}

// A quote has its quoting sense at the start of a cell: "a<tab>b" in quotes is the one cell
// a<tab>b, while 5" keeps its quote as text. An opening quote without a partner is text too, so
// the tab after "abc still parts two cells. A break ends a row rather than starting one, which is
// why a trailing break adds no row but a second one adds a row with one empty cell.
const ParseCase kParseCases[] = {
    {"CR LF rows", "a\tb\r\nc\td\r\n", {{"a", "b"}, {"c", "d"}}},
    {"LF rows", "a\tb\nc\td\n", {{"a", "b"}, {"c", "d"}}},
    {"CR rows", "a\rb\r", {{"a"}, {"b"}}},
    {"last row without a break", "a\tb\nc", {{"a", "b"}, {"c"}}},
    {"final empty line is no row", "a\n\n", {{"a"}, {""}}},
    {"one break", "\n", {{""}}},
    {"empty text", "", {}},
    {"empty cells kept", "\t\tx\t\n", {{"", "", "x", ""}}},
    {"quoted tab", "\"a\tb\"\tc\r\n", {{"a\tb", "c"}}},
    {"doubled quote", "\"x\"\"y\"\t1\n", {{"x\"y", "1"}}},
    {"quoted line breaks", "\"x\r\ny\"\tz\n2\n", {{"x\r\ny", "z"}, {"2"}}},
    {"quote inside a cell", "5\"\t6\"7\n", {{"5\"", "6\"7"}}},
    {"quote never closed", "\"abc\tdef\n", {{"\"abc", "def"}}},
    {"text after the closing quote", "\"ab\"c\td\n", {{"abc", "d"}}},
    {"quoted empty cell", "\"\"\tx\n", {{"", "x"}}},
    {"ragged rows", "a\tb\tc\nd\n", {{"a", "b", "c"}, {"d"}}},
    // Calc's text/plain: no quoting, LF after every row.
    {"Calc text",
     "1\t\xE5\x8C\x97\xE7\x94\xBA\t Tom Smith \n",
     {{"1", "\xE5\x8C\x97\xE7\x94\xBA", " Tom Smith "}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ParseBlock, testing::ValuesIn(kParseCases), caseName<ParseCase>);

TEST(TableText, BlocksAreTextsWithTabsOrBreaks)
{
    EXPECT_TRUE(tabletext::isBlock("a\tb"));
    EXPECT_TRUE(tabletext::isBlock("80\n"));
    EXPECT_TRUE(tabletext::isBlock("80\r"));
    EXPECT_FALSE(tabletext::isBlock("Tom Smith"));
    EXPECT_FALSE(tabletext::isBlock(""));
}

// The first row sets the width, so rows must not be empty and no later row may be longer than the
// first. Cells hold code page 932 bytes, hence sjis() around the Japanese texts of the callers.
TextTable tableOf(const Rows& rows)
{
    TextTable t;
    t.setSize(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            t.setCell(static_cast<int>(c), static_cast<int>(r), rows[r][c]);
    return t;
}

TEST(TableText, TabSeparatedTextQuotesWhatSpreadsheetsQuote)
{
    // The empty last cell of the first row still gets its tab, which leaves a tab directly before
    // the CR LF. Blanks at the ends of " 7 " call for no quotes.
    const TextTable t = tableOf({{sjis("氏名"), "a\tb", ""}, {"x\"y", "two\r\nlines", " 7 "}});
    EXPECT_EQ(tabletext::tableForms(t).tabSeparatedUtf8,
              "\xE6\xB0\x8F\xE5\x90\x8D\t\"a\tb\"\t\r\n\"x\"\"y\"\t\"two\r\nlines\"\t 7 \r\n");
}

TEST(TableText, TabSeparatedTextReadsBackAsTheSameCells)
{
    // Every code page 932 text of one line, also undecodable bytes (which come back as U+FFFD).
    const Rows cells = {{sjis("ﾚｰﾝ#"), sjis(" 所　属 "), sjis("髙橋①～"), "\"q\"", "a\tb"},
                        {"1", "", "\\ 5C", "-5", "$1F"}};
    const TextTable t = tableOf(cells);
    const CellLines back = tabletext::parseBlock(tabletext::tableForms(t).tabSeparatedUtf8);
    Rows utf8;
    // The table holds code page 932 but the formatter writes UTF-8, so the expected cells go
    // through the same conversion before they are compared.
    for (const auto& row : cells) {
        utf8.emplace_back();
        for (const auto& cell : row)
            utf8.back().push_back(cp932::toUtf8(cell));
    }
    EXPECT_EQ(back.rowsCopy(), utf8);
}

TEST(TableText, HtmlTableEscapesEveryText)
{
    // No fixed rows are set, yet the first row must come out as th cells. Of two blanks in a row
    // the second becomes &#32;, which keeps HTML from collapsing them, while the single blank in
    // "a b" stays as it is; CR LF gives one <br>.
    const TextTable t = tableOf({{sjis("順位"), "a&b", "x  y\tz"}, {"<1>", "\"x\"\r\ny", "a b"}});
    const std::string html = tabletext::tableForms(t).htmlUtf8;
    EXPECT_NE(html.find("charset=utf-8"), std::string::npos);
    EXPECT_NE(html.find("<tr><th>\xE9\xA0\x86\xE4\xBD\x8D</th><th>a&amp;b</th><th>x &#32;y&#9;z</th></tr>"),
              std::string::npos);
    EXPECT_NE(html.find("<tr><td>&lt;1&gt;</td><td>&quot;x&quot;<br>y</td><td>a b</td></tr>"),
              std::string::npos);
}

} // namespace

namespace {

// The paste's conversion through the direct table agrees with the typed text's, character by
// character, for every character of the Basic Multilingual Plane and for broken UTF-8.
TEST(TableText, PasteConversionAgreesWithTheInputConversion)
{
    std::vector<std::string> inputs = {"\xC0\x80", "\xE3\x81", "\xFF", "a\xED\xA0\x80", "\xF0\xA0\xAE\xB7"};
    // The range takes in the surrogates 0xD800 to 0xDFFF, which the three-byte branch encodes
    // although they are not valid UTF-8; both conversions must treat them alike.
    for (char32_t u = 1; u < 0x10000; ++u) {
        std::string utf8;
        if (u < 0x80) {
            utf8 += static_cast<char>(u);
        } else if (u < 0x800) {
            utf8 += static_cast<char>(0xC0 | (u >> 6));
            utf8 += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            // For example 0x3042 gives 0xE3, 0x81, 0x82: its top four bits, then two groups of
            // six.
            utf8 += static_cast<char>(0xE0 | (u >> 12));
            utf8 += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (u & 0x3F));
        }
        inputs.push_back("x" + utf8);
    }
    for (const std::string& input : inputs) {
        // Text already in the string shows that the conversion appends and leaves what was there.
        // After a refusal the content of out is not compared.
        std::string out = "pre";
        const bool held = cp932::appendFromUtf8Input(out, input);
        const std::optional<std::string> expected = cp932::fromUtf8Input(input);
        ASSERT_EQ(held, expected.has_value()) << input;
        if (held)
            ASSERT_EQ(out, "pre" + *expected) << input;
    }
}

} // namespace

// The network page's resources: escaping, the JSON of the standings, entity tags, the page.

#include "web/StandingsPage.h"
#include "ResultsTestSheets.h"
#include "StandingsFromSheet.h"
#include "sheet/Cp932.h"
#include "web/QrCode.h"

#include <gtest/gtest.h>

using namespace sp;
using sp::test::Entry;

namespace {

// The input is UTF-8; json includes the quotes that appendJsonString puts around the text, while
// html is the bare escaped text.
struct EscapeCase {
    std::string in;
    std::string html;
    std::string json;
};

TEST(StandingsPage, EscapesEveryTextForHtmlAndJson)
{
    const std::vector<EscapeCase> cases = {
        {"山田　太郎", "山田　太郎", "\"山田　太郎\""},
        {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;",
         "\"\\u003cscript\\u003ealert(1)\\u003c/script\\u003e\""},
        {"A&B \"C\" 'D'", "A&amp;B &quot;C&quot; &#39;D&#39;", "\"A\\u0026B \\\"C\\\" 'D'\""},
        {"back\\slash\ttab\n", "back\\slash\ttab\n", "\"back\\\\slash\\u0009tab\\u000a\""},
        {"\xE2\x80\xA8\xE2\x80\xA9", "\xE2\x80\xA8\xE2\x80\xA9", "\"\\u2028\\u2029\""},
    };
    for (const EscapeCase& c : cases) {
        EXPECT_EQ(web::htmlEscaped(c.in), c.html) << c.in;
        std::string json;
        web::appendJsonString(json, c.in);
        EXPECT_EQ(json, c.json) << c.in;
    }
}

// Names holding markup and quotes, in code page 932 on the sheet.
const std::vector<Entry> kMarkup = {
    {"1", "<b>倶楽部</b>", "山田 & \"太郎\"", "", {"200", "190", "180"}},
    {"2", "O'Neil's", "</script><script>x()</script>", "", {"150", "300", "100"}},
};

TEST(StandingsPage, JsonHoldsTheWindowsCellTextsEscaped)
{
    const TextTable sheet = test::makeSheet(3, kMarkup);
    // The title goes in as code page 932 and is looked for below in UTF-8, so the conversion is
    // tested along with the escaping.
    const web::Standings s = webtest::standingsFromSheet(sheet, 3, {}, sjis("<大会>.csv"), "12:34:56");
    const std::string json = web::standingsJson(s);
    // No markup character survives unescaped anywhere in the JSON.
    EXPECT_EQ(json.find('<'), std::string::npos);
    EXPECT_EQ(json.find('>'), std::string::npos);
    EXPECT_EQ(json.find('&'), std::string::npos);
    EXPECT_NE(json.find("\"title\":\"\\u003c大会\\u003e.csv\""), std::string::npos);
    EXPECT_NE(json.find("\"updated\":\"12:34:56\""), std::string::npos);
    // Each cell text of both tables is there, as the windows draw it, in UTF-8.
    for (int r = 1; r < s.kojin.rowCount(); ++r)
        for (int c = 0; c < s.kojin.colCount(); ++c) {
            // The cell is searched with its quotes, so "1" cannot be found inside "12". This
            // proves presence only, not the place in the table. Row 0 is left out because it holds
            // the headings.
            std::string cell;
            web::appendJsonString(cell, cp932::toUtf8(kojinCellText(s.kojin, c, r)));
            EXPECT_NE(json.find(cell), std::string::npos) << c << "," << r << " " << cell;
        }
    for (int r = 1; r < s.dantai.rowCount(); ++r)
        for (int c = 0; c < s.dantai.colCount(); ++c) {
            std::string cell;
            web::appendJsonString(cell, cp932::toUtf8(dantaiCellText(s.dantai, c, r)));
            EXPECT_NE(json.find(cell), std::string::npos) << c << "," << r << " " << cell;
        }
}

// The roles are compared as one piece of text, so the order of the keys counts as well as the
// numbers.
struct LayoutCase {
    int games;
    std::string roles; // the role columns as the JSON gives them
};

TEST(StandingsPage, JsonNamesTheColumnsOfBothLayouts)
{
    // With 2 and 4 games the game columns follow one another from 4. With 6 games they come in two
    // groups of three, and columns 7 and 11 are not among them: a reader that counted on from 4
    // would take the wrong cells.
    const std::vector<LayoutCase> cases = {
        {2, "\"rank\":0,\"lane\":1,\"club\":2,\"name\":3,\"scratch\":6,\"handicap\":7,\"total\":8,\"games\":["
            "4,5]"},
        {4, "\"rank\":0,\"lane\":1,\"club\":2,\"name\":3,\"scratch\":8,\"handicap\":9,\"total\":10,\"games\":"
            "[4,5,6,7]"},
        {6, "\"rank\":0,\"lane\":1,\"club\":2,\"name\":3,\"scratch\":12,\"handicap\":13,\"total\":14,"
            "\"games\":[4,5,6,8,9,10]"},
    };
    for (const LayoutCase& c : cases) {
        const TextTable sheet =
            test::makeSheet(c.games, {{"1", "A", "X", "10", {"100", "200", "150", "120", "110", "130"}}});
        const std::string json = web::standingsJson(webtest::standingsFromSheet(sheet, c.games));
        EXPECT_NE(json.find(c.roles), std::string::npos) << c.games << " games: " << json;
    }
}

// The whole text is compared, which fixes the order of the keys and the absence of blanks. Neither
// flag is set here, so both tables come out as null rather than as empty objects.
TEST(StandingsPage, TablesNotShownAreNull)
{
    web::Standings s;
    s.title = sjis("大会.csv");
    EXPECT_EQ(web::standingsJson(s),
              "{\"title\":\"大会.csv\",\"updated\":\"\",\"kojin\":null,\"dantai\":null}");
}

TEST(StandingsPage, EntityTagFollowsTheBytes)
{
    // Equal bytes must give an equal tag, or unchanged standings published again would never be
    // answered with 304.
    const std::string a = web::entityTag("{\"a\":1}");
    EXPECT_EQ(a, web::entityTag("{\"a\":1}"));
    EXPECT_NE(a, web::entityTag("{\"a\":2}"));
    // Sixteen characters between two quotes; the quotes belong to the tag as HTTP defines it.
    EXPECT_EQ(a.size(), 18u);
    EXPECT_EQ(a.front(), '"');
    EXPECT_EQ(a.back(), '"');
}

TEST(StandingsPage, PageIsJapaneseUtf8WithTheTitleEscaped)
{
    // The title holds every kind of character the title element must escape here: brackets, an
    // ampersand and double quotes.
    const std::string page = web::standingsPageHtml(sjis("<春季>&\"大会\".csv"));
    EXPECT_NE(page.find("<html lang=\"ja\">"), std::string::npos);
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(page.find("name=\"viewport\""), std::string::npos);
    EXPECT_NE(page.find("<title>&lt;春季&gt;&amp;&quot;大会&quot;.csv 成績速報</title>"), std::string::npos);
    EXPECT_EQ(page.find("<春季>"), std::string::npos);
    EXPECT_NE(page.find("placeholder=\"氏名で検索\""), std::string::npos);
    EXPECT_NE(page.find("<script src=\"/standings.js\" defer></script>"), std::string::npos);
    // The script writes texts with textContent only, and polls with the entity tag.
    const std::string_view script = web::standingsPageScript();
    EXPECT_EQ(script.find("innerHTML"), std::string_view::npos);
    EXPECT_NE(script.find("If-None-Match"), std::string_view::npos);
    EXPECT_NE(script.find("'/standings.json'"), std::string_view::npos);
}

TEST(QrCode, EncodesTheAddress)
{
    // This address is exactly 26 bytes long, the most that version 2 takes at this level. One more
    // character would need version 3, with 29 modules a side.
    const web::QrCode code = web::qrCode("http://192.168.10.20:8080/");
    ASSERT_EQ(code.size, 25); // version 2 holds 26 bytes at level M
    // The three finder patterns: a dark 7x7 ring in three corners.
    for (auto [x0, y0] : {std::pair{0, 0}, std::pair{18, 0}, std::pair{0, 18}}) {
        // Only the top row and the left column of each ring are checked. The origins at 18 come
        // from 25 - 7, the last place where a pattern of 7 fits.
        for (int i = 0; i < 7; ++i) {
            EXPECT_TRUE(code.isDark(x0 + i, y0));
            EXPECT_TRUE(code.isDark(x0, y0 + i));
        }
        // Inside the dark ring lies a light one, and in the middle a dark 3x3 block whose centre
        // is at offset 3.
        EXPECT_FALSE(code.isDark(x0 + 1, y0 + 1));
        EXPECT_TRUE(code.isDark(x0 + 3, y0 + 3));
    }
}

} // namespace

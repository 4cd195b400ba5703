/*
 * Checks the writer formatScoreFile and the readers parseScoreFile and splitLine for
 * comma-separated score sheets in code page 932. Rows of strings go through sheetOf into a
 * TextTable to be written, and what the reader finds comes back as CellLines, compared as rows or
 * cell by cell. Tables of examples pin down exact bytes and items, while seeded random input is
 * compared with slower reference code or read back after writing. Tests wrapped in inBothForms run
 * twice, because allowWideCode is a shared switch that selects which file loops may be used. The
 * last test also follows parsed lines into a table and measures its store of long texts.
 */
#include "files/ScoreFile.h"
#include "ScoreFileCheck.h"
#include "files/TextEncoding.h"
#include "sheet/Cp932.h"
#include "sheet/NewSheet.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

using namespace sp;
using namespace sp::files;
using namespace std::string_literals;

namespace {

// Makes the table as wide as the longest row and sets its size before any row is stored, so each
// setRow call meets a row index that exists.
TextTable sheetOf(const std::vector<Row>& rows)
{
    TextTable t;
    // Starting at 1 keeps one column even when the list is empty or holds only empty rows.
    std::size_t cols = 1;
    for (const Row& r : rows)
        cols = std::max(cols, r.size());
    t.setSize(static_cast<int>(cols), static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        t.setRow(static_cast<int>(r), rows[r]);
    return t;
}

// Runs body once with the form of the file loops for newer processors allowed (taken where
// this processor has what it needs) and once with only the form for any processor.
template <class Body> void inBothForms(Body body)
{
    // The loop ends with the wide form switched off, so this destructor switches it on again for
    // the tests that run afterwards, also when body throws. It sets true outright and does not
    // remember an earlier setting.
    struct Restore {
        ~Restore() { allowWideCode(true); }
    } restore;
    for (const bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "form for newer processors" : "form for any processor");
        allowWideCode(wide);
        // A failing ASSERT in a lambda returns from that lambda only, so the second form still
        // runs after the first has failed, and the trace above tells which one a message belongs
        // to.
        body();
    }
}

} // namespace

// Whole outputs are compared, line ends included, so a missing final CR LF fails as surely as a
// wrong quote.
TEST(ScoreFileWrite, BytesOfExamples)
{
    struct Case {
        const char* what;
        std::vector<Row> rows;
        std::string bytes;
    };
    const Row h3 = newSheetHeadings(3);
    // Texts with a zero byte need the s suffix, since a plain literal would end there. For lone
    // lead bytes, count pairs from the left: in 0x81 0x81 0x81 the first two form one character
    // and the third has no second byte, so the cell is quoted; 0x81 0x81 is one whole character
    // and stays bare.
    const Case cases[] = {
        {"new three-game sheet: columns 1, 2, 4, 5, 6 quoted, 0 and 3 not; the empty row is six commas",
         {h3, Row(7)},
         sjis("ﾚｰﾝ#,\" 所　属 \",\" 　氏　名　\",ﾊﾝﾃﾞｨ,\" 1Ｇ \",\" 2Ｇ \",\" 3Ｇ \"\r\n,,,,,,\r\n")},
        {"empty handicap and scores: four commas after the name",
         {{"12", sjis("北町クラブ"), sjis("佐藤　花子"), "", "", "", ""}},
         sjis("12,北町クラブ,佐藤　花子,,,,\r\n")},
        {"a name with an ASCII blank is quoted, with a full-width blank not",
         {{sjis("山田 太郎"), sjis("山田　太郎")}},
         sjis("\"山田 太郎\",山田　太郎\r\n")},
        {"a double quote is doubled inside quotes; a comma alone causes quotes",
         {{"a\"b,c", "x,y", "\""}},
         "\"a\"\"b,c\",\"x,y\",\"\"\"\"\r\n"},
        {"a control byte causes quotes, a zero byte and DEL do not",
         {{"a\tb", "a\0b"s, "a\x7f"}},
         "\"a\tb\",a\0b,a\x7f\r\n"s},
        {"a single empty cell is written as two double quotes", {Row(1), {"x"}}, "\"\"\r\nx\r\n"},
        {"the second byte of a double-byte character never counts (lead byte 0x81 before a comma)",
         {{"\x81,", "b"}},
         "\x81,,b\r\n"},
        {"the full-width blank is 0x81 0x40 and causes no quotes", {{sjis("　")}}, "\x81\x40\r\n"},
        {"a cell ending in a lone lead byte is quoted, so it cannot take the comma after it",
         {{"1", "ab\x81", "\x81\x81\x81", "\x81\x81"}},
         "1,\"ab\x81\",\"\x81\x81\x81\",\x81\x81\r\n"},
        {"inside quotes every double quote byte is doubled, also one after a lead byte",
         {{"a \x81\"", "\x81\""}},
         "\"a \x81\"\"\",\x81\"\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatScoreFile(sheetOf(c.rows)), c.bytes) << c.what;
}

// The expected lists tell apart a file with no lines, written {}, a line with no items, written
// {{}}, and a line with one empty item, written {{""}}.
TEST(ScoreFileRead, LinesAndItemsOfExamples)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<Row> lines;
    };
    // Some literals are split in two because a hex escape takes every hex digit after it: "\x1A"
    // followed directly by a would be read as one longer number. In the case with LF inside
    // quotes, the first line is an unclosed quote holding a; the next line starts with b, so its
    // double quote is in the middle of an unquoted item and stays as a byte, giving b".
    const Case cases[] = {
        {"quoted items and doubled quotes", "\"a\"\"b,c\",x\r\n", {{"a\"b,c", "x"}}},
        {"an unquoted blank inside a field, as spreadsheets write a name, stays in it",
         sjis("1,山田 太郎,5\r\n"),
         {{"1", sjis("山田 太郎"), "5"}}},
        {"blanks next to commas belong to the separator", "  a , b ,c  \r\n", {{"a", "b", "c"}}},
        {"two commas give an empty item, a final comma none", "a,,b,\r\n", {{"a", "", "b"}}},
        {"empty handicap and scores: the empty cells read back empty, the last as a missing item",
         "1,A,B,,,,\r\n",
         {{"1", "A", "B", "", "", ""}}},
        {"a leading comma gives an empty first item", ",a\r\n", {{"", "a"}}},
        {"text right after a closing quote starts a new item", "\"ab\"cd\r\n", {{"ab", "cd"}}},
        {"blank lines and lines of blanks give no items", "a\r\n\r\n \t \r\nb", {{"a"}, {}, {}, {"b"}}},
        {"the last line needs no line end", "a\r\nb", {{"a"}, {"b"}}},
        {"a CR alone ends a line", "a\rb\r", {{"a"}, {"b"}}},
        {"an LF alone ends a line, as spreadsheets on Linux write", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}},
        {"line ends mixed in one file", "a\r\nb\nc\rd\n\re", {{"a"}, {"b"}, {"c"}, {"d"}, {}, {"e"}}},
        {"LF CR is two line ends, CR LF one", "a\n\rb\r\n\nc", {{"a"}, {}, {"b"}, {}, {"c"}}},
        {"an LF alone ends a line inside quotes too, as a CR does",
         "\"a\nb\"\r\n\"c\rd\"",
         {{"a"}, {"b\""}, {"c"}, {"d\""}}},
        {"an LF-only file without a final line end", "x\n\ny", {{"x"}, {}, {"y"}}},
        {"0x1A ends the file", "a\r\nb\x1A\r\nc\r\n", {{"a"}, {"b"}}},
        {"0x1A at the start leaves an empty file",
         "\x1A"
         "a\r\n",
         {}},
        {"an empty file has no lines", "", {}},
        {"a single CR LF is one empty line", "\r\n", {{}}},
        {"an unclosed quote takes the rest of the line", "a,\"b,c \"\"d\r\ne", {{"a", "b,c \"d"}, {"e"}}},
        {"a zero byte is an ordinary byte", "a\0b,\"c\0\"\r\n"s, {{"a\0b"s, "c\0"s}}},
        {"the second byte of a double-byte character never separates", "\x81,x,y\r\n", {{"\x81,x", "y"}}},
        {"a lead byte at the end of a line stands alone", "a,\x81\r\nb", {{"a", "\x81"}, {"b"}}},
        {"two double quotes are one empty item", "\"\"\r\n", {{""}}},
        {"inside quotes a lead byte never takes the closing quote",
         "\"1\",\"ab\x81\",\"c\"\r\n",
         {{"1", "ab\x81", "c"}}},
        {"inside quotes a lead byte never takes a doubled quote", "\"\x81\"\"\",x\r\n", {{"\x81\"", "x"}}},
        {"an unclosed quote after a lead byte ends at the line end", "\"a\x81\r\nb", {{"a\x81"}, {"b"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseScoreFile(c.bytes).rowsCopy(), c.lines) << c.what;
}

// An ASCII blank within an unquoted item is kept, while blanks at either end of the item are
// dropped; a tab or another control byte separates instead. So "  a b  ,  c d  " gives "a b" and
// "c d", but "a", tab, "b" gives two items.
TEST(ScoreFileRead, AsciiBlanksInsideUnquotedItems)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<Row> lines;
    };
    const Case cases[] = {
        {"a name from a spreadsheet keeps the handicap and scores in their columns",
         sjis("3,北町クラブ,山田 太郎,10,180,200\r\n"),
         {{"3", sjis("北町クラブ"), sjis("山田 太郎"), "10", "180", "200"}}},
        {"several blanks and several words", "a  b c,d\r\n", {{"a  b c", "d"}}},
        {"blanks next to a comma and at the line's ends give no item",
         "  a b  ,  c d  \r\n",
         {{"a b", "c d"}}},
        {"blanks before a comma that ends the line", "a b ,\r\n", {{"a b"}}},
        {"an empty item before and after", ", a b ,\r\n", {{"", "a b"}}},
        {"a tab keeps separating, beside blanks too",
         "a\tb,c \td,e\t f\r\n",
         {{"a", "b", "c", "d", "e", "f"}}},
        {"another control byte keeps separating",
         "a\x1b"
         "b\r\n",
         {{"a", "b"}}},
        {"after a quoted item a blank still starts a new one", "\"a b\" c\r\n", {{"a b", "c"}}},
        {"a quote after inner blanks is a byte of the item", "a \"b\",c\r\n", {{"a \"b\"", "c"}}},
        {"a double-byte character after the blank", sjis("ab 山,x\r\n"), {{sjis("ab 山"), "x"}}},
        {"a lead byte before the blank takes it", "\x81 b c\r\n", {{"\x81 b c"}}},
        {"a blank before the line end of an LF file", "a b \nc d\n", {{"a b"}, {"c d"}}},
        {"a blank before 0x1A, which ends the file",
         "a b \x1A"
         "c",
         {{"a b"}}},
        {"a line of blanks gives no item", "   \r\n", {{}}},
    };
    for (const Case& c : cases) {
        inBothForms([&] { EXPECT_EQ(parseScoreFile(c.bytes).rowsCopy(), c.lines) << c.what; });
        // The line alone reads the same.
        const std::string line = c.bytes.substr(0, c.bytes.find_first_of("\r\n\x1A"));
        // For a file of several lines only the first is compared here.
        EXPECT_EQ(splitLine(line), c.lines.empty() ? Row{} : c.lines[0]) << c.what;
    }
}

TEST(ScoreFileRead, LongItemsAndLeadBytesAtEveryPlace)
{
    // Items longer than the reader takes at once, and a lead byte value just before a stop
    // at each place of a long item: the same rules however far into the line.
    const std::string a20(20, 'a');
    // The prefix moves each stop byte through 40 neighbouring places, so a loop that works in
    // blocks of up to 40 bytes meets the stop at every position within a block.
    for (std::size_t n = 0; n < 40; ++n) {
        const std::string head(n, 'x');
        struct Case {
            std::string bytes;
            std::vector<Row> lines;
        };
        // With n at 0 the prefix is empty, which changes one expectation: "1," then a blank then
        // the long item has its blank next to the comma, so the blank is dropped. From n = 1 on,
        // the same blank stands between two words and is kept, hence the choice on head.empty().
        const Case cases[] = {
            {head + "\x81,y,z\r\n", {{head + "\x81,y", "z"}}},     // the lead byte takes the comma
            {head + "\x81\x81,y\r\n", {{head + "\x81\x81", "y"}}}, // the second is its trail
            {head + "\x81 y\r\n", {{head + "\x81 y"}}},            // takes a blank too
            {head + "\x81\r\ny\r\n", {{head + "\x81"}, {"y"}}},    // never a line end
            {head + "\xA5,y\r\n", {{head + "\xA5", "y"}}},         // a half-width kana is no lead
            {head + "," + a20 + "," + a20 + "\r\n", {{head, a20, a20}}},
            {"\"" + head + a20 + "\"\"q\",w\r\n", {{head + a20 + "\"q", "w"}}},
            {"\"" + head + a20 + "\r\nv", {{head + a20}, {"v"}}},
            {"1," + head + " " + a20 + ",2\r\n", {{"1", head.empty() ? a20 : head + " " + a20, "2"}}},
            {head + "\x81 " + a20 + " ,z\r\n", {{head + "\x81 " + a20, "z"}}},
        };
        for (const Case& c : cases)
            EXPECT_EQ(parseScoreFile(c.bytes).rowsCopy(), c.lines) << n << ": " << c.bytes;
    }
}

// The writing rules character by character, for comparing the writer with.
std::string referenceLine(const Row& cells)
{
    // A lone empty cell written as nothing would leave a bare line end, which reads back as a line
    // without items. Two double quotes keep it as one empty item. Rows of several empty cells
    // don't need this, as their commas show the cells.
    if (cells.size() == 1 && cells[0].empty())
        return "\"\"\r\n";
    std::string out;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        const std::string& t = cells[c];
        bool quoted = false;
        // Walks by characters, not bytes: a lead byte and its second byte are passed in one step,
        // so the second is never tested. For 0x81 followed by a comma, i goes from 0 to 2 and the
        // cell stays unquoted.
        for (std::size_t i = 0; i < t.size() && !quoted;) {
            const auto b = static_cast<unsigned char>(t[i]);
            const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
            // The range 0x01 to 0x20 covers the control bytes and the blank but leaves out the
            // zero byte. The last condition catches a lead byte with nothing after it: in "ab"
            // plus 0x81, i is 2 and the size 3, so the cell is quoted and the lead byte cannot
            // take the comma that follows.
            quoted = b == '"' || b == ',' || (b >= 0x01 && b <= 0x20) || (lead && i + 1 == t.size());
            i += lead && i + 1 < t.size() ? 2 : 1;
        }
        if (c > 0)
            out += ',';
        if (!quoted) {
            out += t;
            continue;
        }
        out += '"';
        // Here lead bytes are ignored on purpose: the reader lets no lead byte take a double quote
        // inside quotes, so each one must be doubled, even where it would be the second byte of a
        // character.
        for (char b : t) {
            out += b;
            if (b == '"')
                out += '"';
        }
        out += '"';
    }
    return out + "\r\n";
}

TEST(ScoreFileWrite, RandomAwkwardCellsAsTheCharacterWalkWritesThem)
{
    inBothForms([&] {
        // Runs of lead byte values (also as second bytes), specials after lead bytes and at every
        // place of short cells held in place and of longer ones in the byte store.
        const unsigned char bytes[] = {'a',  '1',  ' ',  '"',  ',',  '\t', 0x00, 0x21, 0x7F,
                                       0x40, 0x81, 0x9F, 0xA0, 0xDF, 0xE0, 0xFC, 0xFD, 0x22};
        // The generator is made inside the body, so both forms get the same sheets and a reported
        // round can be repeated.
        std::mt19937 rng(97);
        for (int round = 0; round < 400; ++round) {
            const int cols = 1 + static_cast<int>(rng() % 6);
            std::vector<Row> rows(1 + rng() % 5, Row(static_cast<std::size_t>(cols)));
            for (Row& r : rows)
                for (std::string& cell : r) {
                    // About a third of the cells get up to 39 bytes and the rest up to 8, which
                    // mixes texts held in place with longer ones.
                    const unsigned n = rng() % 3 == 0 ? rng() % 40 : rng() % 9;
                    // Plain cells take index 0 or indices 10 to 15 of the array, so its order
                    // matters. Those six are the edges of the two lead byte ranges, 0x81, 0x9F,
                    // 0xE0 and 0xFC, and the edges of the single-byte range between them, 0xA0 and
                    // 0xDF.
                    const bool plain = rng() % 2 == 0; // lead byte values and letters only
                    for (unsigned k = 0; k < n; ++k)
                        cell += static_cast<char>(plain ? bytes[rng() % 2 == 0 ? 0 : 10 + rng() % 6]
                                                        : bytes[rng() % std::size(bytes)]);
                }
            std::string expected;
            for (const Row& r : rows)
                expected += referenceLine(r);
            ASSERT_EQ(formatScoreFile(sheetOf(rows)), expected) << "round " << round;
            // The rows given directly as a span must produce the same bytes as the table built
            // from them.
            ASSERT_EQ(formatScoreFile(std::span<const Row>(rows)), expected) << "round " << round;
        }
    });
}

TEST(ScoreFileRoundTrip, NewSheetsReadBackCellForCell)
{
    for (int g : {2, 3, 4, 6}) {
        // Four columns stand before the games, so a sheet has g + 4 of them. The empty second row
        // for g = 2 has six cells and is written as five commas, which read back as five items.
        std::vector<Row> rows = {newSheetHeadings(g), Row(static_cast<std::size_t>(g) + 4)};
        Row full = {"3", sjis("ストライク倶楽部"), sjis("高橋　一郎"), "-12"};
        for (int k = 0; k < g; ++k)
            full.push_back(std::to_string(150 + k));
        rows.push_back(full);
        Row partial(static_cast<std::size_t>(g) + 4);
        // Holds a blank and two double quotes, so the cell must be quoted with its quotes doubled
        // and then come back unchanged, with empty cells on both sides.
        partial[2] = sjis("Ｏ’Ｂｒｉｅｎ \"Jr\"");
        rows.push_back(partial);
        std::vector<Row> back = parseScoreFile(formatScoreFile(sheetOf(rows))).rowsCopy();
        ASSERT_EQ(back.size(), rows.size());
        for (std::size_t r = 0; r < rows.size(); ++r) {
            back[r].resize(rows[r].size()); // a trailing empty cell reads back as a missing item
            EXPECT_EQ(back[r], rows[r]) << "games " << g << " row " << r;
        }
    }
}

TEST(ScoreFileRoundTrip, RandomSheetsOfAwkwardTexts)
{
    // Every text a cell can get by typing or pasting a single line, in pieces.
    const std::string pieces[] = {
        "",         " ",          "\"",       ",",        "\t",   "\v",  std::string(1, '\0'), "a", "12",
        sjis("　"), sjis("山田"), sjis("ｶﾅ"), sjis("表"), "\x7f", "\x1b"};
    // A fixed seed gives the same sheets on each run, so the round in a failure message is enough
    // to find the sheet again.
    std::mt19937 rng(20240521);
    for (int round = 0; round < 300; ++round) {
        const int cols = 1 + static_cast<int>(rng() % 8);
        const int rows = 1 + static_cast<int>(rng() % 6);
        std::vector<Row> sheet(static_cast<std::size_t>(rows), Row(static_cast<std::size_t>(cols)));
        for (Row& r : sheet)
            for (std::string& cell : r)
                for (unsigned n = rng() % 4; n > 0; --n)
                    cell += pieces[rng() % std::size(pieces)];
        sheet[0][static_cast<std::size_t>(cols) - 1] = "h"; // headings are never empty
        std::vector<Row> back = parseScoreFile(formatScoreFile(sheetOf(sheet))).rowsCopy();
        ASSERT_EQ(back.size(), sheet.size()) << "round " << round;
        for (std::size_t r = 0; r < sheet.size(); ++r) {
            // Must come before the resize: that call would cut off surplus items and hide a reader
            // that splits a cell in two. Fewer items are allowed, since a trailing empty cell
            // comes back as a missing one.
            ASSERT_LE(back[r].size(), sheet[r].size()) << "round " << round << " row " << r;
            back[r].resize(sheet[r].size());
            EXPECT_EQ(back[r], sheet[r]) << "round " << round << " row " << r;
        }
    }
}

// The file reader takes whole lines of plain items at once; the items of each line must be
// those the line reader finds in the same bytes, whatever mixture of lead bytes, second
// bytes, blanks, commas and quotes a line holds and wherever it falls.
TEST(ScoreFileRead, FileLinesAreTheItemsOfEachLine)
{
    inBothForms([&] {
        // Several pieces end in a lone lead byte, so the first byte of whichever piece follows may
        // become its second byte. That makes commas, blanks and quotes change their meaning across
        // the joins.
        const std::string pieces[] = {
            "a", "12", ",", ",,", " ", "\t", "\"", "\"\"", "\x81", "\x82", "\xE0", "\xFC", "\x9F", "\x40",
            "\xA0", "\x80", "\xFD", "\r", "\n", "\r\n", "\x1A", "\x81,", "\x81 ", "\x81\r", sjis("山田"),
            sjis("ｶﾅ"), std::string(1, '\0'),
            // Quoted items as a spreadsheet writes them, and quotes where they open nothing.
            "\"a b\",", ",\"\x81\",", "\"x,y\"\r\n", " \"\xE0\"", "\"q\"\"\",", "a\"b\",", "\x82\"c\",",
            // Names with blanks as spreadsheets write them, unquoted.
            "a b", sjis("山田 太郎"), "x  y,", " z ", "\x81 a"};
        // Mostly plain bytes, so that many lines are read whole; quotes and 0x1A now and then.
        std::mt19937 rng(160064);
        for (int round = 0; round < 3000; ++round) {
            std::string bytes;
            for (unsigned n = rng() % 400; n > 0; --n) {
                std::size_t k = rng() % std::size(pieces);
                // Three out of four quotes and 0x1A bytes are replaced by piece 0, the letter a. A
                // 0x1A ends the file, so frequent ones would leave most of the bytes unread.
                if ((pieces[k] == "\"" || pieces[k] == "\"\"" || pieces[k] == "\x1A") && rng() % 4 != 0)
                    k = 0;
                bytes += pieces[k];
            }
            // The same bytes by lines: up to a 0x1A, split at CR LF, CR and LF.
            const std::string text = bytes.substr(0, bytes.find('\x1A'));
            std::vector<Row> expected;
            // Splitting at CR and LF first is right only because a lead byte never takes a line
            // end. For "a", CR LF, LF, "b" the loop starts lines at 0, 3 and 4 and gives a, an
            // empty line and b. A final line end adds no line, because at then equals the size and
            // the loop stops.
            for (std::size_t at = 0; at < text.size();) {
                const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
                expected.push_back(splitLine(std::string_view(text).substr(at, end - at)));
                // At the end of the text, end equals the size; compare allows that position and
                // finds no match, so at moves past the size and the loop ends.
                at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
            }
            ASSERT_EQ(parseScoreFile(bytes).rowsCopy(), expected) << "round " << round << ": " << bytes;
            // Holds the reference reader to the same expectation, so that it can be relied on
            // wherever else it is compared with.
            ASSERT_EQ(check::referenceLines(bytes), expected) << "round " << round << ": " << bytes;
        }
    });
}

// A roster as a spreadsheet saves it: names with ASCII blanks unquoted, long enough that the
// reader takes most lines whole.
TEST(ScoreFileRead, SpreadsheetRosterWithUnquotedNamesKeepsItsColumns)
{
    inBothForms([&] {
        // Inner blanks must survive, both of them in "Anna  Lee", but the name with a blank at its
        // end loses that one, because it stands next to a comma.
        const std::string names[] = {sjis("山田 太郎"), "Anna  Lee", sjis("佐藤 花子 "), sjis("ｽｽﾞｷ ｲﾁﾛｳ"),
                                     "O'Neil Jr"};
        std::string bytes = sjis("ﾚｰﾝ#,所属,氏名,ﾊﾝﾃﾞｨ,1G,2G,3G\n");
        std::vector<Row> expected = {
            {sjis("ﾚｰﾝ#"), sjis("所属"), sjis("氏名"), sjis("ﾊﾝﾃﾞｨ"), "1G", "2G", "3G"}};
        for (int i = 0; i < 3000; ++i) {
            // Names repeat every 5 lines, clubs every 3 and line ends every 2, so 30 lines in a
            // row cover all their combinations.
            const std::string& name = names[i % std::size(names)];
            const std::string club = i % 3 == 0 ? sjis("北町 クラブ") : sjis("ピンズ");
            bytes += std::to_string(i % 40) + "," + club + "," + name + "," + std::to_string(i % 7) +
                     ",180,20" + std::to_string(i % 10) + ",199" + (i % 2 ? "\r\n" : "\n");
            const std::string trimmed = name.back() == ' ' ? name.substr(0, name.size() - 1) : name;
            expected.push_back({std::to_string(i % 40), club, trimmed, std::to_string(i % 7), "180",
                                "20" + std::to_string(i % 10), "199"});
        }
        ASSERT_EQ(parseScoreFile(bytes).rowsCopy(), expected);
    });
}

// Room for cells is reckoned from the file's start: a file whose later lines hold far more
// items than its first ones grows it while it is read, and loses none of them.
TEST(ScoreFileRead, FileDenserThanItsStartReadsWhole)
{
    inBothForms([&] {
        std::string bytes;
        Row longLine(2, std::string(200, 'n'));
        // Each line is 200 + 1 + 200 bytes plus CR LF, 403 in all, so 255 lines are needed to
        // reach 102400 bytes.
        while (bytes.size() < 100 * 1024)
            bytes += formatLine(longLine) + "\r\n";
        // Divides by that line length, which is exact only while the texts need no quotes; a blank
        // in longLine would break the count.
        const std::size_t sparseLines = bytes.size() / (longLine[0].size() * 2 + 3);
        Row denseLine;
        // Every third item is empty, starting with the first. The last, 19, is not, so no item is
        // lost to a trailing comma and each line reads back as 20. The line takes 39 bytes, about
        // two per item against some 200 in the lines before it.
        for (int i = 0; i < 20; ++i) // short enough to be read as whole lines
            denseLine.push_back(i % 3 == 0 ? "" : std::to_string(i));
        std::string dense;
        for (int i = 0; i < 20000; ++i)
            dense += formatLine(denseLine) + (i % 2 ? "\r\n" : "\n");
        bytes += dense;

        const CellLines lines = parseScoreFile(bytes);
        // Checked before the loop, as the later indices count on the sparse lines ending exactly
        // at sparseLines.
        ASSERT_EQ(lines.lineCount(), sparseLines + 20000);
        EXPECT_EQ(lines.cell(0, 1), longLine[1]);
        for (std::size_t i = sparseLines; i < lines.lineCount(); ++i) {
            ASSERT_EQ(lines.lineSize(i), denseLine.size()) << "line " << i;
            for (std::size_t c = 0; c < denseLine.size(); ++c)
                ASSERT_EQ(lines.cell(i, c), denseLine[c]) << "line " << i << " item " << c;
        }
    });
}

namespace {

// The bytes of the distinct texts longer than a cell holds in place.
std::size_t distinctLongBytes(const std::vector<Row>& rows)
{
    // The set drops repeats before the lengths are added, so a text found in thousands of cells
    // counts once. A text of exactly kInlineMax bytes is not counted.
    std::set<std::string> texts;
    for (const Row& row : rows)
        for (const std::string& text : row)
            if (text.size() > CellRef::kInlineMax)
                texts.insert(text);
    std::size_t n = 0;
    for (const std::string& text : texts)
        n += text.size();
    return n;
}

} // namespace

// A long text met again is kept once: the sheet's store holds each distinct text once, every
// cell reads back as written, and the sheet writes out the same bytes.
TEST(ScoreFileRead, RepeatedLongTextsAreKeptOnce)
{
    struct Case {
        const char* what;
        std::vector<Row> rows;
    };
    const auto column = [](int n, auto text) {
        std::vector<Row> rows;
        for (int r = 0; r < n; ++r)
            rows.push_back(text(r));
        return rows;
    };
    const std::string club = sjis("ストライク倶楽部");
    // Each row ends in a cell with text, so the parsed lines can be compared with the rows
    // directly, without padding for a missing last item.
    const Case cases[] = {
        {"every cell distinct",
         column(3000,
                [](int r) {
                    return Row{"competitor " + std::to_string(r), std::to_string(r) + "-th entrant"};
                })},
        {"every cell equal", column(3000,
                                    [](int) {
                                        return Row{"the same club", "the same club"};
                                    })},
        {"around the length held in place",
         column(3000,
                [](int r) {
                    Row row;
                    // For each length, three letters and four final digits give 12 distinct texts.
                    // Some of them differ in the last byte alone, so comparing only the length or
                    // the first bytes would wrongly merge them.
                    for (const std::size_t n : {6u, 7u, 8u, 9u, 15u, 16u, 17u, 33u, 70u})
                        row.push_back(std::string(n - 1, static_cast<char>('a' + r % 3)) +
                                      static_cast<char>('0' + r % 4));
                    return row;
                })},
        {"clubs repeated, names distinct",
         column(3000,
                [&](int r) {
                    return Row{std::to_string(r % 40), club + std::to_string(r % 25),
                               sjis("山田　太郎") + std::to_string(r), "150"};
                })},
        {"quoted texts with quotes and commas", column(2000,
                                                       [](int r) {
                                                           return Row{"\"quoted\", club " +
                                                                          std::to_string(r % 5),
                                                                      "a b  c " + std::to_string(r % 2), "x"};
                                                       })},
        {"a column of distinct names beside clubs",
         column(20000,
                [](int r) {
                    return Row{"name number " + std::to_string(r), "club " + std::to_string(r % 3) + "!!!"};
                })},
    };
    inBothForms([&] {
        for (const Case& c : cases) {
            const std::string bytes = formatScoreFile(sheetOf(c.rows));
            for (const bool utf8 : {false, true}) {
                SCOPED_TRACE(utf8 ? "from UTF-8" : "code page 932");
                // The second pass turns the file into UTF-8 and back to code page 932 before
                // parsing, and must arrive at the same rows and the same store.
                CellLines lines = parseScoreFile(utf8 ? cp932FileBytes(cp932::toUtf8(bytes)) : bytes);
                ASSERT_EQ(lines.rowsCopy(), c.rows) << c.what;
                TextTable t;
                // The lines are handed over to the table here, so they are compared before this
                // call and not used after it.
                t.adoptLines(std::move(lines));
                ASSERT_EQ(t.rowsCopy(), c.rows) << c.what;
                EXPECT_EQ(formatScoreFile(t), bytes) << c.what;
                // Measured before the setCell call below, which changes the texts the table holds.
                EXPECT_EQ(t.storeBytes(), distinctLongBytes(c.rows)) << c.what;
                // Writing a cell whose bytes others share changes that cell alone.
                std::vector<Row> expected = c.rows;
                // setCell takes the column first and then the row, whereas expected is indexed by
                // row and then column; both mean the first cell of the second row. In the case
                // with equal cells, 5999 others hold the same text and must keep it.
                t.setCell(0, 1, "short!!!");
                expected[1][0] = "short!!!";
                EXPECT_EQ(t.rowsCopy(), expected) << c.what;
            }
        }
    });
}

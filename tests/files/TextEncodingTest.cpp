/*
 * Pins down how file bytes are told apart as UTF-8 or code page 932 and how UTF-8 ones become code
 * page 932. Tables with fixed expectations cover the recognition, the conversion and the wording
 * of refusals. The last two tests then run the converter against plain::cp932FileBytes, first on
 * seeded random files and then on characters taken in order through Unicode. For these, outcome()
 * turns a result or a thrown Failure into one string, so that a single comparison covers both
 * endings.
 */
#include "files/TextEncoding.h"
#include "PlainUtf8Conversion.h"
#include "sheet/Cp932.h"
#include "sheet/Failure.h"

#include <gtest/gtest.h>

#include <random>

using namespace sp;
using namespace sp::files;
using namespace std::string_literals;

namespace {

// A std::string, so that kBom + "..." joins text. A hex escape takes in every hex digit that
// follows it, so text beginning with 0-9 or a-f right after one needs a literal of its own.
const std::string kBom = "\xEF\xBB\xBF";

} // namespace

TEST(TextEncoding, WhichFilesAreUtf8)
{
    struct Case {
        const char* what;
        std::string bytes;
        bool utf8;
    };
    // The rule behind the rows: a mark at the very start decides for UTF-8 whatever follows.
    // Without it, the bytes before the first 0x1A must all be valid UTF-8 and hold at least one
    // three-byte sequence. Two-byte sequences alone prove nothing, since C3 A9 is also two
    // half-width katakana in code page 932. A 0x1A saves "表\x1A\xFF", whose bad byte comes after
    // it, but not "表\xE8\xA1\x1A表", where the broken sequence comes before.
    const Case cases[] = {
        {"the byte order mark alone", kBom, true},
        {"the byte order mark before ASCII", kBom + "a,b\r\n", true},
        {"the byte order mark before bytes that are no UTF-8", kBom + "\x82\xA0", true},
        {"ASCII only reads the same either way", "a,b\r\nc,d\r\n", false},
        {"an empty file", "", false},
        {"Japanese in UTF-8", "1,山田　太郎\n", true},
        {"half-width katakana in UTF-8 are three-byte sequences", "ﾚｰﾝ#\n", true},
        {"valid UTF-8 with two-byte sequences only", "Ren\xC3\xA9,\xC2\xB1\n", false},
        {"a four-byte sequence with a three-byte one", "\xF0\x9F\x98\x80,表\n", true},
        {"a four-byte sequence alone", "\xF0\x9F\x98\x80\n", false},
        {"the standard headings in code page 932",
         sjis("ﾚｰﾝ#,\" 所　属 \",\" 　氏　名　\",ﾊﾝﾃﾞｨ,\" 1Ｇ \"\r\n"), false},
        {"a code page 932 name", sjis("1,北町クラブ,佐藤　花子\r\n"), false},
        {"UTF-8 with one byte that is none", "表,\xFF\n", false},
        {"a three-byte sequence cut short at the end", "表,\xE8\xA1", false},
        {"an overlong form", "表\xE0\x80\xAF", false},
        {"an overlong two-byte form", "表\xC0\xAF", false},
        {"a surrogate", "表\xED\xA0\x80", false},
        {"past U+10FFFF", "表\xF4\x90\x80\x80", false},
        {"a 0x1A ends the file: what follows it does not count", "表\x1A\xFF", true},
        {"a 0x1A ends the file: a sequence after it does not count", "a\x1A表", false},
        {"a 0x1A ends the file: a character it cuts is no UTF-8", "表\xE8\xA1\x1A表", false},
        {"the byte order mark after a 0x1A does not count", "\x1A" + kBom, false},
    };
    // EXPECT and not ASSERT, so one wrong row does not hide the others; the text in what tells
    // them apart.
    for (const Case& c : cases)
        EXPECT_EQ(isUtf8File(c.bytes), c.utf8) << c.what;
}

TEST(TextEncoding, Utf8FilesBecomeCodePage932)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::string cp932;
    };
    // Two paths meet here. Bytes not taken for UTF-8 pass through whole, with a 0x1A and what
    // follows it, as in the first row. UTF-8 loses its mark, and a 0x1A is dropped with everything
    // behind it: "表\r\n\x1A\xFF" ends after the line break. Line ends stay as they are in both,
    // mixed ones too.
    const Case cases[] = {
        {"a code page 932 file stays byte for byte, bytes that decode to nothing included",
         sjis("ﾚｰﾝ#,\" 所　属 \"\r\n") + "\x85\x40,\xFF\x1A\xEF",
         sjis("ﾚｰﾝ#,\" 所　属 \"\r\n") + "\x85\x40,\xFF\x1A\xEF"},
        {"headings, names and line ends of a UTF-8 file",
         "ﾚｰﾝ#,\" 所　属 \",\" 　氏　名　\"\n1,北町クラブ,\"佐藤 花子\"\r\n",
         sjis("ﾚｰﾝ#,\" 所　属 \",\" 　氏　名　\"\n1,北町クラブ,\"佐藤 花子\"\r\n")},
        {"the byte order mark is dropped", kBom + "a,表\r\n", sjis("a,表\r\n")},
        {"the byte order mark before ASCII only", kBom + "a\r\nb", "a\r\nb"},
        {"look-alikes of other systems become the code page's own", "〜−‖¢£¬—,表", sjis("～－∥￠￡￢―,表")},
        {"vendor characters of the code page", "髙,①,㈱", sjis("髙,①,㈱")},
        {"a 0x1A ends the file", "表\r\n\x1A\xFF", sjis("表\r\n")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cp932FileBytes(c.bytes), c.cp932) << c.what;
}

TEST(TextEncoding, RefusalNamesTheCharacterAndItsLine)
{
    struct Case {
        const char* what;
        std::string bytes;
        // Carries only the U+ number, because the refused character has no bytes in code page 932
        // to show it with.
        std::string message; // code page 932
        // Holds the character itself as well. It is empty where the bytes form no character, as in
        // the last row.
        std::string shown;   // UTF-8
    };
    const Case cases[] = {
        {"an emoji on the third line, CR LF line ends", "ﾚｰﾝ#\r\n1,東\r\n2,山田\xF0\x9F\x98\x80\r\n",
         sjis("3行目の U+1F600 はシフトJISにない文字のため読み込めません"),
         "3行目の '\xF0\x9F\x98\x80' (U+1F600) はシフトJISにない文字のため読み込めません"},
        {"LF line ends, the first of two characters", "表\n\n\nx\xC3\xA9\xE2\x82\xAC\n",
         sjis("4行目の U+00E9 はシフトJISにない文字のため読み込めません"),
         "4行目の '\xC3\xA9' (U+00E9) はシフトJISにない文字のため読み込めません"},
        {"CR line ends and a byte order mark", kBom + "a\rb\r\xE2\x82\xAC",
         sjis("3行目の U+20AC はシフトJISにない文字のため読み込めません"),
         "3行目の '\xE2\x82\xAC' (U+20AC) はシフトJISにない文字のため読み込めません"},
        {"the first line", "\xEA\xB0\x80,表",
         sjis("1行目の U+AC00 はシフトJISにない文字のため読み込めません"),
         "1行目の '\xEA\xB0\x80' (U+AC00) はシフトJISにない文字のため読み込めません"},
        {"a no-break space", kBom + "a\r\n\xC2\xA0",
         sjis("2行目の U+00A0 はシフトJISにない文字のため読み込めません"),
         "2行目の '\xC2\xA0' (U+00A0) はシフトJISにない文字のため読み込めません"},
        {"bytes that are no UTF-8 after the byte order mark", kBom + "a\r\nb\n\x82\xA0\r\n",
         sjis("3行目に UTF-8 の文字でないバイトがあるため読み込めません"), ""},
    };
    for (const Case& c : cases) {
        try {
            cp932FileBytes(c.bytes);
            // Reached only when nothing was thrown. ADD_FAILURE records it and lets the loop go on
            // to the next row.
            ADD_FAILURE() << c.what << ": not refused";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.message(), c.message) << c.what;
            EXPECT_EQ(failure.shownUtf8(), c.shown) << c.what;
        }
    }
}

namespace {

// What a conversion gives: its bytes, or its refusal's message and the text shown.
template <class Convert> std::string outcome(Convert convert, const std::string& bytes)
{
    try {
        // The prefixes keep the two endings apart: converted bytes that happened to equal a
        // refusal's text would still compare as different. Exceptions other than Failure are not
        // caught here and end the test.
        return "bytes " + convert(bytes);
    } catch (const Failure& failure) {
        return "refused " + failure.message() + " | " + failure.shownUtf8();
    }
}

// Encodes one character of two, three or four bytes. U+20AC gives E2 82 AC: 2 from the top bits,
// then 02 and 2C in the two continuation bytes. The caller must pass 0x80 or more, because 0x41
// would come out as the overlong C1 81, and must leave out surrogates, which are not checked for
// here.
std::string utf8Of(char32_t u)
{
    std::string s;
    if (u < 0x800) {
        s += static_cast<char>(0xC0 | (u >> 6));
    } else if (u < 0x10000) {
        s += static_cast<char>(0xE0 | (u >> 12));
        s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (u >> 18));
        s += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    }
    // The last continuation byte is the same for all three lengths, so the branches above leave it
    // out.
    return s + static_cast<char>(0x80 | (u & 0x3F));
}

} // namespace

// The one-pass converter gives the bytes and messages of the plain one (validate twice, then
// search the table character by character) for valid and invalid UTF-8 and code page 932.
TEST(TextEncoding, ConvertsAsThePlainConversionOnRandomFiles)
{
    // The order matters, since the index decides how often a piece is drawn: ordinary characters
    // first, then the two rare ones, then the broken sequences. Neighbours can join into something
    // valid, as "\xC3" before "\x80" does.
    const std::string pieces[] = {
        "a",
        "12,",
        ",",
        "\r\n",
        "\n",
        "\r",
        "\"a b\"",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789",
        "表",
        "山田　太郎",
        "ｶﾅ",
        "〜",
        "—",
        "¢",
        "±",
        "\uE000",
        "①",
        "髙", // held or folded
        "é",
        "€",
        "한",
        "\uFFFD",
        "😀",
        "\u00A0", // no code page 932 form
        kBom,
        "\x1A", // rare
        "\x80",
        "\xC0\xAF",
        "\xE0\x80\xAF",
        "\xED\xA0\x80",
        "\xF4\x90\x80\x80",
        "\xF8",
        "\xFF",
        "\xE8\xA1",
        "\xC3",
        "\xF0\x9F\x98",
        "\x82\xA0",
        "\x81\x40\x81", // no UTF-8
    };
    // Both are positions in pieces: kBom is at 24 and "\x80" at 26. A piece added or removed
    // before them means changing these numbers.
    constexpr std::size_t kFirstRare = 24, kFirstInvalid = 26;
    // The seed is fixed and the raw output is used with %, not a standard distribution, whose
    // results differ between libraries. A failing round number therefore means the same file on
    // every machine.
    std::mt19937 rng(240001);
    for (int round = 0; round < 20000; ++round) {
        // Most files valid throughout; some with a mark first, some with one bad byte or more.
        const bool invalidAllowed = rng() % 4 == 0;
        std::string bytes = rng() % 5 == 0 ? kBom : "";
        // From 0 to 59 pieces, so empty files and files of the mark alone occur too.
        for (unsigned n = rng() % 60; n > 0; --n) {
            std::size_t k = rng() % std::size(pieces);
            // Replaces an invalid piece in a file meant to be valid, and a rare piece seven times
            // in eight. Frequent 0x1A pieces would cut most files short and leave little to
            // compare.
            if ((k >= kFirstInvalid && !invalidAllowed) ||
                (k >= kFirstRare && k < kFirstInvalid && rng() % 8 != 0))
                k = rng() % kFirstRare;
            // Even where invalid pieces are allowed only one in three is kept, so that the first
            // bad byte often comes after a good stretch of text.
            if (k >= kFirstInvalid && rng() % 3 != 0)
                k = rng() % kFirstRare;
            bytes += pieces[k];
        }
        ASSERT_EQ(outcome(cp932FileBytes, bytes), outcome(plain::cp932FileBytes, bytes))
            << "round " << round << ": " << bytes;
    }
}

TEST(TextEncoding, ConvertsEveryCharacterAsThePlainConversion)
{
    // Every character the code page holds in one file, between runs of ASCII of every length
    // the block copy meets; each one it does not hold (a sample beyond the Latin-1 range)
    // refused alone, where the message names it.
    std::string held = "表";
    std::size_t run = 0;
    int unheld = 0;
    // Each code point up to U+FFFF, then every 1009th (0x3F1) above it. The start at 0x80 is the
    // lowest value utf8Of() encodes correctly.
    for (char32_t u = 0x80; u <= 0x10FFFF; u += u < 0x10000 ? 1 : 0x3F1) {
        if (u >= 0xD800 && u <= 0xDFFF)
            continue;
        const std::string ch = utf8Of(u);
        if (cp932::firstUnmappableInput(ch).empty()) {
            held += ch + std::string(run, 'a') + (u % 7 == 0 ? "\n" : "");
            // Runs go from 0 to 33 letters and start again, so the converted characters fall at
            // shifting distances from each other.
            run = (run + 1) % 34;
            continue;
        }
        // Below U+0100 each refused character is tested; from there on one in eleven. The counter
        // moves only for the latter, as || stops before it otherwise.
        if (u >= 0x100 && ++unheld % 11 != 0)
            continue;
        // The leading 表 makes the file count as UTF-8. With a two-byte or four-byte character
        // alone it would pass through unchanged and nothing would be refused.
        const std::string bytes = "表,0123456789abcdefghij" + ch + ",x\r\n";
        ASSERT_EQ(outcome(cp932FileBytes, bytes), outcome(plain::cp932FileBytes, bytes))
            << std::hex << static_cast<unsigned>(u);
    }
    const std::string converted = outcome(cp932FileBytes, held);
    // Without this check two equal refusals would satisfy the comparison below, and no converted
    // byte would have been compared.
    ASSERT_EQ(converted.substr(0, 6), "bytes ");
    EXPECT_EQ(converted, outcome(plain::cp932FileBytes, held));
}

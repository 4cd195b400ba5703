#include "sheet/Cp932.h"
#include "sheet/Failure.h"

#include <gtest/gtest.h>

#include <optional>

using namespace sp;

TEST(Cp932, RoundTripsVendorCharacters)
{
    struct Case {
        const char* utf8;
        std::string bytes;
    };
    const Case cases[] = {
        {"\\", "\x5C"},            // 0x5C is the backslash, not the yen sign
        {"～", "\x81\x60"},        // U+FF5E
        {"①", "\x87\x40"},         // NEC extension
        {"髙", "\xFB\xFC"},        // IBM extension
        {"ﾚｰﾝ#", "\xDA\xB0\xDD#"}, // half-width katakana
        {"　", "\x81\x40"},
        {"所属", "\x8F\x8A\x91\xAE"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp932::fromUtf8(c.utf8), c.bytes) << c.utf8;
        EXPECT_EQ(cp932::toUtf8(c.bytes), c.utf8) << c.utf8;
    }
}

TEST(Cp932, RefusesUnmappableWithoutSubstitution)
{
    EXPECT_FALSE(cp932::fromUtf8("a😀b").has_value());
    EXPECT_FALSE(cp932::fromUtf8("한").has_value());
    EXPECT_EQ(cp932::firstUnmappable("ok한x"), "한");
    EXPECT_EQ(cp932::firstUnmappable("氏名"), "");
}

TEST(Cp932, InputLookAlikesFoldToTheCodePageCharacters)
{
    struct Case {
        char32_t typed;
        const char* typedUtf8;
        char32_t folded;
        const char* foldedUtf8;
        std::string bytes;
    };
    const Case cases[] = {
        {0x301C, "\u301C", 0xFF5E, "\uFF5E", "\x81\x60"}, // wave dash
        {0x2212, "\u2212", 0xFF0D, "\uFF0D", "\x81\x7C"}, // minus sign
        {0x2016, "\u2016", 0x2225, "\u2225", "\x81\x61"}, // double vertical line
        {0x2014, "\u2014", 0x2015, "\u2015", "\x81\x5C"}, // em dash for the horizontal bar
        {0x00A2, "\u00A2", 0xFFE0, "\uFFE0", "\x81\x91"}, // cent sign
        {0x00A3, "\u00A3", 0xFFE1, "\uFFE1", "\x81\x92"}, // pound sign
        {0x00AC, "\u00AC", 0xFFE2, "\uFFE2", "\x81\xCA"}, // not sign
    };
    for (const Case& c : cases) {
        const std::string typed = c.typedUtf8;
        EXPECT_EQ(cp932::foldInputChar(c.typed), c.folded) << typed;
        EXPECT_EQ(cp932::foldInputChar(c.folded), c.folded) << typed;
        EXPECT_EQ(cp932::fromUtf8Input(typed), c.bytes) << typed;
        EXPECT_EQ(cp932::fromUtf8Input("a" + typed + "\u540D"), "a" + c.bytes + "\x96\xBC") << typed;
        EXPECT_EQ(cp932::firstUnmappableInput(typed), "") << typed;
        // Files and program texts are not input: the plain conversion still refuses the
        // look-alike, and the stored bytes read as the code page's own character.
        EXPECT_FALSE(cp932::fromUtf8(typed).has_value()) << typed;
        EXPECT_EQ(cp932::firstUnmappable(typed), typed);
        EXPECT_EQ(cp932::toUtf8(c.bytes), c.foldedUtf8) << typed;
        EXPECT_EQ(cp932::fromUtf8(c.foldedUtf8), c.bytes) << typed;
    }
}

TEST(Cp932, InputFoldingRefusesEverythingElseUnmappable)
{
    struct Case {
        const char* utf8;
        const char* firstBad; // empty: held
    };
    const Case cases[] = {
        {"\u301C\uD55C", "\uD55C"},                                // folded, then a Hangul syllable
        {"x\u00A5", "\u00A5"},                                     // yen sign: no best fit to 0x5C
        {"\u00A6", "\u00A6"},                                      // broken bar
        {"\u2013", "\u2013"},                                      // en dash
        {"\u00DF\u00A2", "\u00DF"},                                // the first refused one is named
        {"a\U0001F600", "\U0001F600"}, {"\uFF5E\uFF0D\u2225", ""}, // the code page's own characters stay
        {"\u00A7\u00B1", ""},                                      // held Latin-1 signs are not folded
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp932::firstUnmappableInput(c.utf8), c.firstBad) << c.utf8;
        EXPECT_EQ(cp932::fromUtf8Input(c.utf8).has_value(), *c.firstBad == 0) << c.utf8;
    }
    EXPECT_EQ(cp932::foldInputChar(U'A'), U'A');
    EXPECT_EQ(cp932::foldInputChar(0xFFFD), char32_t(0xFFFD));
    EXPECT_FALSE(cp932::fromUtf8Input("\xE3\x80").has_value()); // cut UTF-8
}

TEST(Cp932, UnchangedTextGivesBackItsBytes)
{
    // Each has a preferred code elsewhere, or does not decode at all.
    const std::string cases[] = {
        "\xED\x40",     // 纊, NEC-selected IBM row (preferred 0xFA5C)
        "\xEE\xEF",     // ⅰ (preferred 0xFA40)
        "\x87\x90",     // ≒, NEC row 13 (preferred 0x81E0)
        "\x87\x9C",     // ∪ (preferred 0x81BE)
        "\xFA\x4A",     // Ⅰ, IBM (preferred 0x8754)
        "\xFA\x54",     // ￢ (preferred 0x81CA)
        "\xFA\x58X",    // ㈱X (preferred 0x878A)
        "\xFA\x5B",     // ∵ (preferred 0x81E6)
        "q\x85\x40r",   // undefined pair: U+FFFD then "@"
        "\x81\x20x",    // invalid trail
        "ab\x81",       // lone lead byte at the end
        "\xFF\xA0\x80", // single vendor bytes
        "",
    };
    for (const std::string& original : cases) {
        const auto e = cp932::fromUtf8Edit(original, cp932::toUtf8(original));
        EXPECT_EQ(e.bytes, original) << cp932::toUtf8(original);
        EXPECT_EQ(e.refused, "");
    }
    // Encoded afresh, the vendor characters would take their preferred codes.
    EXPECT_EQ(cp932::fromUtf8(cp932::toUtf8("\xFA\x58X")), "\x87\x8AX");
}

TEST(Cp932, EditKeepsTheBytesOfTheUntouchedCharacters)
{
    struct Case {
        const char* why;
        std::string original;
        const char* edited;
        std::optional<std::string> bytes;
        const char* refused = "";
    };
    const Case cases[] = {
        {"appended", "\xFA\x58X", "㈱XY", "\xFA\x58XY"},
        {"prepended", "\xFA\x58X", "z㈱X", "z\xFA\x58X"},
        {"inserted between", "\xFA\x58\xED\x40", "㈱Z纊", "\xFA\x58Z\xED\x40"},
        {"deleted between", "\xFA\x58X\xED\x40", "㈱纊", "\xFA\x58\xED\x40"},
        {"middle replaced", "\x87\x90xy\x87\x9C", "≒z∪", "\x87\x90z\x87\x9C"},
        {"typed character encoded", "\xED\x40", "纊纊", "\xED\x40\xFA\x5C"},
        {"whole text replaced", "\xFA\x58", "Ⅰ", "\x87\x54"},
        {"all deleted", "\xFA\x4A\xFA\x4A", "", ""},
        {"typed look-alike folded", "\xFA\x5B", "∵\u301C", "\xFA\x5B\x81\x60"},
        {"typed em dash folded to the horizontal bar", "a", "a\u2014", "a\x81\x5C"},
        {"undecodable kept", "q\x85\x40r", "q\uFFFD@rs", "q\x85\x40rs"},
        {"undecodable kept, edit before", "q\x81\x20x", "zq\uFFFD x", "zq\x81\x20x"},
        {"undecodable deleted", "x\x81\x20y", "x y", "x y"},
        {"digit after a lone lead", "x\x81", "x\uFFFD1", "x\x81\x31"},
        {"lone lead would take the typed byte as trail", "x\x81", "x\uFFFDa", std::nullopt, "\uFFFD"},
        {"lone lead would take the next kept byte as trail", "x\x81 a", "x\uFFFDa", std::nullopt, "\uFFFD"},
        {"new replacement character", "xy", "x\uFFFDy", std::nullopt, "\uFFFD"},
        {"unmappable typed", "\xED\x40", "纊한", std::nullopt, "한"},
        {"unmappable typed before an undecodable byte", "\x81", "ß\uFFFD", std::nullopt, "ß"},
    };
    for (const Case& c : cases) {
        const auto e = cp932::fromUtf8Edit(c.original, c.edited);
        EXPECT_EQ(e.bytes, c.bytes) << c.why;
        EXPECT_EQ(e.refused, c.refused) << c.why;
    }
}

TEST(Cp932, UndecodableBytesShowAsReplacementEach)
{
    EXPECT_EQ(cp932::toUtf8("a\x81"), "a\uFFFD");      // lead byte at the end
    EXPECT_EQ(cp932::toUtf8("\x81\x20x"), "\uFFFD x"); // invalid trail
}

TEST(Failure, ErrorBoxAddsPeriodAfterCharactersAbove)
{
    EXPECT_EQ(errorBoxText(sjis("ﾌｧｲﾙが見つかりません")), sjis("ﾌｧｲﾙが見つかりません."));
    EXPECT_EQ(errorBoxText(sjis("I/O ｴﾗｰ (5)")), sjis("I/O ｴﾗｰ (5)"));
    EXPECT_EQ(errorBoxText("end."), "end.");
    EXPECT_EQ(errorBoxText("a,"), "a,");
    EXPECT_EQ(errorBoxText("a/"), "a/.");
}

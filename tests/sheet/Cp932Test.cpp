#include "sheet/Cp932.h"
#include "sheet/Failure.h"

#include <gtest/gtest.h>

using namespace sp;

TEST(Cp932, RoundTripsVendorCharacters)
{
    struct Case {
        const char* utf8;
        std::string bytes;
    };
    const Case cases[] = {
        {"\\", "\x5C"},                 // 0x5C is the backslash, not the yen sign
        {"～", "\x81\x60"},              // U+FF5E
        {"①", "\x87\x40"},              // NEC extension
        {"髙", "\xFB\xFC"},              // IBM extension
        {"ﾚｰﾝ#", "\xDA\xB0\xDD#"},      // half-width katakana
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

TEST(Cp932, UndecodableBytesShowAsReplacementEach)
{
    EXPECT_EQ(cp932::toUtf8("a\x81"), "a\uFFFD");         // lead byte at the end
    EXPECT_EQ(cp932::toUtf8("\x81\x20x"), "\uFFFD x");    // invalid trail
}

TEST(Failure, ErrorBoxAddsPeriodAfterCharactersAbove)
{
    EXPECT_EQ(errorBoxText(sjis("ﾌｧｲﾙが見つかりません")), sjis("ﾌｧｲﾙが見つかりません."));
    EXPECT_EQ(errorBoxText(sjis("I/O ｴﾗｰ (5)")), sjis("I/O ｴﾗｰ (5)"));
    EXPECT_EQ(errorBoxText("end."), "end.");
    EXPECT_EQ(errorBoxText("a,"), "a,");
    EXPECT_EQ(errorBoxText("a/"), "a/.");
}

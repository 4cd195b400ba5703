/*
 * Checks the conversions between stored texts and option numbers, without any settings store.
 * Unreadable option texts become 0, while the font size reader returns an empty optional, so its
 * caller can tell a bad text from a number. Both readers are driven by tables of texts with
 * expected results.
 */
#include "settings/OptionText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using sp::settings::optionFromText;
using sp::settings::optionToText;
using sp::settings::printFontSizeFromText;

struct OptionCase {
    const char* text;
    int value;
};

class OptionFromText : public testing::TestWithParam<OptionCase> {};

TEST_P(OptionFromText, ReadsAsStored)
{
    EXPECT_EQ(optionFromText(std::string_view(GetParam().text)), GetParam().value)
        << '"' << GetParam().text << '"';
}

// The whole text must be a number: leading blanks pass, but "1 " gives 0. A sign before a
// hexadecimal prefix or after it also gives 0. Values past the int range do not wrap: 0x7FFFFFFF
// is 2147483647, and 0x80000000 gives 0.
INSTANTIATE_TEST_SUITE_P(Texts, OptionFromText,
                         testing::Values(OptionCase{"0", 0}, OptionCase{"1", 1}, OptionCase{"2", 2},
                                         OptionCase{"-1", -1}, OptionCase{"+7", 7}, OptionCase{"  12", 12},
                                         OptionCase{"0x1F", 31}, OptionCase{"0X10", 16}, OptionCase{"0x", 0},
                                         OptionCase{"0x ", 0}, OptionCase{"0x-1", 0}, OptionCase{"0xZ", 0},
                                         OptionCase{"$ff", 255}, OptionCase{"$", 0}, OptionCase{"-$5", 0},
                                         OptionCase{"", 0}, OptionCase{"abc", 0}, OptionCase{"1 ", 0},
                                         OptionCase{"1.0", 0}, OptionCase{"2147483647", 2147483647},
                                         OptionCase{"2147483648", 0}, OptionCase{"0x7FFFFFFF", 2147483647},
                                         OptionCase{"0x80000000", 0}, OptionCase{"\x82\x50", 0}));

TEST(OptionText, MissingValueIsZero)
{
    EXPECT_EQ(optionFromText(std::nullopt), 0);
}

TEST(OptionText, WritesDecimalDigitsAndSign)
{
    EXPECT_EQ(optionToText(0), "0");
    EXPECT_EQ(optionToText(1), "1");
    EXPECT_EQ(optionToText(-25), "-25");
    // The smallest int is written as a subtraction because 2147483648 does not fit an int. It must
    // survive the round trip.
    EXPECT_EQ(optionFromText(optionToText(-2147483647 - 1)), -2147483647 - 1);
}

struct FontCase {
    const char* text;
    std::optional<int> size;
};

class PrintFontSize : public testing::TestWithParam<FontCase> {};

TEST_P(PrintFontSize, TakesSevenAndAbove)
{
    EXPECT_EQ(printFontSizeFromText(GetParam().text), GetParam().size) << '"' << GetParam().text << '"';
}

// The lower limit is 7, so "6" is refused, and 1000 shows no upper limit up to there. Unlike the
// option reader, this one refuses "0x10" but takes "$10" as 16.
INSTANTIATE_TEST_SUITE_P(Texts, PrintFontSize,
                         testing::Values(FontCase{"7", 7}, FontCase{"72", 72}, FontCase{" 11", 11},
                                         FontCase{"+8", 8}, FontCase{"$10", 16}, FontCase{"1000", 1000},
                                         FontCase{"6", std::nullopt}, FontCase{"0", std::nullopt},
                                         FontCase{"-9", std::nullopt}, FontCase{"abc", std::nullopt},
                                         FontCase{"", std::nullopt}, FontCase{"0x10", std::nullopt},
                                         FontCase{"12pt", std::nullopt}));

} // namespace

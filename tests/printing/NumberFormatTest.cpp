/*
 * Checks the text forms of numbers through tables of input and expected output. Integers go to
 * formatGrouped, which gives a text for every value tried, while decimal texts go to
 * formatDecimal, which gives an empty optional for what it can't read as a number. A last test
 * passes other separators to both.
 */
#include "printing/NumberFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace sp {
namespace {

TEST(FormatGrouped, GroupsByThreesWithSignInFront)
{
    struct Case {
        std::int64_t value;
        const char* expected;
    };
    // The smallest 64-bit value has a magnitude one above the largest, so negating it in the same
    // type would overflow.
    const Case cases[] = {
        {1234, "1,234"},
        {192, "192"},
        {-1234, "-1,234"},
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {-100000, "-100,000"},
        {1234567, "1,234,567"},
        {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatGrouped(c.value), c.expected) << c.value;
}

TEST(FormatDecimal, RoundsHalvesAwayFromZeroAndGroups)
{
    struct Case {
        const char* text;
        int decimals;
        const char* expected; // nullptr: no number
    };
    // Rounding comes before grouping and the sign: 9999.95 at one decimal carries to 10,000.0, and
    // -0.04 becomes 0.0 without a minus. Grouped input such as 1,234 is refused.
    const Case cases[] = {
        {"4609", 0, "4,609"},   {"1152.5", 0, "1,153"},    {"-2.5", 0, "-3"},
        {"2.49", 0, "2"},       {"1152.34", 1, "1,152.3"}, {"1152.3", 1, "1,152.3"},
        {"192", 1, "192.0"},    {"1152.25", 1, "1,152.3"}, {"0.05", 1, "0.1"},
        {"-0.05", 1, "-0.1"},   {"-0.04", 1, "0.0"},       {"9999.95", 1, "10,000.0"},
        {"999.96", 0, "1,000"}, {".5", 1, "0.5"},          {"1.", 1, "1.0"},
        {"007", 0, "7"},        {"+5", 1, "5.0"},          {" 12 ", 0, "12"},
        {"1e3", 1, "1,000.0"},  {"1.5E-1", 1, "0.2"},      {"84775", 0, "84,775"},
        {"", 0, nullptr},       {"abc", 1, nullptr},       {"12a", 0, nullptr},
        {"1,234", 0, nullptr},  {".", 0, nullptr},         {"1e", 0, nullptr},
        {"1e9999", 0, nullptr}, {"-", 1, nullptr},
    };
    for (const Case& c : cases) {
        const auto got = formatDecimal(c.text, c.decimals);
        if (c.expected == nullptr)
            EXPECT_FALSE(got.has_value()) << c.text;
        else
            EXPECT_EQ(got.value_or("<none>"), c.expected) << c.text;
    }
}

TEST(FormatDecimal, UsesTheGivenSeparators)
{
    // The group separator comes first, then the decimal one.
    const NumberSeparators german{".", ","};
    EXPECT_EQ(formatDecimal("1234.56", 1, german).value(), "1.234,6");
    EXPECT_EQ(formatGrouped(-1234567, german), "-1.234.567");
}

} // namespace
} // namespace sp

#include "results/NumberFormat.h"

#include "results/CellLook.h"

#include <gtest/gtest.h>

#include <limits>

namespace sp {
namespace {

TEST(NumberFormat, GroupedInteger)
{
    const std::pair<std::int64_t, std::string> cases[] = {
        {0, "0"},
        {192, "192"},
        {1234, "1,234"},
        {-1234, "-1,234"},
        {999999, "999,999"},
        {1000000, "1,000,000"},
        {-100, "-100"},
        {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"}};
    for (const auto& [v, text] : cases)
        EXPECT_EQ(groupedInteger(v), text) << v;
}

TEST(NumberFormat, DecimalTextRoundsHalvesAwayFromZero)
{
    struct Case {
        const char* text;
        int decimals;
        const char* out; // nullptr: no number
    };
    const Case cases[] = {{"1152.3", 1, "1,152.3"},
                          {"192", 1, "192.0"},
                          {"1040.3", 1, "1,040.3"},
                          {"4609", 0, "4,609"},
                          {"12345", 0, "12,345"},
                          {"1152.34", 1, "1,152.3"},
                          {"0.05", 1, "0.1"},
                          {"-0.05", 1, "-0.1"},
                          {"-0.04", 1, "0.0"},
                          {"2.5", 0, "3"},
                          {"-2.5", 0, "-3"},
                          {"999.95", 1, "1,000.0"},
                          {"1E15", 0, "1,000,000,000,000,000"},
                          {"1.5E-3", 1, "0.0"},
                          {".5", 0, "1"},
                          {" 7", 0, "7"},
                          {"+3", 1, "3.0"},
                          {"", 0, nullptr},
                          {"abc", 0, nullptr},
                          {"1.2.3", 0, nullptr},
                          {"12a", 0, nullptr},
                          {"1E", 0, nullptr},
                          {"-", 0, nullptr}};
    for (const Case& c : cases) {
        const auto out = formatDecimalText(c.text, c.decimals);
        if (c.out) {
            EXPECT_EQ(out, std::optional<std::string>(c.out)) << c.text;
        } else {
            EXPECT_FALSE(out) << c.text;
        }
    }
}

TEST(NumberFormat, GeneralTextWithFifteenDigits)
{
    const std::pair<long double, std::string> cases[] = {{4609.0L, "4609"},
                                                         {4.0L, "4"},
                                                         {11523 * 0.1L, "1152.3"},
                                                         {1920 * 0.1L, "192"},
                                                         {84775.0L, "84775"},
                                                         {0.0L, "0"},
                                                         {-0.0L, "0"},
                                                         {-3.5L, "-3.5"},
                                                         {1.0L / 3.0L, "0.333333333333333"},
                                                         {2.0L / 3.0L, "0.666666666666667"},
                                                         {123456789012345.0L, "123456789012345"},
                                                         {1e15L, "1E15"},
                                                         {1.5e16L, "1.5E16"},
                                                         {0.00001L, "0.00001"},
                                                         {0.000001L, "1E-6"},
                                                         {-240000100.0L, "-240000100"}};
    for (const auto& [v, text] : cases)
        EXPECT_EQ(generalNumberText(v), text) << text;
}

TEST(NumberFormat, RightAlignedKeepsTheLastBytes)
{
    const std::tuple<std::string, int, int, std::string> cases[] = {
        {"1,234", 64, 8, "  1,234"}, {"12345678", 64, 8, "2345678"},
        {"1", 16, 8, "1"},           {"1", 15, 8, ""},
        {"", 40, 8, "    "},         {"1", 8, 8, ""}};
    for (const auto& [text, width, a, out] : cases)
        EXPECT_EQ(rightAligned(text, width, a), out) << text << ' ' << width;
}

} // namespace
} // namespace sp

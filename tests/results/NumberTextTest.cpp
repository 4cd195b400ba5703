/*
 * Checks the decimal texts and cells made for numbers, first against written-out strings and then
 * by comparison. generalNumberText is the anchor: literal cases and integer arithmetic pin it
 * down, and the in-place writers and cell builders are then held to it over wide ranges.
 * decimalCell is held to std::to_chars and truncated to std::trunc instead, so neither leans on
 * that anchor. Random values come from fixed seeds, so a failure repeats with the same input.
 */
#include "results/NumberText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string_view>
#include <vector>

namespace sp {
namespace {

TEST(NumberText, GeneralTextWithFifteenDigits)
{
    // Whole numbers print in full up to fifteen digits and turn to the exponent form at 1E15; at
    // the small end 0.00001 stays plain and 0.000001 becomes 1E-6. The fifteenth digit is rounded,
    // so 2/3 ends in 7, and minus zero loses its sign.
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

TEST(NumberText, TenthsPrintAsTheirDecimalDigits)
{
    // The averages are made as k * 0.1: they print as k / 10, without a trailing ".0".
    const auto expected = [](long long k) {
        // The sign is put in front by hand because the quotient can lose it: for k = -5, -5 / 10
        // is 0, while a = 5 gives "-" + "0" + ".5".
        const long long a = k < 0 ? -k : k;
        std::string s = (k < 0 ? "-" : "") + std::to_string(a / 10);
        if (a % 10 != 0)
            s += "." + std::to_string(a % 10);
        return s;
    };
    for (long long k = -30000; k <= 30000; ++k)
        ASSERT_EQ(generalNumberText(static_cast<long double>(k) * 0.1L), k == 0 ? "0" : expected(k)) << k;
    // These have at most fourteen digits, within the fifteen the text keeps, so the inexact
    // product still rounds back to the digits of k: 99999999999999 gives 9999999999999.9.
    for (const long long k : {99999999999999LL, 12345678901234LL, -12345678901235LL, 1000000000000LL})
        EXPECT_EQ(generalNumberText(static_cast<long double>(k) * 0.1L), expected(k)) << k;
    EXPECT_EQ(generalNumberText(0.3L), "0.3");
    EXPECT_EQ(generalNumberText(1234567.25L), "1234567.25");
}

// The texts written in place match the general text of the same value: every value of the
// range the team results meet, the ends of the digit forms, and values of every size.
TEST(NumberText, IntegralAndTenthsTextsAsTheGeneralText)
{
    std::vector<long double> values;
    for (long long k = -300000; k <= 300000; ++k)
        values.push_back(static_cast<long double>(k));
    // 1e15 starts the exponent form for whole numbers and 1e16 does so for tenths, since 1e16 *
    // 0.1 is 1e15. 2^63 is the first value past a signed 64-bit integer, 2^64 past an unsigned
    // one.
    for (const long double edge : {1e13L, 1e14L, 1e15L, 1e16L, 0x1p62L, 0x1p63L, 0x1p64L})
        for (long long d = -3; d <= 3; ++d) {
            values.push_back(edge + static_cast<long double>(d));
            values.push_back(-edge - static_cast<long double>(d));
        }
    std::mt19937_64 rng(5);
    for (int i = 0; i < 20000; ++i) {
        const long double magnitude = std::ldexp(1.0L, static_cast<int>(rng() % 70));
        // The 53 random bits over 2^53 give a fraction below 1, scaled by a power of two from 2^0
        // to 2^69 and cut to a whole number: 0.7 * 8 = 5.6 gives 5. Choosing the power first makes
        // short numbers as frequent as long ones.
        const long double v = std::trunc(static_cast<long double>(rng() >> 11) / 0x1p53L * magnitude);
        values.push_back(i % 2 ? v : -v);
    }
    const long double inf = std::numeric_limits<long double>::infinity();
    values.insert(values.end(), {-0.0L, inf, -inf, std::numeric_limits<long double>::quiet_NaN()});
    CellBytes bytes;
    for (const long double v : values) {
        ASSERT_EQ(std::string_view(integralNumberText(v)), generalNumberText(v)) << static_cast<double>(v);
        ASSERT_EQ(std::string_view(tenthsNumberText(v)), generalNumberText(v * 0.1L))
            << static_cast<double>(v);
        // The cells of the tables hold the same texts.
        bytes.clear();
        // The buffer is cleared before each cell, and the view takes its start because a cell may
        // keep its text there.
        ASSERT_EQ(integralCell(v, bytes).view(bytes.data()), generalNumberText(v)) << static_cast<double>(v);
        bytes.clear();
        ASSERT_EQ(tenthsCell(v, bytes).view(bytes.data()), generalNumberText(v * 0.1L))
            << static_cast<double>(v);
    }
}

// Decimal cells put together in a register hold the digits std::to_chars writes: every value
// held in place and those around, and values of every size.
TEST(NumberText, DecimalCellsAsTheDecimalText)
{
    CellBytes bytes;
    // Returns a result instead of asserting, since ASSERT macros return void and can't stand in a
    // lambda that returns a value.
    const auto check = [&bytes](std::int64_t v) {
        bytes.clear();
        // Both the digits and their place count: a text longer than kInlineMax has to be stored in
        // the buffer, a shorter or equal one has to stay in the cell.
        const CellRef cell = decimalCell(v, bytes);
        char digits[24];
        const std::string_view expected(
            digits, static_cast<std::size_t>(std::to_chars(digits, digits + 24, v).ptr - digits));
        // One comparison a value; the assertion only where they differ.
        if (cell.view(bytes.data()) != expected || cell.isStored() != (expected.size() > CellRef::kInlineMax))
            return ::testing::AssertionResult(false) << v << ": " << cell.view(bytes.data());
        return ::testing::AssertionSuccess();
    };
    // Both ends take eight characters, so every text of one to seven characters is covered, with
    // and without a minus.
    for (std::int64_t v = -1100000; v <= 11000000; ++v)
        if (const auto result = check(v); !result)
            ASSERT_TRUE(result);
    std::mt19937_64 rng(9);
    // The shift of 0 to 63 bits varies the length: a shift of 60 leaves 0 to 15.
    for (int i = 0; i < 20000; ++i)
        ASSERT_TRUE(check(static_cast<std::int64_t>(rng() >> (rng() % 64)) * (i % 2 ? 1 : -1)));
    EXPECT_TRUE(check(std::numeric_limits<std::int64_t>::max()));
    EXPECT_TRUE(check(std::numeric_limits<std::int64_t>::min() + 1));
}

TEST(NumberText, TruncationWithoutTheRoundingModeAsStdTrunc)
{
    const long double inf = std::numeric_limits<long double>::infinity();
    // Halves tell truncation from rounding: 1.5 has to give 1, and -1.5 has to give -1.
    std::vector<long double> values = {0.0L,
                                       -0.0L,
                                       0.3L,
                                       -0.3L,
                                       0.5L,
                                       -0.5L,
                                       1.5L,
                                       -1.5L,
                                       2.5L,
                                       -2.5L,
                                       512.6L,
                                       -512.6L,
                                       199999.99L,
                                       0x1p62L - 0.5L,
                                       -0x1p62L + 0.5L,
                                       0x1p62L,
                                       0x1p62L + 1,
                                       0x1p63L,
                                       -0x1p64L,
                                       1e30L,
                                       inf,
                                       -inf,
                                       std::numeric_limits<long double>::min(),
                                       std::numeric_limits<long double>::denorm_min()};
    for (int k = -2000; k <= 2000; ++k)
        values.push_back(static_cast<long double>(k) * 0.1L + 0.5L);
    for (const long double v : values) {
        const long double t = truncated(v);
        EXPECT_EQ(t, std::trunc(v)) << static_cast<double>(v);
        // Equality takes 0 and -0 as the same, so the sign needs its own check: -0.3 has to give
        // -0.
        EXPECT_EQ(std::signbit(t), std::signbit(std::trunc(v))) << static_cast<double>(v);
    }
    // NaN doesn't equal itself, so it can't go through the loop above.
    EXPECT_TRUE(std::isnan(truncated(std::numeric_limits<long double>::quiet_NaN())));
}

} // namespace
} // namespace sp

/*
 * Checks how cell texts are read as integers, from literal expectations up to agreement between
 * two ways of reading. A table of texts with their expected values pins down the 32-bit reading
 * and its fallback form, and separate tests cover the throwing form and the 64-bit range. The last
 * test takes the text reading as its reference and compares the reading through a table cell
 * against it, so a wrong text reading should be looked for in the earlier tests first.
 */
#include "sheet/CellNumber.h"
#include "sheet/Cp932.h"
#include "sheet/Failure.h"
#include "sheet/TextTable.h"

#include <gtest/gtest.h>

using namespace sp;

TEST(CellNumber, Readings)
{
    struct Case {
        std::string text;
        // Empty when the text must be refused as an integer.
        std::optional<std::int32_t> value;
    };
    // Blanks are accepted before the number but not after it, and a sign may not precede the $ of
    // a hexadecimal text. Both notations stop at the signed 32-bit limit: $7fffffff gives
    // 2147483647, while $80000000 is refused instead of becoming negative.
    const Case cases[] = {
        {"0", 0},
        {"300", 300},
        {"-5", -5},
        {"+7", 7},
        {"  12", 12},
        {"$1F", 31},
        {"$7fffffff", 2147483647},
        {"$80000000", std::nullopt},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"-2147483648", -2147483648LL},
        {"-2147483649", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"-$1F", std::nullopt},
        {"12 ", std::nullopt},
        {"1.5", std::nullopt},
        {"1,000", std::nullopt},
        {"abc", std::nullopt},
        {sjis("１２"), std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readInt(c.text), c.value) << '"' << c.text << '"';
        // No case has the value 999, so a fallback cannot pass for a number that was read.
        EXPECT_EQ(readIntOr(c.text, 999), c.value.value_or(999)) << c.text;
    }
}

TEST(CellNumber, StrictReadingThrowsTheMessage)
{
    EXPECT_EQ(readIntStrict("42"), 42);
    try {
        readIntStrict("1.5");
        // Reached only if nothing was thrown.
        FAIL();
    } catch (const Failure& f) {
        EXPECT_EQ(f.message(), sjis("'1.5' は整数ではありません"));
    }
}

TEST(CellNumber, SixtyFourBitKeys)
{
    EXPECT_EQ(readInt64("-99599980"), -99599980);
    EXPECT_EQ(readInt64("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(readInt64("-9223372036854775808"), INT64_MIN);
    // This is 2^63, one past the maximum. The list below includes 2^64 + 100 in decimal and
    // hexadecimal, which arithmetic wrapping at 64 bits would turn into a plausible 100.
    EXPECT_EQ(readInt64("9223372036854775808"), std::nullopt);
    // Texts past 64 bits are no integer, however many digits they have.
    for (const char* text : {"18446744073709551616", "18446744073709551716", "-18446744073709551617",
                             "$10000000000000000", "$10000000000000064", "99999999999999999999999"})
        EXPECT_EQ(readInt64(text), std::nullopt) << text;
}

TEST(CellNumber, CellReadingAgreesWithTheTextReading)
{
    // Plain digits held in place take the short way; everything else, also texts of the same
    // length with one byte outside '0'..'9', the text reading.
    std::vector<std::string> texts = {"",
                                      "0",
                                      "7",
                                      "007",
                                      "300",
                                      "9999999",
                                      "1234567",
                                      "12345678",
                                      "-5",
                                      " 12",
                                      "12 ",
                                      "+3",
                                      "$1F",
                                      "1a",
                                      "/",
                                      ":",
                                      "1/0",
                                      "9:9",
                                      "\x30\x80",
                                      "1.5",
                                      "999999999",
                                      "2147483648",
                                      std::string("1\0", 2)};
    // Puts every byte value at the start, middle and end of a seven-byte text; byte 'a' at 3 gives
    // 555a111.
    for (unsigned byte = 0; byte < 256; ++byte)
        for (const std::size_t at : {0u, 3u, 6u})
            texts.push_back(std::string(at, '5') + static_cast<char>(byte) + std::string(6 - at, '1'));
    TextTable table;
    table.setSize(1, static_cast<int>(texts.size()));
    for (std::size_t i = 0; i < texts.size(); ++i)
        table.setCell(0, static_cast<int>(i), texts[i]);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const RowView row = table.row(static_cast<int>(i));
        // Row i holds texts[i], so both sides read the same bytes.
        EXPECT_EQ(readIntOr(row.ref(0), row[0], 999), readIntOr(texts[i], 999)) << '"' << texts[i] << '"';
    }
}

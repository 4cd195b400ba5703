/*
 * Checks the placement record's byte form and the rule that brings a window's rectangle onto a
 * screen. Encoding is compared byte by byte and then decoded again, while the screen rule runs
 * through a table of cases over two screens of different height. No window or store is needed,
 * since the functions work on plain values.
 */
#include "components/Placement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using sp::placement::decode;
using sp::placement::encode;
using sp::placement::ontoScreens;
using sp::placement::Record;
using sp::placement::Rect;

// Eleven fields of four bytes make 44, the first being the length itself, 0x2C. Negative numbers
// are in two's complement, so -8 becomes F8 FF FF FF. The expected string is given its length
// because it contains zero bytes.
TEST(PlacementRecord, ElevenLittleEndianFields)
{
    Record r;
    r.flags = 2;
    r.showCmd = 3;
    r.minX = -1;
    r.minY = -1;
    r.maxX = -8;
    r.maxY = -8;
    r.normal = {0x100, 0x20, 0x01020304, -2};
    const std::string bytes = encode(r);
    ASSERT_EQ(bytes.size(), 44u);
    const std::string expected("\x2C\0\0\0"
                               "\x02\0\0\0"
                               "\x03\0\0\0"
                               "\xFF\xFF\xFF\xFF"
                               "\xFF\xFF\xFF\xFF"
                               "\xF8\xFF\xFF\xFF"
                               "\xF8\xFF\xFF\xFF"
                               "\x00\x01\0\0"
                               "\x20\0\0\0"
                               "\x04\x03\x02\x01"
                               "\xFE\xFF\xFF\xFF",
                               44);
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(decode(bytes), r);
}

// Even one missing byte gives no record, so a caller never gets a half-filled one.
TEST(PlacementRecord, ShorterValueDoesNotDecode)
{
    const std::string bytes = encode(Record{});
    EXPECT_FALSE(decode(bytes.substr(0, 43)).has_value());
    EXPECT_FALSE(decode("").has_value());
}

struct ScreenCase {
    const char* what;
    Rect rect;
    Rect expected;
};

class OntoScreens : public testing::TestWithParam<ScreenCase> {};

// Two side by side screens: 0..1920 x 0..1080 and 1920..3200 x 0..1024.
const std::vector<Rect> kScreens = {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}};

TEST_P(OntoScreens, InsideItsScreen)
{
    const ScreenCase& c = GetParam();
    EXPECT_EQ(ontoScreens(c.rect, kScreens), c.expected) << c.what;
}

// The rectangle is moved onto the screen that holds most of it, or onto the nearest if none does,
// and keeps its size if it fits. From 1800 to 2100, 120 units lie on the first screen and 180 on
// the second, so it moves to 1920. The one too large is cut to the screen's 1920 by 1080. The last
// case ends 47 below the largest int, where careless sums would overflow.
INSTANTIATE_TEST_SUITE_P(
    Cases, OntoScreens,
    testing::Values(
        ScreenCase{"inside", {100, 100, 500, 400}, {100, 100, 500, 400}},
        ScreenCase{"partly off the left", {-300, 100, 100, 400}, {0, 100, 400, 400}},
        ScreenCase{"bottom below the edge", {840, 655, 1600, 1215}, {840, 520, 1600, 1080}},
        ScreenCase{"at the right edge", {1520, 100, 1920, 400}, {1520, 100, 1920, 400}},
        ScreenCase{"mostly on the second screen", {1800, 100, 2100, 400}, {1920, 100, 2220, 400}},
        ScreenCase{"mostly on the first screen", {1700, 900, 2000, 1200}, {1620, 780, 1920, 1080}},
        ScreenCase{"on a third screen that is gone", {3400, 100, 3800, 400}, {2800, 100, 3200, 400}},
        ScreenCase{"far above", {100, -5000, 500, -4700}, {100, 0, 500, 300}},
        ScreenCase{"below the narrower screen", {2000, 1050, 2400, 1350}, {2000, 724, 2400, 1024}},
        ScreenCase{"larger than the nearest screen", {-5000, 0, -1000, 2000}, {0, 0, 1920, 1080}},
        ScreenCase{"extreme coordinates",
                   {2147483000, 2147483000, 2147483600, 2147483600},
                   {2600, 424, 3200, 1024}}));

// With no screen to go to, the rectangle comes back unchanged.
TEST(OntoScreensNone, NoScreensLeavesTheRect)
{
    const Rect r{5000, 5000, 5400, 5300};
    EXPECT_EQ(ontoScreens(r, {}), r);
}

} // namespace

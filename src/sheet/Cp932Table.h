/*
 * Numbers the lead bytes without a gap, to index the rows of the double-byte table.
 */
#pragma once

#include <cstddef>

namespace sp::cp932 {

struct Pair {
    char16_t unicode;
    unsigned short bytes;
};

constexpr int kLeadCount = 60; // 0x81-0x9F and 0xE0-0xFC

constexpr int leadIndex(unsigned char lead)
{
    if (lead >= 0x81 && lead <= 0x9F)
        return lead - 0x81;
    // 0x81-0x9F take 0 to 30, so 0xE0 gives 31 and 0xFC gives 59.
    if (lead >= 0xE0 && lead <= 0xFC)
        return lead - 0xE0 + 31;
    return -1;
}

extern const char16_t kDoubleByte[kLeadCount][256];
extern const Pair kFromUnicode[];
extern const std::size_t kFromUnicodeCount;

} // namespace sp::cp932

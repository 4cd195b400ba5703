#pragma once

#include "sheet/CellStore.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

// The number texts the team results table holds (grouping and fixed decimals are added only
// when a cell is drawn or printed, printing/NumberFormat.h).
namespace sp {

// The general text form with up to 15 significant digits: no separators, a point only
// when there are decimals, an exponent ("1.5E15", "1E-6") from 15 integer digits on or
// below 0.00001.
std::string generalNumberText(long double value);

// A number's text in a buffer of its own, without a heap allocation.
struct NumberChars {
    char bytes[40];
    std::size_t size = 0;
    operator std::string_view() const { return {bytes, size}; }
};

// generalNumberText(value) for a value with no fraction (an integer, infinite or NaN).
NumberChars integralNumberText(long double value);

// generalNumberText(k * 0.1L) for a k with no fraction: the tenths the averages are made of.
NumberChars tenthsNumberText(long double k);

// An integral value below 2^62 in magnitude as an integer, without a library call: added to
// 1.5 * 2^63 it is exact, and the sum's 64-bit significand is the value plus 0xC000000000000000.
inline long long integerOf(long double value)
{
    static_assert(std::numeric_limits<long double>::digits == 64, "x87 extended precision assumed");
    const long double shifted = value + 0x1.8p63L;
    std::uint64_t significand;
    std::memcpy(&significand, &shifted, sizeof significand);
    return static_cast<long long>(significand - 0xC000000000000000u);
}

namespace detail {

// The decimal digits of a (below 10^7) in the bytes of x, the first one lowest; returns their
// count. They are worked out side by side in a register: four and four in 32-bit lanes, then
// two and two in 16-bit lanes, then one and one in bytes (x / 100 and x / 10 by
// multiplication, exact for these ranges). Digits written to memory one by one and read back
// as a cell's eight bytes at once would wait for the writes.
inline std::size_t shortDigits(std::uint64_t a, std::uint64_t& x)
{
    const std::uint64_t fours = a / 10000 | (a % 10000) << 32;
    const std::uint64_t hundreds = ((fours * 10486) >> 20) & 0x0000007F0000007Fu;
    const std::uint64_t twos = hundreds | (fours - 100 * hundreds) << 16;
    const std::uint64_t tens = ((twos * 103) >> 10) & 0x000F000F000F000Fu;
    const std::uint64_t digits = tens | (twos - 10 * tens) << 8;
    // Without the leading zeros; 0 keeps one digit.
    const int size = digits == 0 ? 1 : 8 - std::countr_zero(digits) / 8;
    x = (digits | 0x3030303030303030u) >> (8 * (8 - size));
    return static_cast<std::size_t>(size);
}

// The eight bytes of x, the first one lowest, written to out at once.
inline void storeBytes(std::uint64_t x, char* out)
{
    if constexpr (std::endian::native == std::endian::big) {
        std::uint64_t y = 0;
        for (int i = 0; i < 8; ++i)
            y = y << 8 | ((x >> (8 * i)) & 0xFF);
        x = y;
    }
    std::memcpy(out, &x, 8);
}

// The cell of the size bytes of x, the first one lowest (size at most 7).
inline CellRef cellOfBytes(std::uint64_t x, std::size_t size)
{
    char text[8];
    storeBytes(x, text);
    return CellRef::inlined8(text, size);
}

CellRef longDecimalCell(std::int64_t v, CellBytes& bytes);

} // namespace detail

// The cell of v's decimal text (as std::to_chars writes it); a text too long to be held in
// place is appended to bytes.
inline CellRef decimalCell(std::int64_t v, CellBytes& bytes)
{
    if (v <= -1000000 || v >= 10000000)
        return detail::longDecimalCell(v, bytes);
    std::uint64_t x;
    std::size_t size = detail::shortDigits(static_cast<std::uint64_t>(v < 0 ? -v : v), x);
    if (v < 0) {
        x = x << 8 | '-';
        ++size;
    }
    return detail::cellOfBytes(x, size);
}

// The cell of integralNumberText(value).
inline CellRef integralCell(long double value, CellBytes& bytes)
{
    if (!(std::fabs(value) < 1e13L))
        return bytes.append(integralNumberText(value));
    return decimalCell(integerOf(value), bytes);
}

// The cell of tenthsNumberText(k).
inline CellRef tenthsCell(long double k, CellBytes& bytes)
{
    if (!(std::fabs(k) < 1e5L))
        return bytes.append(tenthsNumberText(k));
    const long long n = integerOf(k);
    const auto a = static_cast<std::uint64_t>(n < 0 ? -n : n);
    // At most four digits, a point and a tenth, and a sign: seven bytes.
    std::uint64_t x;
    std::size_t size = detail::shortDigits(a / 10, x);
    if (a % 10 != 0) {
        x |= (std::uint64_t('.') | std::uint64_t('0' + a % 10) << 8) << (8 * size);
        size += 2;
    }
    if (n < 0) {
        x = x << 8 | '-';
        ++size;
    }
    return detail::cellOfBytes(x, size);
}

// std::trunc(value) without switching the floating-point unit's rounding mode, which is slow
// on x87: below 2^62 the nearest integer comes from adding and taking away 1.5 * 2^63 (whose
// sum has a unit in its last place of 1), then steps toward zero when it lies beyond value.
inline long double truncated(long double value)
{
    static_assert(std::numeric_limits<long double>::digits == 64, "x87 extended precision assumed");
    if (!(std::fabs(value) < 0x1p62L))
        return std::trunc(value);           // integers already, and NaN
    volatile long double magic = 0x1.8p63L; // kept from constant folding under any flags
    long double r = (value + magic) - magic;
    if (value >= 0 ? r > value : r < value)
        r += value >= 0 ? -1 : 1;
    return r == 0 ? std::copysign(0.0L, value) : r;
}

} // namespace sp

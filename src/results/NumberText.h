#pragma once

#include <cmath>
#include <cstddef>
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

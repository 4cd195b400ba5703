/*
 * Turns extended-precision numbers and 64-bit integers into the texts that table cells hold.
 * Integers and tenths of moderate size are written from integer digits, and everything else goes
 * through a rounding to 15 significant digits in generalNumberText, on which the two narrower
 * functions fall back. Both routes have to give the same text for the same value, so a change to
 * one must be matched in the other.
 */
#include "results/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace sp {
namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

NumberChars copied(const std::string& text)
{
    NumberChars out;
    // The longest general text, with sign, point, 15 digits and exponent or leading zeros, stays
    // well under 40 bytes, so nothing is cut.
    out.size = std::min(text.size(), sizeof out.bytes);
    std::memcpy(out.bytes, text.data(), out.size);
    return out;
}

} // namespace

CellRef detail::longDecimalCell(std::int64_t v, CellBytes& bytes)
{
    // A 64-bit integer needs at most 20 characters, sign included.
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    return bytes.append(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

NumberChars integralNumberText(long double value)
{
    // Below 10^13 the general text is the integer's digits.
    if (!(std::fabs(value) < 1e13L))
        return copied(generalNumberText(value));
    // NaN fails the comparison above too, so integerOf gets finite values only.
    NumberChars out;
    out.size = static_cast<std::size_t>(
        std::to_chars(out.bytes, out.bytes + sizeof out.bytes, integerOf(value)).ptr - out.bytes);
    return out;
}

NumberChars tenthsNumberText(long double k)
{
    // Below 10^14 tenths (k * 0.1 below 10^13) print as k / 10 with k's last digit after a
    // point when it is not 0.
    if (!(std::fabs(k) < 1e14L))
        return copied(generalNumberText(k * 0.1L));
    const long long n = integerOf(k);
    const long long a = n < 0 ? -n : n;
    NumberChars out;
    char* p = out.bytes;
    // The sign is written apart because the whole part can be 0: k = -5 gives a = 5, then "-", "0"
    // and ".5".
    if (n < 0)
        *p++ = '-';
    p = std::to_chars(p, out.bytes + sizeof out.bytes, a / 10).ptr;
    if (a % 10 != 0) {
        *p++ = '.';
        *p++ = static_cast<char>('0' + a % 10);
    }
    out.size = static_cast<std::size_t>(p - out.bytes);
    return out;
}

std::string generalNumberText(long double value)
{
    // Negative zero equals 0 as well and loses its sign here.
    if (value == 0 || std::isnan(value))
        return value == 0 ? "0" : "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    if (std::fabs(value) < 1e13L) {
        // Integers, and tenths made as k * 0.1 (the averages): fifteen significant digits
        // round these back to k / 10 exactly, so their digits come without the formatting.
        char buf[32];
        if (value == truncated(value)) {
            // Exact in the current rounding mode, with no switch to truncation.
            const auto end = std::to_chars(buf, buf + sizeof buf, std::llrint(value)).ptr;
            return std::string(buf, end);
        }
        const long long k = std::llround(value * 10);
        // Only an exact match may take the short way: 1.25 gives k = 13, but 1.3 differs from it,
        // so the formatting below handles it.
        if (static_cast<long double>(k) * 0.1L == value) {
            const long long whole = (k < 0 ? -k : k) / 10;
            char* p = buf;
            if (k < 0)
                *p++ = '-';
            p = std::to_chars(p, buf + sizeof buf, whole).ptr;
            if (k % 10 != 0) {
                *p++ = '.';
                *p++ = static_cast<char>('0' + (k < 0 ? -k : k) % 10);
            }
            return std::string(buf, p);
        }
    }
    // 15 significant digits, correctly rounded from the extended value.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14Le", value);
    const std::string s = buf;
    const bool negative = s[0] == '-';
    const std::size_t start = negative ? 1 : 0;
    std::string digits;
    std::size_t e = start;
    // Collecting digits only skips the decimal point, whatever character the locale uses for it.
    for (; s[e] != 'e'; ++e)
        if (isDigit(s[e]))
            digits += s[e];
    const long exponent = std::strtol(s.c_str() + e + 1, nullptr, 10);
    // The value is not 0, so the first digit is not 0 and a last nonzero digit is found.
    const std::size_t last = digits.find_last_not_of('0');
    digits.resize(last + 1);

    std::string out = negative ? "-" : "";
    // The exponent is the one after rounding: 999999999999999.9 rounds up to "1E15".
    if (exponent >= 15 || exponent < -5) {
        out += digits[0];
        if (digits.size() > 1)
            out += '.' + digits.substr(1);
        out += 'E' + std::to_string(exponent);
    } else if (exponent < 0) {
        // For 0.00123 the exponent is -3, so two zeros precede the digits 123.
        out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else {
        const auto intDigits = static_cast<std::size_t>(exponent + 1);
        if (digits.size() <= intDigits) {
            // Restores the zeros stripped above: 2E13 has the single digit 2 and needs 13 more
            // places.
            out += digits + std::string(intDigits - digits.size(), '0');
        } else {
            out += digits.substr(0, intDigits) + '.' + digits.substr(intDigits);
        }
    }
    return out;
}

} // namespace sp

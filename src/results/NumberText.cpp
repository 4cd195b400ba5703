#include "results/NumberText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace sp {
namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::string generalNumberText(long double value)
{
    if (value == 0 || std::isnan(value))
        return value == 0 ? "0" : "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    // 15 significant digits, correctly rounded from the extended value.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14Le", value);
    const std::string s = buf;
    const bool negative = s[0] == '-';
    const std::size_t start = negative ? 1 : 0;
    std::string digits;
    std::size_t e = start;
    for (; s[e] != 'e'; ++e)
        if (isDigit(s[e]))
            digits += s[e];
    const long exponent = std::strtol(s.c_str() + e + 1, nullptr, 10);
    const std::size_t last = digits.find_last_not_of('0');
    digits.resize(last + 1);

    std::string out = negative ? "-" : "";
    if (exponent >= 15 || exponent < -5) {
        out += digits[0];
        if (digits.size() > 1)
            out += '.' + digits.substr(1);
        out += 'E' + std::to_string(exponent);
    } else if (exponent < 0) {
        out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else {
        const auto intDigits = static_cast<std::size_t>(exponent + 1);
        if (digits.size() <= intDigits) {
            out += digits + std::string(intDigits - digits.size(), '0');
        } else {
            out += digits.substr(0, intDigits) + '.' + digits.substr(intDigits);
        }
    }
    return out;
}

} // namespace sp

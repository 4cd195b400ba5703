#include "results/NumberFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace sp {
namespace {

// Inserts a comma before every group of three digits of an unsigned digit string.
std::string groupDigits(std::string_view digits)
{
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::string groupedInteger(std::int64_t value)
{
    const std::uint64_t magnitude =
        value < 0 ? static_cast<std::uint64_t>(-(value + 1)) + 1 : static_cast<std::uint64_t>(value);
    std::string out = value < 0 ? "-" : "";
    out += groupDigits(std::to_string(magnitude));
    return out;
}

std::optional<std::string> formatDecimalText(std::string_view text, int decimals)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // All digits of the mantissa, and how many of them stand before the point.
    std::string digits;
    long long pointPos = 0;
    bool seenPoint = false;
    bool anyDigit = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (isDigit(c)) {
            digits += c;
            anyDigit = true;
            if (!seenPoint)
                ++pointPos;
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool expNegative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            expNegative = text[i++] == '-';
        if (i == text.size())
            return std::nullopt;
        long long exponent = 0;
        for (; i < text.size(); ++i) {
            if (!isDigit(text[i]))
                return std::nullopt;
            exponent = std::min(exponent * 10 + (text[i] - '0'), 5000LL);
        }
        pointPos += expNegative ? -exponent : exponent;
    }
    if (i != text.size())
        return std::nullopt;

    // Pad so that the point stands inside the digits with at least decimals + 1 after it.
    if (pointPos < 1) {
        digits.insert(0, static_cast<std::size_t>(1 - pointPos), '0');
        pointPos = 1;
    }
    const auto keep = static_cast<std::size_t>(pointPos + decimals);
    if (digits.size() < keep + 1)
        digits.append(keep + 1 - digits.size(), '0');
    const bool roundUp = digits[keep] >= '5';
    digits.resize(keep);
    if (roundUp) {
        std::size_t k = keep;
        while (k > 0 && digits[k - 1] == '9')
            digits[--k] = '0';
        if (k == 0) {
            digits.insert(0, 1, '1');
            ++pointPos;
        } else {
            ++digits[k - 1];
        }
    }
    std::string whole = digits.substr(0, static_cast<std::size_t>(pointPos));
    const std::string fraction = digits.substr(static_cast<std::size_t>(pointPos));
    const std::size_t firstNonZero = whole.find_first_not_of('0');
    whole = firstNonZero == std::string::npos ? "0" : whole.substr(firstNonZero);
    const bool zero = whole == "0" && fraction.find_first_not_of('0') == std::string::npos;
    std::string out = negative && !zero ? "-" : "";
    out += groupDigits(whole);
    if (decimals > 0)
        out += '.' + fraction;
    return out;
}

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

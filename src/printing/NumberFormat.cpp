#include "printing/NumberFormat.h"

#include <cctype>

namespace sp {

namespace {

// The integer digits (no leading zeros, at least one digit) with separators every three.
std::string groupDigits(std::string_view digits, const std::string& separator)
{
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 * separator.size());
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Exponents beyond this are no numbers a table cell can sensibly hold.
constexpr long kMaxExponent = 400;

} // namespace

std::string formatGrouped(std::int64_t v, const NumberSeparators& seps)
{
    const bool negative = v < 0;
    // Magnitude without overflow for the most negative value.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    const std::string grouped = groupDigits(std::to_string(magnitude), seps.thousands);
    return negative ? "-" + grouped : grouped;
}

std::optional<std::string> formatDecimal(std::string_view text, int decimals, const NumberSeparators& seps)
{
    std::size_t pos = 0;
    const auto blank = [&](std::size_t p) { return p < text.size() && text[p] == ' '; };
    while (blank(pos))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';

    std::string digits; // all mantissa digits
    long intDigits = 0; // how many of them stand before the point
    while (pos < text.size() && isDigit(text[pos])) {
        digits += text[pos++];
        ++intDigits;
    }
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        while (pos < text.size() && isDigit(text[pos]))
            digits += text[pos++];
    }
    if (digits.empty())
        return std::nullopt;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        bool expNegative = false;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            expNegative = text[pos++] == '-';
        if (pos >= text.size() || !isDigit(text[pos]))
            return std::nullopt;
        long exponent = 0;
        while (pos < text.size() && isDigit(text[pos])) {
            if (exponent <= kMaxExponent)
                exponent = exponent * 10 + (text[pos] - '0');
            ++pos;
        }
        if (exponent > kMaxExponent)
            return std::nullopt;
        intDigits += expNegative ? -exponent : exponent;
    }
    while (blank(pos))
        ++pos;
    if (pos != text.size())
        return std::nullopt;

    // Shape the digits as intDigits integer digits (at least one) and exactly decimals + 1
    // fraction digits, the last of which decides the rounding.
    if (intDigits <= 0) {
        digits.insert(0, static_cast<std::size_t>(1 - intDigits), '0');
        intDigits = 1;
    }
    const std::size_t intLen = static_cast<std::size_t>(intDigits);
    const std::size_t keep = intLen + static_cast<std::size_t>(decimals);
    if (digits.size() < keep + 1)
        digits.append(keep + 1 - digits.size(), '0');
    const bool roundUp = digits[keep] >= '5';
    digits.resize(keep);
    if (roundUp) {
        std::size_t i = keep;
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i == 0)
            digits.insert(0, 1, '1');
        else
            ++digits[i - 1];
    }
    const std::size_t newIntLen = digits.size() - static_cast<std::size_t>(decimals);
    std::string_view intPart(digits.data(), newIntLen);
    const std::size_t firstNonZero = intPart.find_first_not_of('0');
    intPart.remove_prefix(firstNonZero == std::string_view::npos ? intPart.size() - 1 : firstNonZero);
    const std::string_view fraction(digits.data() + newIntLen, static_cast<std::size_t>(decimals));

    std::string out = groupDigits(intPart, seps.thousands);
    if (decimals > 0) {
        out += seps.decimal;
        out += fraction;
    }
    // A value that rounds to zero gets no sign.
    if (negative && digits.find_first_not_of('0') != std::string::npos)
        out.insert(0, 1, '-');
    return out;
}

} // namespace sp

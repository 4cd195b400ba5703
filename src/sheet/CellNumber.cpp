/*
 * Reads cell texts as signed 32-bit or 64-bit integers through one parser. The two AnyForm
 * functions pass their range to parse, which yields no value for a malformed or out-of-range text.
 * readIntStrict turns that empty result into a Failure carrying the text of notIntegerMessage.
 */
#include "sheet/CellNumber.h"

#include "sheet/Cp932.h"
#include "sheet/Failure.h"

#include <limits>

namespace sp {
namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Parses into [min, max]; the magnitude is accumulated unsigned to catch overflow exactly.
std::optional<std::int64_t> parse(std::string_view text, std::int64_t min, std::int64_t max)
{
    // Up to eighteen plain digits, most cells: no overflow before the range check.
    if (!text.empty() && text.size() <= 18) {
        std::int64_t value = 0;
        std::size_t k = 0;
        for (; k < text.size(); ++k) {
            // A character below '0' wraps to a large unsigned number, so one comparison rejects
            // both sides.
            const auto d = static_cast<unsigned>(static_cast<unsigned char>(text[k]) - '0');
            if (d > 9)
                break;
            value = value * 10 + d;
        }
        // A text with a blank, sign or "$" falls through and is read again from its start.
        if (k == text.size())
            return value <= max ? std::optional<std::int64_t>(value) : std::nullopt;
    }
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i == text.size())
        return std::nullopt;
    bool negative = false;
    int base = 10;
    if (text[i] == '$') {
        base = 16;
        ++i;
    } else if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    // Adding 1 before negating keeps min from overflowing. With the 32-bit max 2147483647, the
    // prefix 214748364 may take a 7 but not an 8; for negatives the limit is one higher.
    // Hexadecimal has no sign, so "$FFFFFFFF" is refused in 32 bits, not read as -1.
    const std::uint64_t limit =
        negative ? static_cast<std::uint64_t>(-(min + 1)) + 1 : static_cast<std::uint64_t>(max);
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const int d =
            base == 16 ? hexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
        if (d < 0)
            return std::nullopt;
        // Checked before multiplying: 64-bit limits would otherwise wrap and pass.
        if (value > (limit - static_cast<std::uint64_t>(d)) / static_cast<std::uint64_t>(base))
            return std::nullopt;
        value = value * base + static_cast<std::uint64_t>(d);
    }
    // The magnitude of the 64-bit min has no positive int64 counterpart to negate, so min is
    // returned directly.
    if (negative)
        return value == limit ? min : -static_cast<std::int64_t>(value);
    return static_cast<std::int64_t>(value);
}

} // namespace

std::optional<std::int32_t> readIntAnyForm(std::string_view text)
{
    const auto v =
        parse(text, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    if (!v)
        return std::nullopt;
    return static_cast<std::int32_t>(*v);
}

std::optional<std::int64_t> readInt64AnyForm(std::string_view text)
{
    return parse(text, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
}

std::string notIntegerMessage(std::string_view text)
{
    // Converted once, on the first call, and then reused.
    static const std::string tail = sjis("' は整数ではありません");
    std::string m = "'";
    m += text;
    m += tail;
    return m;
}

std::int32_t readIntStrict(std::string_view text)
{
    const auto v = readInt(text);
    if (!v)
        throw Failure(notIntegerMessage(text));
    return *v;
}

} // namespace sp

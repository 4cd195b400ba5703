#pragma once

#include "sheet/CellStore.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sp {

// Cell number reading: optional ASCII blanks, then an optional sign and decimal digits, or
// "$" and hexadecimal digits, nothing after, within the signed 32-bit range.
std::optional<std::int32_t> readIntAnyForm(std::string_view text);
inline std::optional<std::int32_t> readInt(std::string_view text)
{
    // Up to nine plain digits, most cells, are read here.
    if (!text.empty() && text.size() <= 9) {
        std::int32_t value = 0;
        for (const char ch : text) {
            const auto d = static_cast<unsigned>(static_cast<unsigned char>(ch) - '0');
            if (d > 9)
                return readIntAnyForm(text);
            value = value * 10 + static_cast<std::int32_t>(d);
        }
        return value;
    }
    return readIntAnyForm(text);
}

// The reading with a default for any text that is no integer.
inline std::int32_t readIntOr(std::string_view text, std::int32_t fallback)
{
    return readInt(text).value_or(fallback);
}

// Plain digits held in place in cell (most cells of a score sheet), read at once from its
// eight bytes into value; false for any other text.
inline bool readInlineDigits(const CellRef& cell, std::int32_t& value)
{
    const std::uint64_t x = cell.littleBits();
    const auto size = static_cast<unsigned>(x >> 56); // above kInlineMax for a stored text
    if (size - 1 >= CellRef::kInlineMax)
        return false;
    const std::uint64_t mask = (std::uint64_t(1) << (8 * size)) - 1;
    const std::uint64_t bytes = x & mask;
    const std::uint64_t digits = bytes & 0x0F0F0F0F0F0F0F0Fu;
    // Every byte from '0' to '9': high half 3, low half at most 9 (adding 6 carries none).
    if ((bytes & 0xF0F0F0F0F0F0F0F0u) != (0x3030303030303030u & mask) ||
        ((digits + (0x0606060606060606u & mask)) & 0xF0F0F0F0F0F0F0F0u) != 0)
        return false;
    // The digits in the top bytes, the first one highest in value: zero bytes below are
    // leading zeros. Then pairs, fours and eights of digits are combined.
    std::uint64_t v = digits << (8 * (8 - size));
    v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFu;
    v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFu;
    v = (v * 10000 + (v >> 32)) & 0xFFFFFFFFu;
    value = static_cast<std::int32_t>(v);
    return true;
}

// readIntOr for a cell of a table, its stored form given with its text.
inline std::int32_t readIntOr(const CellRef& cell, std::string_view text, std::int32_t fallback)
{
    std::int32_t value;
    return readInlineDigits(cell, value) ? value : readIntOr(text, fallback);
}

// The strict reading: throws Failure "'%s' は整数ではありません" for a text that is no integer.
std::int32_t readIntStrict(std::string_view text);

// The message of the strict reading for text (code page 932).
std::string notIntegerMessage(std::string_view text);

// The same syntax in 64 bits, for the work columns of the results tables.
std::optional<std::int64_t> readInt64AnyForm(std::string_view text);
inline std::optional<std::int64_t> readInt64(std::string_view text)
{
    // Up to eighteen plain digits, most cells, are read here: no overflow is possible.
    if (!text.empty() && text.size() <= 18) {
        std::int64_t value = 0;
        for (const char ch : text) {
            const auto d = static_cast<unsigned>(static_cast<unsigned char>(ch) - '0');
            if (d > 9)
                return readInt64AnyForm(text);
            value = value * 10 + static_cast<std::int64_t>(d);
        }
        return value;
    }
    return readInt64AnyForm(text);
}

// readInt64(text).value_or(fallback) for a cell of a table, its stored form given with its text.
inline std::int64_t readInt64Or(const CellRef& cell, std::string_view text, std::int64_t fallback)
{
    std::int32_t value;
    return readInlineDigits(cell, value) ? value : readInt64(text).value_or(fallback);
}

} // namespace sp

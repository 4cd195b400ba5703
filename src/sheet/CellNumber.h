#pragma once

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

} // namespace sp

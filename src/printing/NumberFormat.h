#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sp {

// The thousands separator and decimal point of the user's locale (code page 932 texts).
struct NumberSeparators {
    std::string thousands = ",";
    std::string decimal = ".";
};

// "#,##0": v with its digits grouped by threes; a minus sign in front when negative.
std::string formatGrouped(std::int64_t v, const NumberSeparators& seps = {});

// The decimal number text (optional blanks, sign, digits with an optional point and
// exponent) rounded to `decimals` places, halves away from zero, grouped: "#,##0" for 0
// decimals, "#,##0.0" for 1. nullopt when the text is no number.
std::optional<std::string> formatDecimal(std::string_view text, int decimals,
                                         const NumberSeparators& seps = {});

} // namespace sp

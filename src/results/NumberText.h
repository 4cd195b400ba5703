#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Number texts of the results tables: plain decimal texts in the tables, grouped digits
// and fixed decimals only when a cell is drawn or printed.
namespace sp {

// "#,##0" on an integer: a minus sign when negative, digits grouped by threes with commas.
std::string groupedInteger(std::int64_t value);

// "#,##0" (decimals 0) or "#,##0.0" (decimals 1) on a decimal number text such as "1152.3",
// "-12", "4.5E3": rounded to that many decimals with halves away from zero, digits grouped.
// Works on the decimal digits of the text, so "0.05" rounds to "0.1" exactly. nullopt when
// the text is no number (optional blanks, sign, digits with one optional point, optional
// exponent).
std::optional<std::string> formatDecimalText(std::string_view text, int decimals);

// The general text form with up to 15 significant digits: no separators, a point only
// when there are decimals, an exponent ("1.5E15", "1E-6") from 15 integer digits on or
// below 0.00001.
std::string generalNumberText(long double value);

} // namespace sp

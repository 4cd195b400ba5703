#pragma once

#include <string>

// The number texts the team results table holds (grouping and fixed decimals are added only
// when a cell is drawn or printed, printing/NumberFormat.h).
namespace sp {

// The general text form with up to 15 significant digits: no separators, a point only
// when there are decimals, an exponent ("1.5E15", "1E-6") from 15 integer digits on or
// below 0.00001.
std::string generalNumberText(long double value);

} // namespace sp

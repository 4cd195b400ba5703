#pragma once

#include <optional>
#include <string>
#include <string_view>

// The text form of the stored options and of the print font size box.
namespace sp::settings {

// Reads a stored option text: "0x"/"0X" and hexadecimal digits when longer than two
// characters, else the cell number reading (blanks, sign, decimal digits, or "$" and
// hexadecimal digits). Any other text, and a missing value, give 0.
int optionFromText(std::optional<std::string_view> text);

// The stored form: decimal digits, with a minus sign when negative.
std::string optionToText(int value);

// The smallest print font size the options dialog takes; there is no upper limit.
inline constexpr int kMinPrintFontSize = 7;

// The print font size typed in the options dialog, or nullopt when it is refused (below
// kMinPrintFontSize or no number, which reads as 0).
std::optional<int> printFontSizeFromText(std::string_view text);

} // namespace sp::settings

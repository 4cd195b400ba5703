#include "settings/OptionText.h"

#include "sheet/CellNumber.h"

namespace sp::settings {

int optionFromText(std::optional<std::string_view> text)
{
    if (!text)
        return 0;
    std::string_view t = *text;
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        // The rest as hexadecimal digits: the "$" reading, with nothing before the digits.
        return readIntOr("$" + std::string(t.substr(2)), 0);
    }
    return readIntOr(t, 0);
}

std::string optionToText(int value)
{
    return std::to_string(value);
}

std::optional<int> printFontSizeFromText(std::string_view text)
{
    const int size = readIntOr(text, 0);
    if (size < kMinPrintFontSize)
        return std::nullopt;
    return size;
}

} // namespace sp::settings

/*
 * Pads or cuts a text on the left to one character less than the column holds.
 */
#include "results/CellLook.h"

namespace sp {

std::string rightAligned(const std::string& text, int colWidth, int charWidth)
{
    // Width 50 at 8 per character gives 6 - 1 = 5.
    const int n = (charWidth > 0 ? colWidth / charWidth : 0) - 1;
    if (n <= 0)
        return {};
    const auto width = static_cast<std::size_t>(n);
    if (text.size() >= width)
        return text.substr(text.size() - width);
    return std::string(width - text.size(), ' ') + text;
}

} // namespace sp

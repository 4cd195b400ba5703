#pragma once

#include <string>

namespace sp {

// The colours of the result windows' cell drawing.
enum class CellColour { White, Black, Red, Yellow, Silver };

// How one cell of a results table is drawn: the text as drawn (padded for right alignment,
// or with its lead blank) and its colours. The text is placed from the cell's left edge.
struct CellLook {
    std::string text;
    CellColour fill = CellColour::White;
    CellColour ink = CellColour::Black;
};

// The blank-padded right alignment on screen: the last n bytes of n blanks and text, with
// n = width div a - 1 (empty when n is 0 or less).
std::string rightAligned(const std::string& text, int colWidth, int charWidth);

} // namespace sp

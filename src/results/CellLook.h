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

} // namespace sp

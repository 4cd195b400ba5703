#pragma once

#include "sheet/TextTable.h"

#include <string>

// The results tables as files for spreadsheets, in the score file format (code page 932,
// CR LF, its quoting): the heading row first, then every row with the texts its cells are
// drawn with in the window after activation (ranks with their tie marks, numbers as drawn
// but without thousands grouping), each without the ASCII blanks at its ends that only
// align it in the window.
namespace sp {

std::string kojinResultsFile(const TextTable& table);
std::string dantaiResultsFile(const TextTable& table);

} // namespace sp

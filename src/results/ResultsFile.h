#pragma once

#include "sheet/TextTable.h"

#include <string>

// The results tables as files for spreadsheets, in the score file format (code page 932,
// CR LF, its quoting): the heading row first, then every row with the texts its cells are
// drawn with in the window after activation (ranks with their tie marks, numbers as drawn
// but without thousands grouping), each without the ASCII blanks at its ends that only
// align it in the window.
namespace sp {

// The cells of those files, for the files and for the results copied as a table.
TextTable kojinResultsCells(const TextTable& table);
TextTable dantaiResultsCells(const TextTable& table);

std::string kojinResultsFile(const TextTable& table);
std::string dantaiResultsFile(const TextTable& table);

} // namespace sp

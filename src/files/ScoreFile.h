#pragma once

#include "sheet/TextTable.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

// The score file: comma-separated code page 932 text, one line per sheet row (heading row
// first), every line ending in CR LF.
namespace sp::files {

// A row as one line, without its line end. A single empty cell is written as "" and a cell
// holding a double quote, a comma, an ASCII blank or a control byte is quoted, its quotes
// doubled. Texts are scanned character by character, so a second byte never counts; a cell
// ending in a lead byte without its second byte is quoted as well.
std::string formatLine(const Row& cells);

// Every row of the sheet, each followed by CR LF.
std::string formatScoreFile(const TextTable& sheet);
std::string formatScoreFile(std::span<const Row> rows);

// The items of one line (the line holds no CR or LF). Blanks (0x01-0x20) and commas separate
// items outside quotes, found character by character; ASCII blanks between two characters of
// an unquoted item that are neither blanks nor commas belong to the item (a name with a blank,
// unquoted as spreadsheets write it), a quote after them included. Inside quotes the closing
// quote is found byte by byte. A final comma gives no item after it; a quote left open takes the
// rest of the line.
Row splitLine(std::string_view line);

// The lines of a file, each split into items. Lines end at CR LF, at a CR alone or at an
// LF alone (spreadsheets on Linux end lines with LF), also inside quotes; a 0x1A ends the
// file; the end of the file ends the last line. An empty file has no lines.
CellLines parseScoreFile(std::string_view bytes);

// Rows first to last - 1 of the sheet, each followed by CR LF, appended to out: the score
// file a few rows at a time.
void appendScoreFileRows(std::string& out, const TextTable& sheet, int first, int last);
// Room for the whole score file of the sheet: never less than its size when no text is
// quoted.
std::size_t scoreFileSizeBound(const TextTable& sheet);

// Whether reading and writing whole files may use the form for newer processors where the
// processor has what it needs (the default), or only the form for any processor. Both give
// the same bytes and lines; tests compare them.
void allowWideCode(bool allowed);
// Whether this processor has every feature the form for newer processors is built for.
bool processorRunsWideCode();

} // namespace sp::files

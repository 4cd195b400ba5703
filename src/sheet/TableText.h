#pragma once

#include "sheet/CellStore.h"
#include "sheet/TextTable.h"

#include <string>
#include <string_view>

// Tables as text, the way spreadsheets put them on the clipboard and read them from it:
// rows ended by line breaks, cells split by tabs, a cell that holds a tab, a line break or a
// double quote written inside double quotes with its quotes doubled.
namespace sp::tabletext {

// Whether a clipboard text is a table rather than the text of one cell: it holds a tab or a
// line break (a spreadsheet always ends a copied row with one).
bool isBlock(std::string_view text);

// The rows and cells of a clipboard text. Rows end at CR LF, LF or CR; a line break at the
// very end ends the last row and starts none. Cells are split at tabs; a cell that starts
// with a double quote is read up to its closing quote ("" inside it is one quote), so it may
// hold tabs and line breaks; whatever follows the closing quote before the next tab or line
// break is kept as it stands. A quote that never closes, or one inside a cell, is an ordinary
// character. Tabs, line breaks and quotes are single bytes that neither UTF-8 nor code page 932
// uses inside a character, so the texts may be in either.
CellLines parseBlock(std::string_view text);

// The table's cells, every row of it, in the forms a table goes on the clipboard, made in one
// pass:
// - tabSeparatedUtf8: tab-separated text in UTF-8 with CR LF after each row; cells holding a
//   tab, a CR, an LF or a double quote are quoted, their quotes doubled;
// - htmlUtf8: an HTML document in UTF-8 with one table, the first row as headings, every text
//   escaped;
// - tabSeparated: the tab-separated text in code page 932, the cells byte for byte, for this
//   program's own paste.
struct TableForms {
    std::string tabSeparatedUtf8;
    std::string htmlUtf8;
    std::string tabSeparated;
};
TableForms tableForms(const TextTable& table);

} // namespace sp::tabletext

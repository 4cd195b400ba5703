#pragma once

#include <QString>

#include <optional>
#include <string>

// The system clipboard for tables: what spreadsheets and word processors read.
namespace sp {
class TextTable;
}

namespace sp::clipboard {

// The clipboard's text (text/plain), empty when it holds none.
QString text();

// The clipboard's text in UTF-8 (utf8Of of platform/Text.h), for the core's block parser.
std::string textUtf8();

// Whether the clipboard's text holds a tab or a line break: a table for "表として貼り付け".
bool holdsTable();

// Puts one table on the clipboard in three forms at once: tab-separated text (text/plain) and an
// HTML table (text/html), both UTF-8, for other programs, and the tab-separated code page 932
// bytes for this program, in which a paste gets the cells back byte for byte (several code
// page 932 characters share one Unicode character).
// The forms are made by the core's formatters (sheet/TableText.h).
void setTable(const TextTable& table);

// The code page 932 form of a table this program copied, while it is still on the clipboard.
std::optional<std::string> ownTable();

} // namespace sp::clipboard

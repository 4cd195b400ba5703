#pragma once

#include <QString>

#include <string>

// The system clipboard for tables: what spreadsheets and word processors read.
namespace sp::clipboard {

// The clipboard's text (text/plain), empty when it holds none.
QString text();

// The clipboard's text in UTF-8, for the core's block parser. A UTF-16 surrogate without its
// partner, which no character set holds, comes as bytes that never decode, so the parser's
// conversion refuses it instead of a silent substitute.
std::string textUtf8();

// Whether the clipboard's text holds a tab or a line break: a table for "表として貼り付け".
bool holdsTable();

// Puts one table on the clipboard in two forms at once: tab-separated text (text/plain) and an
// HTML table (text/html), both UTF-8.
void setTable(std::string tabSeparatedUtf8, std::string htmlUtf8);

} // namespace sp::clipboard

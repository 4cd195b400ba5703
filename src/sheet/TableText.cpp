#include "sheet/TableText.h"

#include "sheet/Cp932.h"

namespace sp::tabletext {
namespace {

bool isRowEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Past the line break at pos (CR LF counts as one).
std::size_t afterRowEnd(std::string_view text, std::size_t pos)
{
    if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n')
        return pos + 2;
    return pos + 1;
}

// The end of an unquoted run starting at pos: the next tab or line break, or the end.
std::size_t plainEnd(std::string_view text, std::size_t pos)
{
    while (pos < text.size() && text[pos] != '\t' && !isRowEnd(text[pos]))
        ++pos;
    return pos;
}

// A quoted cell whose opening quote is at pos: its text into cell, and the position of its
// closing quote; npos when it never closes.
std::size_t readQuoted(std::string_view text, std::size_t pos, std::string& cell)
{
    cell.clear();
    for (std::size_t i = pos + 1; i < text.size(); ++i) {
        if (text[i] != '"') {
            cell += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '"') {
            cell += '"';
            ++i;
        } else {
            return i;
        }
    }
    return std::string_view::npos;
}

bool needsQuotes(std::string_view text)
{
    return text.find_first_of("\t\r\n\"") != std::string_view::npos;
}

void appendQuoted(std::string& out, std::string_view text)
{
    out += '"';
    for (const char c : text) {
        out += c;
        if (c == '"')
            out += '"';
    }
    out += '"';
}

void appendEscaped(std::string& out, std::string_view text)
{
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\r':
            break;
        case '\n':
            out += "<br>";
            break;
        default:
            out += c;
        }
    }
}

} // namespace

bool isBlock(std::string_view text)
{
    return text.find_first_of("\t\r\n") != std::string_view::npos;
}

CellLines parseBlock(std::string_view text)
{
    CellLines lines;
    std::string quoted;
    std::string cell;
    std::size_t pos = 0;
    while (pos < text.size()) {
        lines.beginLine();
        // One row: cells up to its line break or the end of the text.
        for (;;) {
            if (pos < text.size() && text[pos] == '"') {
                const std::size_t close = readQuoted(text, pos, quoted);
                if (close != std::string_view::npos) {
                    const std::size_t end = plainEnd(text, close + 1);
                    cell = quoted;
                    cell.append(text.substr(close + 1, end - close - 1));
                    lines.addCell(cell);
                    pos = end;
                } else {
                    const std::size_t end = plainEnd(text, pos);
                    lines.addCell(text.substr(pos, end - pos));
                    pos = end;
                }
            } else {
                const std::size_t end = plainEnd(text, pos);
                lines.addCell(text.substr(pos, end - pos));
                pos = end;
            }
            if (pos < text.size() && text[pos] == '\t') {
                ++pos;
                continue;
            }
            break;
        }
        if (pos < text.size())
            pos = afterRowEnd(text, pos);
    }
    return lines;
}

namespace {

template <bool toUtf8> std::string tabSeparatedIn(const TextTable& table)
{
    std::string out;
    std::string utf8;
    for (int r = 0; r < table.rowCount(); ++r) {
        const RowView row = table.row(r);
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c > 0)
                out += '\t';
            std::string_view text = row[c];
            if constexpr (toUtf8) {
                utf8.clear();
                cp932::appendUtf8(utf8, text);
                text = utf8;
            }
            if (needsQuotes(text))
                appendQuoted(out, text);
            else
                out += text;
        }
        out += "\r\n";
    }
    return out;
}

} // namespace

std::string tabSeparatedUtf8(const TextTable& table)
{
    return tabSeparatedIn<true>(table);
}

std::string tabSeparated(const TextTable& table)
{
    return tabSeparatedIn<false>(table);
}

std::string htmlUtf8(const TextTable& table)
{
    std::string out = "<html><head><meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\">"
                      "</head><body><table>\r\n";
    std::string utf8;
    for (int r = 0; r < table.rowCount(); ++r) {
        const RowView row = table.row(r);
        const char* open = r == 0 ? "<th>" : "<td>";
        const char* close = r == 0 ? "</th>" : "</td>";
        out += "<tr>";
        for (std::size_t c = 0; c < row.size(); ++c) {
            utf8.clear();
            cp932::appendUtf8(utf8, row[c]);
            out += open;
            appendEscaped(out, utf8);
            out += close;
        }
        out += "</tr>\r\n";
    }
    out += "</table></body></html>\r\n";
    return out;
}

} // namespace sp::tabletext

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

// The characters looked for are single bytes below 0x40, which no second byte of a code page
// 932 character and no byte of a UTF-8 character is: a scan byte by byte finds them in either.
template <typename Special> bool holdsAny(std::string_view text, Special special)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x40 && special(c))
            return true;
    return false;
}

bool needsQuotes(std::string_view text)
{
    return holdsAny(text, [](char c) { return c == '\t' || c == '\r' || c == '\n' || c == '"'; });
}

bool needsEscapes(std::string_view text)
{
    return holdsAny(text, [](char c) {
        return c == '&' || c == '<' || c == '>' || c == '"' || c == '\r' || c == '\n' || c == '\t' ||
               c == ' ';
    });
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
        case '\t':
            out += "&#9;";
            break;
        case ' ':
            // A run of blanks stays a run; HTML would show one.
            if (!out.empty() && (out.back() == ' ' || out.ends_with("&#32;")))
                out += "&#32;";
            else
                out += ' ';
            break;
        default:
            out += c;
        }
    }
}

// Room for about the whole text, made once: perCell bytes for each cell (its separators and a
// short text held in place) and the store of long texts, half as long again in UTF-8.
std::size_t roomFor(const TextTable& table, std::size_t perCell, bool utf8)
{
    const auto cells =
        static_cast<std::size_t>(table.rowCount()) * static_cast<std::size_t>(table.colCount());
    return cells * perCell + (utf8 ? 3 : 2) * table.storeBytes() / 2;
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
            std::size_t end = plainEnd(text, pos);
            if (pos < text.size() && text[pos] == '"') {
                const std::size_t close = readQuoted(text, pos, quoted);
                if (close != std::string_view::npos) {
                    end = plainEnd(text, close + 1);
                    cell = quoted;
                    cell.append(text.substr(close + 1, end - close - 1));
                    lines.addCell(cell);
                } else {
                    lines.addCell(text.substr(pos, end - pos));
                }
            } else {
                lines.addCell(text.substr(pos, end - pos));
            }
            pos = end;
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

TableForms tableForms(const TextTable& table)
{
    TableForms forms;
    std::string& tsv = forms.tabSeparatedUtf8;
    std::string& html = forms.htmlUtf8;
    std::string& own = forms.tabSeparated;
    tsv.reserve(roomFor(table, 12, true));
    html.reserve(roomFor(table, 24, true));
    own.reserve(roomFor(table, 8, false));
    html = "<html><head><meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\">"
           "</head><body><table>\r\n";
    std::string utf8;
    for (int r = 0; r < table.rowCount(); ++r) {
        const RowView row = table.row(r);
        const std::string_view open = r == 0 ? "<th>" : "<td>";
        const std::string_view close = r == 0 ? "</th>" : "</td>";
        html += "<tr>";
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c > 0) {
                tsv += '\t';
                own += '\t';
            }
            const std::string_view text = row[c];
            utf8.clear();
            cp932::appendUtf8(utf8, text);
            if (needsQuotes(text)) {
                appendQuoted(tsv, utf8);
                appendQuoted(own, text);
            } else {
                tsv += utf8;
                own += text;
            }
            html += open;
            if (needsEscapes(text))
                appendEscaped(html, utf8);
            else
                html += utf8;
            html += close;
        }
        tsv += "\r\n";
        own += "\r\n";
        html += "</tr>\r\n";
    }
    html += "</table></body></html>\r\n";
    return forms;
}

} // namespace sp::tabletext

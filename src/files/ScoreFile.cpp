#include "files/ScoreFile.h"

#include "sheet/Cp932.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace sp::files {
namespace {

constexpr char kQuote = '"';
constexpr char kComma = ',';
constexpr char kEndOfFile = '\x1A';

constexpr bool isBlank(unsigned char b)
{
    return b >= 0x01 && b <= 0x20;
}

// Steps over one character of s at pos: two bytes for a lead byte with a byte after it.
inline std::size_t nextChar(std::string_view s, std::size_t pos)
{
    return pos + (isLeadByte(static_cast<unsigned char>(s[pos])) && pos + 1 < s.size() ? 2 : 1);
}

// A text ending in a lead byte without its second byte is quoted too: unquoted, the reader
// would take the comma after it as that second byte.
bool needsQuotes(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); i = nextChar(text, i)) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b == kQuote || b == kComma || isBlank(b))
            return true;
        if (i + 1 == text.size() && isLeadByte(b))
            return true;
    }
    return false;
}

// Inside quotes every quote byte is doubled: 0x22 is never a second byte, and the reader
// looks for the closing quote byte by byte.
void appendField(std::string& out, std::string_view text)
{
    if (!needsQuotes(text)) {
        out += text;
        return;
    }
    out += kQuote;
    std::size_t from = 0;
    for (std::size_t q = text.find(kQuote); q != std::string_view::npos; q = text.find(kQuote, from)) {
        out.append(text, from, q + 1 - from);
        out += kQuote;
        from = q + 1;
    }
    out.append(text, from);
    out += kQuote;
}

void appendLine(std::string& out, const Row& cells)
{
    if (cells.size() == 1 && cells.front().empty()) {
        out += "\"\"";
        return;
    }
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (c > 0)
            out += kComma;
        appendField(out, cells[c]);
    }
}

std::size_t skipBlanks(std::string_view s, std::size_t pos)
{
    while (pos < s.size() && isBlank(static_cast<unsigned char>(s[pos])))
        ++pos;
    return pos;
}

// The quoted item starting after its opening quote at pos; pos moves past the closing
// quote, or to the end of the line when the quote is never closed. The quote is found byte
// by byte: 0x22 is never the second byte of a character, so a lead byte before it (a name
// cut at a byte width) cannot take it.
std::string quotedItem(std::string_view s, std::size_t& pos)
{
    std::string item;
    for (std::size_t q = s.find(kQuote, pos); q != std::string_view::npos; q = s.find(kQuote, pos)) {
        if (q + 1 < s.size() && s[q + 1] == kQuote) {
            item.append(s, pos, q + 1 - pos); // one quote of the doubled pair
            pos = q + 2;
            continue;
        }
        item.append(s, pos, q - pos);
        pos = q + 1;
        return item;
    }
    item.append(s, pos);
    pos = s.size();
    return item;
}

// What a byte means to an unquoted item: part of it, a lead byte, or its end.
enum ByteKind : unsigned char { kPlain, kLead, kStop };

constexpr std::array<ByteKind, 256> kByteKinds = [] {
    std::array<ByteKind, 256> kinds{};
    for (int b = 0; b < 256; ++b) {
        const auto u = static_cast<unsigned char>(b);
        kinds[u] = u == kComma || isBlank(u) ? kStop : isLeadByte(u) ? kLead : kPlain;
    }
    return kinds;
}();

// The end of the unquoted item starting at pos: the next blank or comma outside a
// double-byte character, or the end of the line. A stop byte after a byte that is no lead
// byte always starts a character; only after a lead byte do the characters need counting.
std::size_t unquotedEnd(std::string_view s, std::size_t pos)
{
    const std::size_t from = pos;
    const std::size_t size = s.size();
    while (pos < size && kByteKinds[static_cast<unsigned char>(s[pos])] != kStop)
        ++pos;
    if (pos == from || pos == size || kByteKinds[static_cast<unsigned char>(s[pos - 1])] != kLead)
        return pos;
    pos = from;
    while (pos < size) {
        const ByteKind kind = kByteKinds[static_cast<unsigned char>(s[pos])];
        if (kind == kStop)
            break;
        pos += kind == kLead && pos + 1 < size ? 2 : 1;
    }
    return pos;
}

void appendItems(Row& items, std::string_view line)
{
    std::size_t pos = skipBlanks(line, 0);
    while (pos < line.size()) {
        if (line[pos] == kQuote) {
            ++pos;
            items.push_back(quotedItem(line, pos));
        } else {
            const std::size_t from = pos;
            pos = unquotedEnd(line, pos);
            items.emplace_back(line.substr(from, pos - from));
        }
        pos = skipBlanks(line, pos);
        if (pos < line.size() && line[pos] == kComma)
            pos = skipBlanks(line, pos + 1);
    }
}

} // namespace

std::string formatLine(const Row& cells)
{
    std::string out;
    appendLine(out, cells);
    return out;
}

std::string formatScoreFile(const TextTable& sheet)
{
    return formatScoreFile(std::span<const Row>(sheet.rows()));
}

std::string formatScoreFile(std::span<const Row> rows)
{
    std::size_t estimate = 0;
    for (const Row& r : rows) {
        estimate += r.size() + 2;
        for (const std::string& cell : r)
            estimate += cell.size();
    }
    std::string out;
    out.reserve(estimate + estimate / 16);
    for (const Row& r : rows) {
        appendLine(out, r);
        out += "\r\n";
    }
    return out;
}

Row splitLine(std::string_view line)
{
    Row items;
    appendItems(items, line);
    return items;
}

std::vector<Row> parseScoreFile(std::string_view bytes)
{
    if (bytes.empty())
        return {};
    if (const void* eof = std::memchr(bytes.data(), kEndOfFile, bytes.size()))
        bytes = bytes.substr(0, static_cast<std::size_t>(static_cast<const char*>(eof) - bytes.data()));
    const std::size_t size = bytes.size();
    const auto find = [bytes, size](char b, std::size_t from) {
        const void* at = std::memchr(bytes.data() + from, b, size - from);
        return at ? static_cast<std::size_t>(static_cast<const char*>(at) - bytes.data()) : size;
    };
    std::vector<Row> lines;
    lines.reserve(static_cast<std::size_t>(std::max(std::count(bytes.begin(), bytes.end(), '\r'),
                                                    std::count(bytes.begin(), bytes.end(), '\n'))) +
                  1);
    std::size_t pos = 0;
    std::size_t nextCr = find('\r', 0);
    std::size_t nextLf = find('\n', 0);
    std::size_t itemsBefore = 0; // lines mostly hold as many items as the one before
    while (pos < size) {
        if (nextCr < pos)
            nextCr = find('\r', pos);
        if (nextLf < pos)
            nextLf = find('\n', pos);
        const std::size_t end = std::min(nextCr, nextLf);
        Row& items = lines.emplace_back();
        items.reserve(itemsBefore);
        appendItems(items, bytes.substr(pos, end - pos));
        itemsBefore = items.size();
        pos = end + 1;
        if (end == nextCr && pos < size && bytes[pos] == '\n')
            ++pos;
    }
    return lines;
}

} // namespace sp::files

#pragma once

#include "files/ScoreFile.h"
#include "files/TextEncoding.h"
#include "sheet/Cp932.h"
#include "sheet/Failure.h"

#include <algorithm>
#include <string>
#include <string_view>

// What must hold for any bytes given to the score file reader; shared by the fuzz target
// and the test that replays its corpus.
namespace sp::files::check {

// The items of a line (no CR or LF in it) by the reading rules, byte by byte and apart from
// the reader's own loops: blanks 0x01-0x20; outside quotes a lead byte takes the byte after it.
inline Row referenceItems(std::string_view line)
{
    const auto blank = [](char b) { return b >= 0x01 && b <= 0x20; };
    const auto separates = [&](std::size_t i) { return blank(line[i]) || line[i] == ','; };
    Row items;
    std::size_t i = 0;
    const auto skipBlanks = [&] {
        while (i < line.size() && blank(line[i]))
            ++i;
    };
    skipBlanks();
    while (i < line.size()) {
        std::string item;
        if (line[i] == '"') {
            for (++i; i < line.size(); ++i) {
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        item += line[++i];
                        continue;
                    }
                    ++i;
                    break;
                }
                item += line[i];
            }
        } else {
            for (;;) {
                while (i < line.size() && !separates(i)) {
                    const std::size_t n =
                        isLeadByte(static_cast<unsigned char>(line[i])) && i + 1 < line.size() ? 2 : 1;
                    item.append(line.substr(i, n));
                    i += n;
                }
                // ASCII blanks before a character that is no blank and no comma stay in the item.
                std::size_t after = i;
                while (after < line.size() && line[after] == ' ')
                    ++after;
                if (after == i || after == line.size() || separates(after))
                    break;
                item.append(line.substr(i, after - i));
                i = after;
            }
        }
        items.push_back(std::move(item));
        skipBlanks();
        if (i < line.size() && line[i] == ',') {
            ++i;
            skipBlanks();
        }
    }
    return items;
}

// The lines of a file by the reading rules: up to a 0x1A, ending at CR LF, CR or LF.
inline std::vector<Row> referenceLines(std::string_view bytes)
{
    const std::string_view text = bytes.substr(0, bytes.find('\x1A'));
    std::vector<Row> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
        lines.push_back(referenceItems(text.substr(at, end - at)));
        at = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
    }
    return lines;
}

// The bytes taken as a sheet instead: a row ends at each CR or LF and a cell at each 0x1A,
// so a cell holds any other byte. Written as a score file and read back, the sheet gives
// the same cells, bar empty ones at the end of a row (a final comma gives no item). Empty
// when it does; otherwise what went wrong.
inline std::string sheetRoundTripProblem(std::string_view bytes)
{
    std::vector<Row> rows(1, Row(1));
    std::size_t cols = 1;
    for (char b : bytes) {
        if (b == '\r' || b == '\n') {
            rows.emplace_back(1);
        } else if (b == '\x1A') {
            rows.back().emplace_back();
            cols = std::max(cols, rows.back().size());
        } else {
            rows.back().back() += b;
        }
    }
    TextTable sheet;
    sheet.setSize(static_cast<int>(cols), static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        sheet.setRow(static_cast<int>(r), rows[r]);
    std::vector<Row> back = parseScoreFile(formatScoreFile(sheet)).rowsCopy();
    if (back.size() != static_cast<std::size_t>(sheet.rowCount()))
        return "a sheet reads back with another number of rows";
    for (std::size_t r = 0; r < back.size(); ++r) {
        if (back[r].size() > cols)
            return "a row reads back with more cells than written";
        back[r].resize(cols);
        if (back[r] != sheet.rowCopy(static_cast<int>(r)))
            return "a row does not read back as written";
    }
    return {};
}

// Empty when the reader behaved; otherwise what went wrong.
inline std::string scoreFileProblem(std::string_view bytes)
{
    const std::vector<Row> lines = parseScoreFile(bytes).rowsCopy();
    std::size_t lineEnds = 0, itemBytes = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        lineEnds += bytes[i] == '\r' || (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'));
    if (lines.size() > lineEnds + 1)
        return "more lines than line ends";
    for (const Row& items : lines) {
        for (const std::string& item : items) {
            itemBytes += item.size();
            if (item.find_first_of("\r\n\x1A") != std::string::npos)
                return "an item holds a CR, an LF or 0x1A";
        }
        // Writing a line's items and reading them back gives the same items, bar empty ones
        // at the end (a final comma gives no item).
        Row back = splitLine(formatLine(items));
        if (back.size() > items.size())
            return "a line reads back with more items than written";
        back.resize(items.size());
        if (back != items)
            return "a line does not read back as written";
    }
    if (itemBytes > bytes.size())
        return "items hold more bytes than the file";
    // The file's lines are the items the line reader finds in each line up to a 0x1A.
    const std::string_view text = bytes.substr(0, bytes.find('\x1A'));
    std::size_t line = 0;
    for (std::size_t at = 0; at < text.size(); ++line) {
        const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
        if (line >= lines.size() || lines[line] != splitLine(text.substr(at, end - at)))
            return "a line of the file reads otherwise than the line alone";
        at = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
    }
    if (line != lines.size())
        return "the file reads with more lines than it has";
    if (lines != referenceLines(bytes))
        return "the file reads otherwise than the reading rules give";
    // A file that is not UTF-8 reaches the reader unchanged; a UTF-8 one converts or is refused.
    try {
        const std::string converted = cp932FileBytes(std::string(bytes));
        if (!isUtf8File(bytes) && converted != bytes)
            return "a code page 932 file was converted";
    } catch (const Failure& failure) {
        if (!isUtf8File(bytes))
            return "a code page 932 file was refused";
        if (failure.message().empty())
            return "a refusal without a message";
    }
    return sheetRoundTripProblem(bytes);
}

} // namespace sp::files::check

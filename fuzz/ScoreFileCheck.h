#pragma once

#include "files/ScoreFile.h"
#include "sheet/Cp932.h"

#include <string>
#include <string_view>

// What must hold for any bytes given to the score file reader; shared by the fuzz target
// and the test that replays its corpus.
namespace sp::files::check {

// True when text ends in a lead byte that has no second byte (only bytes the program never
// writes itself give such an item).
inline bool endsInLoneLeadByte(std::string_view text)
{
    std::size_t i = 0;
    bool lone = false;
    while (i < text.size()) {
        lone = isLeadByte(static_cast<unsigned char>(text[i])) && i + 1 == text.size();
        i += charLength(text, i);
    }
    return lone;
}

// Empty when the reader behaved; otherwise what went wrong.
inline std::string scoreFileProblem(std::string_view bytes)
{
    const std::vector<Row> lines = parseScoreFile(bytes);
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
        bool lone = false;
        for (const std::string& item : items)
            lone = lone || endsInLoneLeadByte(item);
        // Writing a line's items and reading them back gives the same items, bar empty ones
        // at the end (a final comma gives no item).
        if (lone)
            continue;
        Row back = splitLine(formatLine(items));
        if (back.size() > items.size())
            return "a line reads back with more items than written";
        back.resize(items.size());
        if (back != items)
            return "a line does not read back as written";
    }
    if (itemBytes > bytes.size())
        return "items hold more bytes than the file";
    return {};
}

} // namespace sp::files::check

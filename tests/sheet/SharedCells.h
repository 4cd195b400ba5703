#pragma once

#include "sheet/TextTable.h"

#include <map>
#include <string>

namespace sp::test {

// The table's cells rebuilt so that equal long texts share their stored bytes, as a builder
// that keeps a repeated text once leaves them; the table's size and texts stay.
inline void shareEqualTexts(TextTable& t)
{
    TableCells made;
    made.cols = t.colCount();
    made.packedRows = static_cast<std::size_t>(t.rowCount());
    made.cells.resize(made.packedRows * static_cast<std::size_t>(made.cols));
    std::map<std::string, CellRef, std::less<>> seen;
    CellRef* cell = made.cells.data();
    for (int r = 0; r < t.rowCount(); ++r)
        for (int c = 0; c < t.colCount(); ++c, ++cell) {
            const std::string_view text = t.cell(c, r);
            const auto found = seen.find(text);
            if (found != seen.end()) {
                *cell = found->second;
                made.sharedBytes += text.size();
                continue;
            }
            *cell = made.bytes.append(text);
            if (cell->isStored())
                seen.emplace(std::string(text), *cell);
        }
    t.swapCells(made);
}

} // namespace sp::test

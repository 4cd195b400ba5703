#include "sheet/TableUtils.h"

#include "sheet/CellNumber.h"
#include "sheet/Cp932.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace sp {

void FitColWidth(TextTable& table, int c)
{
    std::size_t widest = 0;
    for (const Row& r : table.rows())
        widest = std::max(widest, r[static_cast<std::size_t>(c)].size());
    table.setColWidth(c, table.textWidth(std::string(widest, 'A')) + table.charWidth());
}

bool InsRows(TextTable& table, int p, int n)
{
    if (p < 0 || n < 1)
        return false;
    auto& rows = table.rows();
    const auto at = static_cast<std::size_t>(std::min(p, table.rowCount()));
    table.beginReset();
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::size_t>(n),
                Row(static_cast<std::size_t>(table.colCount())));
    table.endReset();
    return true;
}

bool DelRows(TextTable& table, int f, int l)
{
    if (f > l)
        std::swap(f, l);
    const int rowCount = table.rowCount();
    const int fixed = table.fixedRows();
    if (f > rowCount - 1)
        return false;
    l = std::min(l, rowCount - 1);
    f = std::max(f, fixed);
    int d = l - f + 1;
    auto& rows = table.rows();
    table.beginReset();
    if (rowCount == fixed + 1 || rowCount - d <= fixed) {
        for (std::string& text : rows[static_cast<std::size_t>(fixed)])
            text.clear();
        --d;
        if (d > 0)
            rows.erase(rows.end() - d, rows.end());
    } else if (d > 0) {
        rows.erase(rows.begin() + f, rows.begin() + l + 1);
    }
    table.endReset();
    table.setCurrent(table.currentCol(), table.currentRow());
    return true;
}

void DelCols(TextTable& table, int f, int l)
{
    if (f > l)
        std::swap(f, l);
    const int colCount = table.colCount();
    const int fixed = table.fixedCols();
    if (f > colCount - 1)
        return;
    l = std::min(l, colCount - 1);
    f = std::max(f, fixed);
    int d = l - f + 1;
    table.beginReset();
    if (colCount == fixed + 1 || colCount - d <= fixed) {
        for (Row& r : table.rows())
            r[static_cast<std::size_t>(fixed)].clear();
        --d;
    } else if (d > 0) {
        for (Row& r : table.rows())
            r.erase(r.begin() + f, r.begin() + l + 1);
    }
    // Widths stay with their positions while the texts move left.
    if (d > 0)
        table.setColCount(colCount - d);
    table.endReset();
}

namespace {

struct SortEntry {
    std::int64_t key;
    int index;
};

// Hoare's partition with the middle entry's key as pivot; equal keys are exchanged too.
void sortRange(std::vector<SortEntry>& a, int lo, int hi)
{
    int i = 0;
    do {
        i = lo;
        int j = hi;
        const std::int64_t pivot = a[static_cast<std::size_t>((lo + hi) / 2)].key;
        do {
            while (a[static_cast<std::size_t>(i)].key < pivot)
                ++i;
            while (a[static_cast<std::size_t>(j)].key > pivot)
                --j;
            if (i <= j) {
                std::swap(a[static_cast<std::size_t>(i)], a[static_cast<std::size_t>(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (lo < j)
            sortRange(a, lo, j);
        lo = i;
    } while (i < hi);
}

} // namespace

void SortRows(TextTable& table, int k)
{
    const int fixed = table.fixedRows();
    const int n = table.rowCount() - fixed;
    if (n < 2)
        return;
    auto& rows = table.rows();
    std::vector<SortEntry> entries(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const Row& r = rows[static_cast<std::size_t>(fixed + i)];
        const std::string& key = k >= 0 && k < table.colCount() ? r[static_cast<std::size_t>(k)] : std::string();
        entries[static_cast<std::size_t>(i)] = {readInt64(key).value_or(0), fixed + i};
    }
    sortRange(entries, 0, n - 1);
    std::vector<Row> sorted;
    sorted.reserve(static_cast<std::size_t>(n));
    for (const SortEntry& e : entries)
        sorted.push_back(std::move(rows[static_cast<std::size_t>(e.index)]));
    table.beginReset();
    std::move(sorted.begin(), sorted.end(), rows.begin() + fixed);
    table.endReset();
}

std::string TrimRightBlanks(std::string_view text)
{
    // Character starts, so that the last character is found with double-byte ones whole.
    // Removing trailing bytes of 0x20 or less never splits a character, so they stay valid.
    std::vector<std::size_t> starts;
    starts.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); i += charLength(text, i))
        starts.push_back(i);
    std::size_t end = text.size();
    while (end > 0) {
        while (!starts.empty() && starts.back() >= end)
            starts.pop_back();
        const std::size_t last = starts.back();
        const bool wideBlank = end - last == 2 && static_cast<unsigned char>(text[last]) == 0x81 &&
                               static_cast<unsigned char>(text[last + 1]) == 0x40;
        const bool blank = end - last == 1 && text[last] == ' ';
        if (!wideBlank && !blank)
            break;
        if (wideBlank)
            end = last;
        while (end > 0 && static_cast<unsigned char>(text[end - 1]) <= 0x20)
            --end;
    }
    return std::string(text.substr(0, end));
}

std::string competitorCountText(int rowCount)
{
    static const std::string head = sjis("競技者数： ");
    static const std::string tail = sjis("人");
    return head + std::to_string(rowCount - 1) + tail;
}

} // namespace sp

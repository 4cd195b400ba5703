/*
 * Works on whole rows and columns of a TextTable: fits widths to the texts, inserts, deletes and
 * sorts, with two small text helpers at the end. Changes to the table's structure run between
 * beginReset and endReset, and arguments are checked or cut to range before that. Deleting and
 * sorting leave the fixed rows and columns in place.
 */
#include "sheet/TableUtils.h"

#include "sheet/CellNumber.h"
#include "sheet/Cp932.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>

namespace sp {

namespace {

// One character width for each unit of the widest text and one more as margin: width 8 and widest
// 10 give 88. The sum is made in 64 bits and capped, so a huge text cannot overflow int.
int fittedWidth(const TextTable& table, std::size_t widest)
{
    const auto a = static_cast<std::int64_t>(table.charWidth());
    const auto n = static_cast<std::int64_t>(std::min<std::size_t>(widest, INT_MAX));
    return static_cast<int>(std::min<std::int64_t>(a * n + a, INT_MAX));
}

} // namespace

void FitColWidth(TextTable& table, int c)
{
    table.setColWidth(c, fittedWidth(table, table.widestText(c)));
}

void FitColWidths(TextTable& table)
{
    const std::vector<std::size_t> widest = table.widestTexts();
    for (std::size_t c = 0; c < widest.size(); ++c)
        table.setColWidth(static_cast<int>(c), fittedWidth(table, widest[c]));
}

bool InsRows(TextTable& table, int p, int n)
{
    if (p < 0 || n < 1)
        return false;
    table.beginReset();
    // A position past the end appends: with 5 rows, p = 9 inserts at 5.
    table.insertRowsAt(std::min(p, table.rowCount()), n);
    table.endReset();
    return true;
}

// Deletes rows f to l, both included and given in either order. Returns false, with nothing
// changed, when the range starts past the last row.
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
    table.beginReset();
    // One row below the fixed ones has to remain, so if all would go, the first is emptied and the
    // rest erased. With 5 rows, 1 fixed and the range 0 to 4, f becomes 1 and d 4; row 1 is
    // cleared and rows 2 to 4 go.
    if (rowCount == fixed + 1 || rowCount - d <= fixed) {
        table.clearRow(fixed);
        --d;
        if (d > 0)
            table.eraseRows(rowCount - d, rowCount - 1);
    } else if (d > 0) {
        table.eraseRows(f, l);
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
    // As in DelRows, one free column stays, emptied. With 6 columns, 2 fixed and all named, d is
    // 4; column 2 is cleared and the count drops to 3.
    if (colCount == fixed + 1 || colCount - d <= fixed) {
        table.clearCol(fixed);
        --d;
        // The last columns go.
        if (d > 0)
            table.setColCount(colCount - d);
    } else if (d > 0) {
        // Widths stay with their positions while the texts move left.
        table.eraseCols(f, l);
    }
    table.endReset();
}

namespace {

struct SortEntry {
    // The key read from the cell, and the table row it came from, counted with the fixed rows.
    std::int64_t key;
    int index;
};

// Hoare's partition with the middle entry's key as pivot; equal keys are exchanged too. The
// smaller part is sorted by a call and the larger one by the loop, so the calls nest at most
// log2 n deep; the parts are disjoint, so the order in which they are sorted changes nothing.
void sortRange(std::vector<SortEntry>& a, int lo, int hi)
{
    while (lo < hi) {
        int i = lo;
        int j = hi;
        // The pivot is copied, as the swaps may move its entry. Entries equal to it stop both
        // scans, which therefore need no bounds check in the first round.
        const std::int64_t pivot = a[static_cast<std::size_t>((lo + hi) / 2)].key;
        do {
            while (a[static_cast<std::size_t>(i)].key < pivot)
                ++i;
            while (a[static_cast<std::size_t>(j)].key > pivot)
                --j;
            if (i <= j) {
                // Rows with equal keys can change places: two entries with key 5 come out in
                // reverse order.
                std::swap(a[static_cast<std::size_t>(i)], a[static_cast<std::size_t>(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        // Left part lo..j, right part i..hi.
        if (j - lo < hi - i) {
            if (lo < j)
                sortRange(a, lo, j);
            lo = i;
        } else {
            if (i < hi)
                sortRange(a, i, hi);
            hi = j;
        }
    }
}

} // namespace

void SortRows(TextTable& table, int k)
{
    SortRowsByKey(table, k);
}

// Sorts the rows below the fixed ones by column k, ascending, a cell without a readable number
// counting as 0. Returns the keys in their new order, the first belonging to the first row after
// the fixed ones. Keys 30, 0 and 10 in rows 1 to 3 give the order 2, 3, 1.
std::vector<std::int64_t> SortRowsByKey(TextTable& table, int k)
{
    const int fixed = table.fixedRows();
    const int n = table.rowCount() - fixed;
    if (n < 2)
        return n == 1 ? std::vector<std::int64_t>{readInt64(table.cell(k, fixed)).value_or(0)}
                      : std::vector<std::int64_t>();
    std::vector<SortEntry> entries(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        entries[static_cast<std::size_t>(i)] = {readInt64(table.cell(k, fixed + i)).value_or(0), fixed + i};
    sortRange(entries, 0, n - 1);
    std::vector<int> order(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = entries[i].index;
    table.beginReset();
    table.reorderRows(fixed, order);
    table.endReset();
    std::vector<std::int64_t> keys(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < keys.size(); ++i)
        keys[i] = entries[i].key;
    return keys;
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
        // Starts cut off by the last round are dropped, so the back one is again the last
        // remaining character's.
        while (!starts.empty() && starts.back() >= end)
            starts.pop_back();
        const std::size_t last = starts.back();
        // The length test matters: the bytes 83 81 40 are a double-byte character and an at sign,
        // although they end like the wide blank 81 40.
        const bool wideBlank = end - last == 2 && static_cast<unsigned char>(text[last]) == 0x81 &&
                               static_cast<unsigned char>(text[last + 1]) == 0x40;
        const bool blank = end - last == 1 && text[last] == ' ';
        if (!wideBlank && !blank)
            break;
        if (wideBlank)
            end = last;
        // Once a blank is found, control characters before it go too; a tab at the very end with
        // no blank after it stays.
        while (end > 0 && static_cast<unsigned char>(text[end - 1]) <= 0x20)
            --end;
    }
    return std::string(text.substr(0, end));
}

std::string competitorCountText(int rowCount)
{
    static const std::string head = sjis("競技者数： ");
    static const std::string tail = sjis("人");
    // The heading row is not counted: 13 rows give 12.
    return head + std::to_string(rowCount - 1) + tail;
}

} // namespace sp

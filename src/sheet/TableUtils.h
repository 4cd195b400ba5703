#pragma once

#include "sheet/TextTable.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace sp {

// Sets column c to the width of its widest text (heading included) plus a.
void FitColWidth(TextTable& table, int c);
// FitColWidth on every column, left to right.
void FitColWidths(TextTable& table);

// Inserts n empty rows at row p. Returns false (and does nothing) when p < 0 or n < 1;
// on true the caller rewrites the competitor count text.
bool InsRows(TextTable& table, int p, int n);

// Deletes rows f to l, never a fixed row and never the last row below them. Returns false
// when it did nothing at all (f beyond the last row).
bool DelRows(TextTable& table, int f, int l);

// The same on columns, never a fixed column and never the last column right of them.
void DelCols(TextTable& table, int f, int l);

// Reorders the rows below the fixed rows by the integer value of column k, by the
// program's own quicksort (tied rows come out in its order, not their earlier one).
void SortRows(TextTable& table, int k);
// SortRows giving the keys it sorted by (the integer values of column k, 0 for a text that is
// none), for the rows below the fixed rows in their new order.
std::vector<std::int64_t> SortRowsByKey(TextTable& table, int k);

// The text without trailing ASCII and full-width blanks (and control bytes before them).
std::string TrimRightBlanks(std::string_view text);

// "競技者数： n人" for the rows below the heading row.
std::string competitorCountText(int rowCount);

} // namespace sp

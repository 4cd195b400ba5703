#pragma once

#include "sheet/CellStore.h"
#include "sheet/TextTable.h"

#include <string>
#include <string_view>

// "表として貼り付け": a block of cells from a spreadsheet placed on the score sheet with its top
// left at the current cell, every cell taken as Enter takes a typed text, or nothing at all.
namespace sp {

struct BlockPaste {
    // Empty when the block was placed (or held no cells); else the information box's text,
    // in UTF-8 (it may name a character that code page 932 cannot hold), and the sheet is
    // as it was.
    std::string refusalUtf8;
    bool changed = false; // cells were written
    int rowsAdded = 0;    // competitor rows added at the end of the sheet
    int rows = 0;         // the block's rows and columns as placed
    int cols = 0;
};

// Pastes the clipboard text clipboardUtf8 (a table as tabletext::parseBlock reads it) into the
// score sheet. Checks the whole block before changing anything:
// - its widest row must fit between the current column and the sheet's last column;
// - every cell must be held by code page 932 after the input folding of typed text, and hold no
//   line break (a quoted multi-line cell) and no end-of-file byte; the first cell that fails
//   is named by its row and column in the block;
// - trimmed as Enter trims, a cell bound for the handicap or a game column must be empty or an
//   integer (strict reading), and at most 300 in a game column; the first few cells that fail
//   are named together.
// The handicap question of Enter is not asked. A first row that repeats the sheet's headings
// of its columns (a copied sheet) is not pasted. Rows below the last one are added as
// competitor rows; a row of the block shorter than the widest is empty past its end (Calc
// leaves out the empty cells at the end of a row). The affiliation and name columns widen as Enter widens
// them. The current cell stays.
BlockPaste pasteBlock(TextTable& sheet, std::string_view clipboardUtf8);

// How the clipboard text comes: UTF-8 from any program, or code page 932 from this program's
// own copy (tabletext::tabSeparated), whose texts go in byte for byte.
enum class BlockText { Utf8, Cp932 };

// The two halves of pasteBlock, so that the change can be recorded as one step of undo: the
// checks, which change nothing, and the placing of a block they accepted.
struct BlockPastePlan {
    std::string refusalUtf8; // as BlockPaste's
    CellLines cells;         // the texts to write, as Enter leaves them
    std::size_t first = 0;   // the lines of cells to write start here (1: headings skipped)
    int col = 0;             // the block's top left cell
    int row = 0;
    int rows = 0; // lines to write
    int cols = 0; // the widest line
};
BlockPastePlan planBlockPaste(const TextTable& sheet, std::string_view clipboard,
                              BlockText form = BlockText::Utf8);
// Places an accepted plan (refusalUtf8 empty) made on this sheet as it still is.
BlockPaste placeBlock(TextTable& sheet, const BlockPastePlan& plan);

} // namespace sp

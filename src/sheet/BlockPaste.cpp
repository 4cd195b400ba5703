#include "sheet/BlockPaste.h"

#include "sheet/CellEntry.h"
#include "sheet/CellNumber.h"
#include "sheet/Cp932.h"
#include "sheet/TableText.h"
#include "sheet/TableUtils.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>

namespace sp {
namespace {

// Refused values named in the box; the rest are counted.
constexpr int kNamedValues = 5;

// "表の 2 行目 3 列目": a cell of the block, counted from 1 as the operator sees it.
std::string blockCell(std::size_t row, std::size_t col)
{
    return "表の " + std::to_string(row + 1) + " 行目 " + std::to_string(col + 1) + " 列目";
}

// The text as Enter leaves it; most texts end in no blank and are returned as they are.
std::string_view trimmedInto(std::string& scratch, std::string_view text)
{
    if (text.empty() || (text.back() != ' ' && text.back() != '\x40'))
        return text;
    scratch = TrimRightBlanks(text);
    return scratch;
}

// Without the ASCII and full-width blanks at both ends: headings are centred with them.
std::string headingKey(std::string_view text)
{
    for (;;) {
        if (text.starts_with(' '))
            text.remove_prefix(1);
        else if (text.starts_with("\x81\x40"))
            text.remove_prefix(2);
        else
            return TrimRightBlanks(text);
    }
}

// Whether line 0 of the block repeats the sheet's headings of the columns it would go to.
bool repeatsHeadings(const CellLines& cells, const TextTable& sheet, int col0)
{
    if (cells.lineCount() == 0)
        return false;
    bool any = false;
    for (std::size_t j = 0; j < cells.lineSize(0); ++j) {
        const std::string cell = headingKey(cells.cell(0, j));
        if (cell != headingKey(sheet.cell(col0 + static_cast<int>(j), 0)))
            return false;
        any = any || !cell.empty();
    }
    return any;
}

// Why a trimmed text cannot go into column col (UTF-8); empty when it can.
std::string valueRefusal(std::string_view text, int col)
{
    if (col < 3 || text.empty())
        return {};
    const auto value = readInt(text);
    if (!value)
        return cp932::toUtf8(notIntegerMessage(text));
    if (col >= 4 && *value > 300)
        return "'" + cp932::toUtf8(text) + "' は異常値です（300 を超えています）";
    return {};
}

// The first line break or end-of-file byte of a text, 0 when it has none. Both are ASCII, the
// same byte in UTF-8 and code page 932.
char lineBreakOrEnd(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) <= 0x1A && (c == '\r' || c == '\n' || c == kEndOfFile))
            return c;
    return 0;
}

// A character as the refusal names it: quoted, or by its number when it is half of a UTF-16
// surrogate pair, which no text can show.
std::string unmappableName(const std::string& utf8)
{
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
    if (utf8.size() == 3 && b(0) == 0xED && b(1) >= 0xA0) {
        const unsigned u = 0xD000u | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu);
        char number[8];
        std::snprintf(number, sizeof number, "%04X", u);
        return std::string("の文字 U+") + number;
    }
    return "の '" + utf8 + "'";
}

std::string tooWideMessage(std::size_t width, int room)
{
    return "貼り付ける表の列数が多すぎます。表は " + std::to_string(width) +
           " 列ありますが、この位置からは " + std::to_string(room) + " 列までしか貼り付けられません。";
}

} // namespace

BlockPastePlan planBlockPaste(const TextTable& sheet, std::string_view clipboard, BlockText form)
{
    BlockPastePlan plan;
    const CellLines block = tabletext::parseBlock(clipboard);
    plan.col = sheet.currentCol();
    plan.row = sheet.currentRow();
    const std::size_t width = block.widest();
    const int room = sheet.colCount() - plan.col;
    if (width > static_cast<std::size_t>(std::max(room, 0))) {
        plan.refusalUtf8 = tooWideMessage(width, room);
        return plan;
    }

    // Every text in the code page, as Enter would leave it, and the values checked in the same
    // pass (those of the first line once it is known whether it repeats the headings).
    CellLines& cells = plan.cells;
    std::string bytes;
    std::string scratch;
    std::string refused;
    int refusedCount = 0;
    const auto checkValue = [&](std::size_t i, std::size_t j, std::string_view text) {
        const int col = plan.col + static_cast<int>(j);
        if (col < 3 || text.empty())
            return;
        const std::string why = valueRefusal(text, col);
        if (!why.empty() && ++refusedCount <= kNamedValues)
            refused += "\n" + blockCell(i, j) + ": " + why;
    };
    for (std::size_t i = 0; i < block.lineCount(); ++i) {
        cells.beginLine();
        for (std::size_t j = 0; j < block.lineSize(i); ++j) {
            const std::string_view text = block.cell(i, j);
            const char stop = lineBreakOrEnd(text);
            if (stop != 0 && stop != kEndOfFile) {
                plan.refusalUtf8 = blockCell(i, j) + ": " + cp932::toUtf8(lineBreakMessage());
                return plan;
            }
            if (stop == kEndOfFile) {
                plan.refusalUtf8 = blockCell(i, j) + ": " + cp932::toUtf8(endOfFileMessage());
                return plan;
            }
            bytes.clear();
            if (form == BlockText::Cp932) {
                bytes = text;
            } else if (!cp932::appendFromUtf8Input(bytes, text)) {
                plan.refusalUtf8 = blockCell(i, j) + unmappableName(cp932::firstUnmappableInput(text)) +
                                   " はシフトJISにない文字のため貼り付けできません";
                return plan;
            }
            const std::string_view trimmed = trimmedInto(scratch, bytes);
            cells.addCell(trimmed);
            if (i > 0)
                checkValue(i, j, trimmed);
        }
        if (i == 0) {
            plan.first = repeatsHeadings(cells, sheet, plan.col) ? 1 : 0;
            if (plan.first == 0)
                for (std::size_t j = 0; j < cells.lineSize(0); ++j)
                    checkValue(0, j, cells.cell(0, j));
        }
    }

    if (refusedCount > 0) {
        plan.refusalUtf8 = "貼り付ける表に入力できない値があります。何も貼り付けませんでした。" + refused;
        if (refusedCount > kNamedValues)
            plan.refusalUtf8 += "\nほか " + std::to_string(refusedCount - kNamedValues) + " 個のセル";
        return plan;
    }
    plan.rows = static_cast<int>(cells.lineCount() - plan.first);
    plan.cols = static_cast<int>(width);
    return plan;
}

BlockPaste placeBlock(TextTable& sheet, const BlockPastePlan& plan)
{
    BlockPaste result;
    if (!plan.refusalUtf8.empty() || plan.rows == 0)
        return result;
    result.rows = plan.rows;
    result.cols = plan.cols;
    const long long rowsNeeded = static_cast<long long>(plan.row) + plan.rows;
    sheet.beginReset();
    if (rowsNeeded > sheet.rowCount()) {
        result.rowsAdded = static_cast<int>(rowsNeeded - sheet.rowCount());
        sheet.setRowCount(static_cast<int>(rowsNeeded));
    }
    std::array<long long, 3> longest{-1, -1, -1}; // lane number, affiliation, name; -1: none pasted
    for (int i = 0; i < plan.rows; ++i) {
        const std::size_t line = plan.first + static_cast<std::size_t>(i);
        // Calc leaves out the empty cells at the end of a row: a short row is empty there.
        const std::size_t given = plan.cells.lineSize(line);
        for (std::size_t j = 0; j < static_cast<std::size_t>(plan.cols); ++j) {
            const std::string_view text = j < given ? plan.cells.cell(line, j) : std::string_view();
            const int col = plan.col + static_cast<int>(j);
            sheet.setCell(col, plan.row + i, text);
            if (col < 3)
                longest[static_cast<std::size_t>(col)] =
                    std::max(longest[static_cast<std::size_t>(col)], static_cast<long long>(text.size()));
        }
    }
    sheet.endReset();
    for (const int col : {1, 2}) {
        // As Enter: two blanks and the text, in the fixed-pitch unit.
        const long long len = longest[static_cast<std::size_t>(col)];
        const long long wanted = static_cast<long long>(sheet.charWidth()) * (len + 2);
        if (len >= 0 && wanted > sheet.colWidth(col))
            sheet.setColWidth(col,
                              static_cast<int>(std::min<long long>(wanted, std::numeric_limits<int>::max())));
    }
    result.changed = true;
    return result;
}

BlockPaste pasteBlock(TextTable& sheet, std::string_view clipboardUtf8)
{
    const BlockPastePlan plan = planBlockPaste(sheet, clipboardUtf8);
    BlockPaste result = placeBlock(sheet, plan);
    result.refusalUtf8 = plan.refusalUtf8;
    return result;
}

} // namespace sp

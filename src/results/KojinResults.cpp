#include "results/KojinResults.h"

#include "printing/PrintTable.h"
#include "results/NumberText.h"
#include "sheet/CellNumber.h"
#include "sheet/Cp932.h"
#include "sheet/Failure.h"
#include "sheet/TableUtils.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

namespace sp {
namespace {

constexpr int kLayoutBGames = 6;
constexpr int kLayoutBCols = 16;

bool isLayoutB(int gameCount)
{
    return gameCount >= 5;
}

// Table column of game g (0-based) in the layout.
int gameColumn(int gameCount, int g)
{
    return isLayoutB(gameCount) && g >= 3 ? 5 + g : 4 + g;
}

// Series handicap column (before and after the work column goes).
int handicapColumn(int gameCount)
{
    return isLayoutB(gameCount) ? 13 : gameCount + 5;
}

std::int64_t gameValue(std::string_view text)
{
    return readIntOr(text, 0);
}

std::int64_t cellValue(std::string_view text)
{
    return readInt64(text).value_or(0);
}

// Per-game handicap h of a row: its series handicap divided by G (toward zero) under HGoption.
std::int64_t perGameHandicap(const TextTable& table, int row, int gameCount, bool hgOption)
{
    if (!hgOption || gameCount <= 0)
        return 0;
    return cellValue(table.cell(handicapColumn(gameCount), row)) / gameCount;
}

// G of a table as the activation run leaves it: layout B without its work column, or
// layout A's G + 7 columns.
int shownGameCount(const TextTable& table)
{
    return table.colCount() == kLayoutBCols - 1 ? kLayoutBGames : table.colCount() - 7;
}

// Lane number and game columns hold texts copied from the sheet; the others are computed.
bool isCopiedColumn(int gameCount, int col)
{
    if (col == 1)
        return true;
    for (int g = 0; g < gameCount; ++g)
        if (gameColumn(gameCount, g) == col)
            return true;
    return false;
}

// Gives back the table's cells, leaving one empty row of cols cells (widths and the rest kept).
void giveBackCells(TextTable& table, int cols)
{
    CellLines blank;
    blank.beginLine();
    for (int c = 0; c < cols; ++c)
        blank.addCell({});
    table.adoptLines(std::move(blank));
}

const std::string& nonRankedMark()
{
    static const std::string star = "*";
    return star;
}

} // namespace

void checkKojinGameCount(int gameCount)
{
    if ((gameCount >= 1 && gameCount <= 4) || gameCount == kLayoutBGames)
        return;
    throw Failure(sjis("ゲーム数 ") + std::to_string(gameCount) +
                  sjis(" の個人成績は計算できません（計算できるのは 1～4 ゲームと 6 ゲームです）"));
}

void computeKojin(const TextTable& sheet, int gameCount, const Options& options, TextTable& table)
{
    checkKojinGameCount(gameCount);
    const int G = gameCount;
    const bool layoutB = isLayoutB(G);
    const int cols = layoutB ? kLayoutBCols : G + 8;
    const int rows = sheet.rowCount();
    const int work = cols - 1;
    const int hcap = handicapColumn(G);
    const int scratchCol = layoutB ? 12 : G + 4;
    const int totalCol = layoutB ? 14 : G + 6;

    static const std::string hRank = sjis(" 順位 ");
    static const std::string hAffil = sjis(" 所　属");
    static const std::string hWork = sjis("作業エリア");
    static const std::string hScratch = sjis("ｽｸﾗｯﾁ計");
    static const std::string hTotalA = sjis(" 合 計 ");
    static const std::string hTotalB = sjis(" 合計 ");
    static const std::string hFirst = sjis("前半計");
    static const std::string hSecond = sjis("後半計");

    const TableReset reset(table);
    // The old cells are given back first, so that old and new are never held at once.
    giveBackCells(table, cols);

    // The new cells, row after row in one index of rows x cols entries (every one written
    // below) and one store; the table takes them whole.
    TableCells made;
    made.cols = cols;
    made.packedRows = static_cast<std::size_t>(rows);
    if (made.packedRows > 0xFFFFFFFFu / static_cast<std::size_t>(cols))
        throw std::bad_alloc();
    made.cells.resize(made.packedRows * static_cast<std::size_t>(cols));
    // Long texts: at most those copied from the sheet, and the key's digits.
    made.bytes.reserve(sheet.storeBytes() + static_cast<std::size_t>(rows) * 12 + 256);
    CellBytes& bytes = made.bytes;
    CellRef* cell = made.cells.data();

    // A row's cells in column order: empty, copied from the sheet (a text held in place is
    // taken as it is stored), a heading or a number's digits.
    std::array<CellRef, kLayoutBCols> out{};
    const auto number = [&bytes](std::int64_t v) { return decimalCell(v, bytes); };
    // A stored text whose sheet bytes were copied before (cells of a sheet read from a file
    // share an affiliation's bytes) is that copy again: the latest copies in a small table by
    // the sheet cell's offset and size.
    struct Copy {
        std::uint64_t from = 0; // the sheet cell's bits, never 0 for a stored text
        CellRef to;
    };
    constexpr unsigned kCopyBits = 13;
    std::vector<Copy> copies(std::size_t(1) << kCopyBits);
    const auto copied = [&bytes, &copies, &made](const RowView& row, int c) {
        if (static_cast<std::size_t>(c) >= row.size())
            return CellRef();
        const CellRef& ref = row.ref(static_cast<std::size_t>(c));
        if (!ref.isStored())
            return ref;
        const std::uint64_t from = ref.littleBits();
        Copy& copy = copies[(from * 0x9E3779B97F4A7C15ULL) >> (64 - kCopyBits)];
        if (copy.from == from) {
            made.sharedBytes += ref.size();
            return copy.to;
        }
        copy = {from, bytes.append(row[static_cast<std::size_t>(c)])};
        return copy.to;
    };
    const auto text = [&bytes](std::string_view t) { return bytes.append(t); };
    const auto addLine = [&] {
        cell = std::copy_n(out.begin(), cols, cell);
        out.fill(CellRef());
    };

    const RowView headings = sheet.row(0);
    out[0] = text(hRank);
    out[1] = copied(headings, 0);
    out[2] = text(hAffil);
    out[3] = copied(headings, 2);
    for (int g = 0; g < G; ++g)
        out[static_cast<std::size_t>(gameColumn(G, g))] = copied(headings, 4 + g);
    out[static_cast<std::size_t>(scratchCol)] = text(hScratch);
    out[static_cast<std::size_t>(hcap)] = copied(headings, 3);
    out[static_cast<std::size_t>(totalCol)] = text(layoutB ? hTotalB : hTotalA);
    if (layoutB) {
        out[7] = text(hFirst);
        out[11] = text(hSecond);
    }
    addLine();

    for (int r = 1; r < rows; ++r) {
        const RowView row = sheet.row(r);
        // Every cell of the row is written, straight into the index. A sheet narrower than
        // its game count has empty cells where its columns end.
        CellRef* const line = cell;
        cell += cols;
        line[0] = CellRef();
        line[1] = copied(row, 0);
        line[2] = copied(row, 1);
        line[3] = copied(row, 2);

        std::int64_t H = row.size() > 3 ? readIntOr(row.ref(3), row[3], 0) : 0;
        if (options.handicap)
            H *= G;
        if (options.HDmushi_option)
            H = 0;
        line[hcap] = H != 0 ? number(H) : CellRef();

        std::int64_t half0 = 0;
        std::int64_t half1 = 0;
        std::int64_t high = 0;
        std::int64_t low = 999;
        for (int g = 0; g < G; ++g) {
            const auto c = static_cast<std::size_t>(4 + g);
            line[gameColumn(G, g)] = copied(row, 4 + g);
            // A text that is no integer counts as 0 in the sums and as 999 for the lowest
            // game; only a 0 is read again to tell which.
            std::int32_t digits = 0;
            const bool inRow = c < row.size();
            const bool plain = inRow && readInlineDigits(row.ref(c), digits);
            const std::string_view t = inRow && !plain ? row[c] : std::string_view();
            const std::int64_t asZero = plain ? digits : readIntOr(t, 0);
            const std::int64_t asHigh = plain || asZero != 0 ? asZero : readIntOr(t, 999);
            const bool second = layoutB && g >= 3;
            half0 += second ? 0 : asZero;
            half1 += second ? asZero : 0;
            high = std::max(high, asZero);
            low = std::min(low, asHigh);
        }
        const std::int64_t S = half0 + half1;
        if (layoutB) {
            line[7] = number(half0);
            line[11] = number(half1);
        }
        line[scratchCol] = number(S);
        line[totalCol] = number(S + H);
        // The key's value stands in its cell until every other text is stored.
        const std::int64_t key = (1800 - S - H) * 1000000 + H * 1000 + (high - low);
        static_assert(sizeof(CellRef) == sizeof key);
        std::memcpy(static_cast<void*>(line + work), &key, sizeof key);
    }
    // The work column's texts come last in the store: once the activation deletes the column
    // they are its last bytes, cut off without a copy.
    CellRef* const workCells = made.cells.data() + work;
    workCells[0] = text(hWork);
    for (std::size_t r = 1; r < made.packedRows; ++r) {
        CellRef& c = workCells[r * static_cast<std::size_t>(cols)];
        std::int64_t key;
        std::memcpy(&key, static_cast<const void*>(&c), sizeof key);
        c = number(key);
    }
    table.swapCells(made);
    if (rows > 1 && table.fixedRows() != 1)
        table.setFixedRows(1);
}

void kojinSeiseki(SheetState& state, TextTable& table)
{
    checkKojinGameCount(state.GameCount);
    state.KojinActivateCount = 0;
    computeKojin(state.sheet, state.GameCount, state.options, table);
}

KojinMarks runKojinActivation(TextTable& table, int gameCount, const Options& options)
{
    const int G = gameCount;
    KojinMarks marks;
    marks.gameCount = G;
    marks.hgOption = options.HGoption != 0;

    // One reset for the whole run: a view follows the finished table once.
    const TableReset reset(table);
    const int a = table.charWidth();
    const int cols = table.colCount();
    FitColWidths(table);
    table.setColWidth(2, table.colWidth(2) + a);
    table.setColWidth(3, table.colWidth(3) + a);

    const int work = cols - 1;
    const std::vector<std::int64_t> sortedKeys = SortRowsByKey(table, work);

    // One pass over rows 1..N: each row's rank text, and for a ranked row its best game and
    // best half plus handicap, with the holders of the highest counted as they are met.
    const int N = table.rowCount() - 1;
    // The keys of rows 1..N as the sort read them, when it sorted exactly those rows.
    const bool keysSorted = table.fixedRows() == 1 && sortedKeys.size() == static_cast<std::size_t>(N);
    const bool layoutB = isLayoutB(G);
    const auto keyOf = [&](int i) {
        if (keysSorted)
            return sortedKeys[static_cast<std::size_t>(i) - 1];
        const RowView r = table.row(i);
        const auto c = static_cast<std::size_t>(work);
        return readInt64Or(r.ref(c), r[c], 0);
    };
    const auto countHigh = [](std::int64_t v, std::int64_t& high, int& holders) {
        if (v > high) {
            high = v;
            holders = 1;
        } else if (v == high) {
            ++holders;
        }
    };

    std::size_t longestRank = 0;
    int groupStart = 1;  // the first row of the rows tied with row i: its rank
    int rankedAbove = 0; // ranked rows above the group
    int rankedSoFar = 0; // ranked rows above row i
    std::int64_t previous = 0;
    std::int64_t key = N >= 1 ? keyOf(1) : 0;
    for (int i = 1; i <= N; ++i) {
        const std::int64_t next = i < N ? keyOf(i + 1) : 0;
        if (i == 1 || key != previous) {
            groupStart = i;
            rankedAbove = rankedSoFar;
        }
        bool ranked = false;
        {
            const RowView r = table.row(i);
            const auto number = [&r](std::size_t c) { return readInt64Or(r.ref(c), r[c], 0); };
            const auto game = [&r](std::size_t c) { return readIntOr(r.ref(c), r[c], 0); };
            ranked = r[2] != nonRankedMark();
            if (ranked) {
                const std::int64_t h =
                    marks.hgOption && G > 0 ? number(static_cast<std::size_t>(handicapColumn(G))) / G : 0;
                std::int64_t best = game(4);
                for (int g = 1; g < G; ++g)
                    best = std::max<std::int64_t>(best, game(static_cast<std::size_t>(gameColumn(G, g))));
                countHigh(best + h, marks.HighGame, marks.highGameHolders);
                if (layoutB)
                    countHigh(std::max(number(7), number(11)) + 3 * h, marks.HighSeries,
                              marks.highSeriesHolders);
            }
        }
        const bool tied = (i < N && key == next) || groupStart != i;
        char text[16];
        std::size_t size = 0;
        const char tie = tied ? '?' : ' ';
        if (!ranked) {
            std::memcpy(text, " --", 3);
            size = 3;
            text[size++] = tie;
        } else if (
            // The sequence number of the group's first ranked row (row i itself is ranked).
            const int shown = rankedAbove + 1; shown < 1000000) {
            // Most ranks: the text put together in a register and written at once, as the
            // table reads it back at once.
            std::uint64_t x;
            const std::size_t n = detail::shortDigits(static_cast<std::uint64_t>(shown), x);
            const std::size_t pad = n < 3 ? 3 - n : 0;
            x = x << (8 * pad) | (0x202020u >> (8 * (3 - pad)));
            size = n + pad;
            x |= std::uint64_t(static_cast<unsigned char>(tie)) << (8 * size++);
            detail::storeBytes(x, text);
        } else {
            char digits[12];
            const auto n =
                static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, shown).ptr - digits);
            // Three characters hold ranks up to 999; longer ones are kept whole.
            size = std::max<std::size_t>(n, 3);
            std::memset(text, ' ', size - n);
            std::memcpy(text + size - n, digits, n);
            text[size++] = tie;
        }
        longestRank = std::max(longestRank, size);
        table.setCell(0, i, std::string_view(text, size));
        rankedSoFar += ranked ? 1 : 0;
        previous = key;
        key = next;
    }
    if (longestRank > 4)
        table.setColWidth(0, std::max(table.colWidth(0), a * static_cast<int>(longestRank + 2)));

    DelCols(table, work, work);
    // Kept until the next computation: the rows in order, no room, no dead bytes.
    table.packCells();

    marks.panels[0] = "HG: " + std::to_string(marks.HighGame);
    marks.panels[1] = G == kLayoutBGames ? "HS: " + std::to_string(marks.HighSeries) : std::string();
    if (marks.highGameHolders > 1)
        marks.panels[2] += sjis(" ＨＧは ") + std::to_string(marks.highGameHolders) + sjis("人います。  ");
    if (marks.highSeriesHolders > 1)
        marks.panels[2] += sjis(" ＨＳは ") + std::to_string(marks.highSeriesHolders) + sjis("人います。");
    return marks;
}

bool kojinFormActivate(SheetState& state, TextTable& table, KojinMarks& marks)
{
    // Counted up to 2 at most: "more than once" is all that matters.
    state.KojinActivateCount = std::min(state.KojinActivateCount + 1, 2);
    if (state.KojinActivateCount > 1)
        return false;
    marks = runKojinActivation(table, state.GameCount, state.options);
    return true;
}

CellLook kojinCellLook(const TextTable& table, int col, int row, const KojinMarks& marks,
                       const NumberSeparators& seps)
{
    CellLook look;
    const std::string_view text = table.cell(col, row);
    if (col == 0 || col == 2 || col == 3) {
        look.text = ' ';
        look.text += text;
        return look;
    }
    const int G = marks.gameCount;
    const std::int64_t h = perGameHandicap(table, row, G, marks.hgOption);
    if (G == 2 || G == 3 || G == 4 || G == kLayoutBGames) {
        bool game = false;
        for (int g = 0; g < G && !game; ++g)
            game = gameColumn(G, g) == col;
        const bool layoutB = isLayoutB(G);
        if (game) {
            const std::int64_t v = gameValue(text);
            if (v > 199)
                look.ink = CellColour::Red;
            if (v + h == marks.HighGame)
                look.fill = CellColour::Yellow;
        } else if (layoutB && (col == 7 || col == 11)) {
            const std::int64_t v = cellValue(text);
            if (v > 599)
                look.ink = CellColour::Red;
            if (v + 3 * h == marks.HighSeries)
                look.fill = CellColour::Silver;
        } else if (col == (layoutB ? 12 : G + 4) || col == (layoutB ? 14 : G + 6)) {
            if (cellValue(text) > 200LL * G - 1)
                look.ink = CellColour::Red;
        }
    }
    look.text =
        rightAlign(kojinNumberText(G, col, text, seps), table.colWidth(col) / std::max(table.charWidth(), 1));
    return look;
}

std::string kojinCellText(const TextTable& table, int col, int row, const NumberSeparators& seps)
{
    const std::string_view text = table.cell(col, row);
    if (col == 0 || col == 2 || col == 3)
        return std::string(text);
    return kojinNumberText(shownGameCount(table), col, text, seps);
}

std::string kojinNumberText(int gameCount, int col, std::string_view text, const NumberSeparators& seps)
{
    std::optional<std::int64_t> number;
    if (!isCopiedColumn(gameCount, col))
        number = readInt64(text);
    else if (const auto cellNumber = readInt(text))
        number = *cellNumber;
    return number ? formatGrouped(*number, seps) : std::string(text);
}

} // namespace sp

#include "results/DantaiResults.h"

#include "printing/PrintTable.h"
#include "results/NumberText.h"
#include "sheet/CellNumber.h"
#include "sheet/Cp932.h"
#include "sheet/Failure.h"
#include "sheet/TableUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <new>
#include <string_view>

namespace sp {
namespace {

constexpr int kCols = 7;
constexpr int kValueCol = 6;

// Team numbers by name: open addressing on the names' hashes, at most half full, each slot
// with where its name lies among the names kept together, so that a lookup reads the slot
// and the name only.
class TeamNames {
  public:
    static std::uint32_t hashOf(std::string_view name)
    {
        return static_cast<std::uint32_t>(std::hash<std::string_view>()(name));
    }

    // The number of the team called name (its hash given); a new name gets the next number,
    // count().
    std::size_t numberOf(std::string_view name, std::uint32_t hash)
    {
        if (2 * (m_count + 1) > m_slots.size())
            grow();
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = m_slots[i];
            if (slot.number == 0) {
                if (m_names.size() > 0xFFFFFFFFu - name.size())
                    throw std::bad_alloc();
                slot = {hash, static_cast<std::uint32_t>(++m_count),
                        static_cast<std::uint32_t>(m_names.size()), static_cast<std::uint32_t>(name.size())};
                m_names += name;
                return m_count - 1;
            }
            if (slot.hash == hash && std::string_view(m_names.data() + slot.start, slot.size) == name)
                return slot.number - 1;
        }
    }

    std::size_t count() const { return m_count; }

    // Asks for the first slot of a name with this hash ahead of its lookup.
    void prefetchSlot(std::uint32_t hash) const
    {
        if (!m_slots.empty())
            prefetch(&m_slots[hash & (m_slots.size() - 1)]);
    }
    // Asks for the name in that slot, once the slot itself has come.
    void prefetchName(std::uint32_t hash) const
    {
        if (m_slots.empty())
            return;
        const Slot& slot = m_slots[hash & (m_slots.size() - 1)];
        if (slot.number != 0 && slot.hash == hash)
            prefetch(m_names.data() + slot.start);
    }

  private:
    struct Slot {
        std::uint32_t hash;
        std::uint32_t number; // team number + 1, 0 for a free slot
        std::uint32_t start;  // of the name in m_names
        std::uint32_t size;
    };

    void grow()
    {
        std::vector<Slot> slots(std::max<std::size_t>(m_slots.size() * 2, 1024), Slot{});
        const std::size_t mask = slots.size() - 1;
        for (const Slot& old : m_slots) {
            if (old.number == 0)
                continue;
            std::size_t i = old.hash & mask;
            while (slots[i].number != 0)
                i = (i + 1) & mask;
            slots[i] = old;
        }
        m_slots.swap(slots);
    }

    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
    std::string m_names;
};

} // namespace

void checkDantaiGameCount(int gameCount)
{
    if (gameCount >= 1)
        return;
    throw Failure(sjis("ゲーム数 ") + std::to_string(gameCount) +
                  sjis(" の団体成績は計算できません（ゲームの列が 1 つ以上必要です）"));
}

void writeDantaiHeadings(TextTable& table)
{
    static const char* const headings[kCols] = {" 順位 ",    " 所　属",   " 総ピン ",   " 人数 ",
                                                " ｱﾍﾞﾚｰｼﾞ ", " 同/ｹﾞｰﾑ ", " 順位判定用"};
    if (table.colCount() < kCols)
        table.setColCount(kCols);
    for (int c = 0; c < kCols; ++c)
        table.setCell(c, 0, sjis(headings[c]));
}

std::vector<Team> collectTeams(const TextTable& sheet, int gameCount, const Options& options)
{
    static const std::string unnamed = sjis("（無名）");
    // By team number: the name (a text of the sheet), the pins and the members, kept apart so
    // that the pass over the rows touches little memory; the teams are made once at the end.
    struct Tally {
        Extended pins = 0;
        std::int64_t members = 0;
    };
    const int rows = sheet.rowCount();
    const std::size_t count = rows > 1 ? static_cast<std::size_t>(rows) - 1 : 0;
    const auto nameOf = [&sheet](int r) {
        const RowView row = sheet.row(r);
        return row.size() > 1 && !row[1].empty() ? row[1] : std::string_view(unnamed);
    };

    // In row order, with no look-up: each row's pins and the hash of its team's name.
    std::vector<std::int64_t> rowPins(count);
    std::vector<std::uint32_t> hashes(count);
    const int cols = sheet.colCount();
    for (int r = 1; r < rows; ++r) {
        const RowView row = sheet.row(r);
        // A table narrower than the sheet's layout has empty cells where its columns end.
        const auto cell = [&row](std::size_t c) { return c < row.size() ? row[c] : std::string_view(); };
        const std::string_view name = cell(1).empty() ? std::string_view(unnamed) : cell(1);
        std::int64_t pins = row.size() > 3 ? readIntOr(row.ref(3), row[3], 0) : 0;
        if (options.handicap)
            pins *= gameCount;
        if (options.HDmushi_option)
            pins = 0;
        for (std::size_t c = 4; c < static_cast<std::size_t>(cols); ++c)
            pins += readIntOr(row.ref(c), row[c], 0);
        const auto u = static_cast<std::size_t>(r) - 1;
        rowPins[u] = pins;
        hashes[u] = TeamNames::hashOf(name);
    }

    // Each row's team number. The slots and names of rows further on are asked for ahead, so
    // that the random reads of many rows overlap; a row of the team of the row before (as
    // sheets entered team by team have) needs no look-up.
    constexpr std::size_t kSlotsAhead = 16;
    constexpr std::size_t kNamesAhead = 8;
    std::vector<std::uint32_t> numbers(count);
    std::vector<std::string_view> names;
    TeamNames byName;
    std::string_view previous;
    for (std::size_t u = 0; u < count; ++u) {
        if (u + kSlotsAhead < count)
            byName.prefetchSlot(hashes[u + kSlotsAhead]);
        if (u + kNamesAhead < count)
            byName.prefetchName(hashes[u + kNamesAhead]);
        const std::string_view name = nameOf(static_cast<int>(u) + 1);
        if (u > 0 && hashes[u] == hashes[u - 1] && name == previous) {
            numbers[u] = numbers[u - 1];
        } else {
            const std::size_t number = byName.numberOf(name, hashes[u]);
            if (number == names.size())
                names.push_back(name);
            numbers[u] = static_cast<std::uint32_t>(number);
        }
        previous = name;
    }

    std::vector<Tally> tallies(names.size());
    constexpr std::size_t kTalliesAhead = 16;
    for (std::size_t u = 0; u < count; ++u) {
        if (u + kTalliesAhead < count)
            prefetch(&tallies[numbers[u + kTalliesAhead]]);
        Tally& tally = tallies[numbers[u]];
        tally.pins += static_cast<Extended>(rowPins[u]);
        tally.members += 1;
    }
    std::vector<Extended> averages(names.size());
    std::vector<std::uint32_t> order(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        averages[i] = tallies[i].pins / static_cast<Extended>(tallies[i].members);
        order[i] = static_cast<std::uint32_t>(i);
    }
    std::stable_sort(order.begin(), order.end(),
                     [&averages](std::uint32_t x, std::uint32_t y) { return averages[y] < averages[x]; });
    std::vector<Team> teams;
    teams.reserve(names.size());
    for (const std::uint32_t i : order)
        teams.push_back(Team{std::string(names[i]), tallies[i].pins,
                             static_cast<Extended>(tallies[i].members), averages[i]});
    return teams;
}

void computeDantai(const TextTable& sheet, int gameCount, const Options& options, TextTable& table)
{
    checkDantaiGameCount(gameCount);
    const std::vector<Team> teams = collectTeams(sheet, gameCount, options);
    const Extended tenth = 0.1L;
    const auto G = static_cast<Extended>(gameCount);

    table.beginReset();
    table.setSize(kCols, static_cast<int>(teams.size()) + 1);
    for (std::size_t i = 0; i < teams.size(); ++i) {
        const Team& t = teams[i];
        const int r = static_cast<int>(i) + 1;
        table.setCell(0, r, {});
        table.setCell(1, r, t.name);
        table.setCell(6, r, generalNumberText(200000 - truncated(100 * t.average)));
        const Extended perGame = truncated(t.average / G * 10 + 0.5L) * tenth;
        const Extended average = truncated(t.average * 10 + 0.5L) * tenth;
        table.setCell(2, r, generalNumberText(t.pins));
        table.setCell(3, r, generalNumberText(t.members));
        table.setCell(4, r, generalNumberText(average));
        table.setCell(5, r, generalNumberText(perGame));
    }
    if (table.rowCount() > 1 && table.fixedRows() != 1)
        table.setFixedRows(1);
    table.endReset();
}

void dantaiSeiseki(SheetState& state, TextTable& table)
{
    checkDantaiGameCount(state.GameCount);
    state.DantaiActivateCount = 0;
    computeDantai(state.sheet, state.GameCount, state.options, table);
}

void runDantaiActivation(TextTable& table)
{
    // One reset for the whole run: a view follows the finished table once.
    const TableReset reset(table);
    const int a = table.charWidth();
    FitColWidths(table);
    table.setColWidth(1, table.colWidth(1) + a);
    const std::vector<std::int64_t> sortedKeys = SortRowsByKey(table, kValueCol);

    const int N = table.rowCount() - 1;
    const bool keysSorted = table.fixedRows() == 1 && sortedKeys.size() == static_cast<std::size_t>(N);
    std::vector<std::int64_t> value(static_cast<std::size_t>(N) + 2);
    for (int i = 1; i <= N; ++i)
        value[static_cast<std::size_t>(i)] = keysSorted ? sortedKeys[static_cast<std::size_t>(i) - 1]
                                                        : readInt64(table.cell(kValueCol, i)).value_or(0);
    int rank = 0;
    for (int i = 1; i <= N; ++i) {
        const auto u = static_cast<std::size_t>(i);
        rank = i == 1 || value[u] != value[u - 1] ? i : rank;
        const bool tied = (i < N && value[u] == value[u + 1]) || rank != i;
        table.setCell(0, i, std::to_string(rank) + (tied ? '?' : ' '));
    }
    DelCols(table, kValueCol, kValueCol);
}

bool dantaiFormActivate(SheetState& state, TextTable& table)
{
    state.DantaiActivateCount = std::min(state.DantaiActivateCount + 1, 2);
    if (state.DantaiActivateCount > 1)
        return false;
    runDantaiActivation(table);
    return true;
}

CellLook dantaiCellLook(const TextTable& table, int col, int row, const NumberSeparators& seps)
{
    CellLook look;
    if (col == 1) {
        look.text = ' ';
        look.text += table.cell(col, row);
        return look;
    }
    look.text = rightAlign(dantaiCellText(table, col, row, seps),
                           table.colWidth(col) / std::max(table.charWidth(), 1));
    return look;
}

std::string dantaiCellText(const TextTable& table, int col, int row, const NumberSeparators& seps)
{
    const std::string_view text = table.cell(col, row);
    if (col == 2 || col == 4 || col == 5) {
        if (auto formatted = formatDecimal(text, col == 2 ? 0 : 1, seps))
            return *std::move(formatted);
    }
    return std::string(text);
}

} // namespace sp

#include "results/DantaiResults.h"

#include "printing/PrintTable.h"
#include "results/NumberText.h"
#include "sheet/CellNumber.h"
#include "sheet/Cp932.h"
#include "sheet/Failure.h"
#include "sheet/TableUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

#if defined(__GNUC__) || defined(__clang__)
#define STRIKEPAD_TEAM_INLINE inline __attribute__((always_inline))
#else
#define STRIKEPAD_TEAM_INLINE inline
#endif

namespace sp {
namespace {

constexpr int kCols = 7;
constexpr int kValueCol = 6;

// A name's hash from its bytes eight at a time, inline: most names of a sheet are long texts
// of 10 to 30 bytes.
STRIKEPAD_TEAM_INLINE std::uint32_t nameHash(std::string_view name)
{
    const char* p = name.data();
    std::size_t n = name.size();
    std::uint64_t h = 0x9E3779B97F4A7C15u * (n + 1);
    const auto mix = [&h](std::uint64_t w) {
        h = (h ^ w) * 0xBF58476D1CE4E5B9u;
        h ^= h >> 31;
    };
    if (n >= 8) {
        for (; n > 8; p += 8, n -= 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            mix(w);
        }
        // The last eight bytes, overlapping those before when the size is no multiple of 8.
        std::uint64_t w;
        std::memcpy(&w, p + n - 8, 8);
        mix(w);
    } else {
        std::uint64_t w = 0;
        for (std::size_t i = 0; i < n; ++i)
            w |= std::uint64_t(static_cast<unsigned char>(p[i])) << (8 * i);
        mix(w);
    }
    h ^= h >> 29;
    h *= 0x94D049BB133111EBu;
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

// Whether n bytes at a and b are the same, compared eight at a time inline.
STRIKEPAD_TEAM_INLINE bool sameBytes(const char* a, const char* b, std::size_t n)
{
    if (n >= 8) {
        for (; n > 8; a += 8, b += 8, n -= 8) {
            std::uint64_t x, y;
            std::memcpy(&x, a, 8);
            std::memcpy(&y, b, 8);
            if (x != y)
                return false;
        }
        std::uint64_t x, y;
        std::memcpy(&x, a + n - 8, 8);
        std::memcpy(&y, b + n - 8, 8);
        return x == y;
    }
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

STRIKEPAD_TEAM_INLINE bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && sameBytes(a.data(), b.data(), a.size());
}

// Plain digits (up to seven) or an empty cell held in place in cell, placed for summing: the
// digit of 10^k in byte 7 - k. plain is cleared for any other text (whose bytes here mean
// nothing). As readInlineDigits, without a branch, and with no multiplication: the digits of
// many cells are added first and their value worked out once (digitsValue).
STRIKEPAD_TEAM_INLINE std::uint64_t placedDigits(const CellRef& cell, bool& plain)
{
    const std::uint64_t x = cell.littleBits();
    const auto size = static_cast<unsigned>(x >> 56); // above 7 for a stored text
    const unsigned s = size & 7;
    const std::uint64_t mask = (std::uint64_t(1) << (8 * s)) - 1;
    const std::uint64_t bytes = x & mask;
    const std::uint64_t digits = bytes & 0x0F0F0F0F0F0F0F0Fu;
    plain &= size <= CellRef::kInlineMax && (bytes & 0xF0F0F0F0F0F0F0F0u) == (0x3030303030303030u & mask) &&
             ((digits + (0x0606060606060606u & mask)) & 0xF0F0F0F0F0F0F0F0u) == 0;
    return digits << ((8 * (8 - s)) & 63);
}

// Digit sums of up to this many cells fit their bytes (9 each, at most 252).
constexpr std::size_t kPlacedCells = 28;

// The value of a sum of at most kPlacedCells placed digits: pairs of bytes in 16-bit lanes,
// then fours in 32-bit lanes, then the whole.
STRIKEPAD_TEAM_INLINE std::int64_t digitsValue(std::uint64_t v)
{
    const std::uint64_t pairs = (v & 0x00FF00FF00FF00FFu) * 10 + ((v >> 8) & 0x00FF00FF00FF00FFu);
    const std::uint64_t fours = (pairs & 0x0000FFFF0000FFFFu) * 100 + ((pairs >> 16) & 0x0000FFFF0000FFFFu);
    return static_cast<std::int64_t>((fours & 0xFFFFFFFFu) * 10000 + (fours >> 32));
}

// Team numbers by name: open addressing on the names' hashes, at most half full, each slot
// with where its name lies among the names kept together, so that a lookup reads the slot
// and the name only.
class TeamNames {
  public:
    // Room for about teams teams without growing.
    void reserve(std::size_t teams, std::size_t nameBytes)
    {
        while (m_slots.size() < 2 * teams)
            grow();
        m_names.reserve(nameBytes);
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
            if (slot.hash == hash && slot.size == name.size() &&
                sameBytes(m_names.data() + slot.start, name.data(), name.size()))
                return slot.number - 1;
        }
    }

    std::size_t count() const { return m_count; }

    // The names one after another in order of their numbers.
    std::string takeNames() { return std::move(m_names); }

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

// The teams of a sheet by team number (order of first appearance), their names (in one text,
// read in standing order without going back to the sheet), and the numbers in standing order.
struct TeamTally {
    std::string nameBytes;
    std::vector<std::uint32_t> nameStarts;
    std::vector<std::uint32_t> nameSizes;
    std::vector<Extended> pins;
    std::vector<std::int64_t> members;
    std::vector<Extended> averages;
    std::vector<std::uint32_t> order;

    std::string_view name(std::size_t i) const { return {nameBytes.data() + nameStarts[i], nameSizes[i]}; }
};

// An extended value's bits as two integers that order as the value does (finite values, one
// zero): the sign and exponent with the significand's top 48 bits, then its low 16 bits.
std::pair<std::uint64_t, std::uint16_t> orderedBits(Extended value)
{
    unsigned char raw[sizeof(Extended)];
    std::memcpy(raw, &value, sizeof raw);
    std::uint64_t significand;
    std::uint16_t signExponent;
    std::memcpy(&significand, raw, 8);
    std::memcpy(&signExponent, raw + 8, 2);
    if (value == 0)
        return {std::uint64_t(1) << 63, 0};
    std::uint64_t high = std::uint64_t(signExponent) << 48 | significand >> 16;
    auto low = static_cast<std::uint16_t>(significand);
    if (signExponent & 0x8000) {
        high = ~high;
        low = static_cast<std::uint16_t>(~low);
    } else {
        high |= std::uint64_t(1) << 63;
    }
    return {high, low};
}

TeamTally tallyTeams(const TextTable& sheet, int gameCount, const Options& options)
{
    static const std::string unnamed = sjis("（無名）");
    const int rows = sheet.rowCount();
    const std::size_t count = rows > 1 ? static_cast<std::size_t>(rows) - 1 : 0;

    // A row's pins, team name and the name's hash.
    struct RowTeam {
        const char* name;
        std::uint32_t size;
        std::uint32_t hash;
        std::int64_t pins;
    };
    const auto cols = static_cast<std::size_t>(sheet.colCount());
    const std::int64_t handicapTimes = options.HDmushi_option ? 0 : options.handicap ? gameCount : 1;
    const auto number = [](const RowView& row, std::size_t c) {
        std::int32_t value;
        return readInlineDigits(row.ref(c), value) ? value : readIntOr(row[c], 0);
    };
    const auto readRow = [&](std::size_t u) {
        const RowView row = sheet.row(static_cast<int>(u) + 1);
        // A table narrower than the sheet's layout has empty cells where its columns end.
        std::string_view name = row.size() > 1 ? row[1] : std::string_view();
        if (name.empty())
            name = unnamed;
        // Plain digits and empty cells (most) read without a branch; a row with any other
        // text is read again cell by cell.
        std::int64_t pins = 0;
        bool plain = true;
        if (cols > 3)
            pins = digitsValue(placedDigits(row.ref(3), plain)) * handicapTimes;
        for (std::size_t c = 4; c < cols; c += kPlacedCells) {
            std::uint64_t sum = 0;
            for (std::size_t k = c; k < std::min(cols, c + kPlacedCells); ++k)
                sum += placedDigits(row.ref(k), plain);
            pins += digitsValue(sum);
        }
        if (!plain) {
            pins = row.size() > 3 ? number(row, 3) * handicapTimes : 0;
            for (std::size_t c = 4; c < cols; ++c)
                pins += number(row, c);
        }
        return RowTeam{name.data(), static_cast<std::uint32_t>(name.size()), nameHash(name), pins};
    };

    // Rows a block at a time: the block's rows read one after another, then each row's team
    // number found, its pins and member added to the team's. The slots and names of rows
    // further on are asked for ahead, so that the random reads of many rows overlap; a row of
    // the team of the row before (as sheets entered team by team have) needs no look-up.
    constexpr std::size_t kBlockRows = 2048;
    constexpr std::size_t kSlotsAhead = 16;
    constexpr std::size_t kNamesAhead = 8;
    std::vector<RowTeam> block(std::min(count, kBlockRows));
    TeamTally tally;
    std::vector<std::uint32_t>& sizes = tally.nameSizes;
    TeamNames byName;
    byName.reserve(std::min<std::size_t>(count, 16384), std::min<std::size_t>(sheet.storeBytes(), 262144));
    RowTeam last{};
    std::uint32_t previous = 0;
    for (std::size_t first = 0; first < count; first += kBlockRows) {
        const std::size_t m = std::min(kBlockRows, count - first);
        for (std::size_t k = 0; k < m; ++k)
            block[k] = readRow(first + k);
        for (std::size_t k = 0; k < m; ++k) {
            if (k + kSlotsAhead < m)
                byName.prefetchSlot(block[k + kSlotsAhead].hash);
            if (k + kNamesAhead < m) {
                byName.prefetchName(block[k + kNamesAhead].hash);
                prefetch(block[k + kNamesAhead].name);
            }
            const RowTeam& t = block[k];
            const std::string_view name(t.name, t.size);
            std::uint32_t n = previous;
            if ((first == 0 && k == 0) || t.hash != last.hash || !sameName(name, {last.name, last.size})) {
                const std::size_t found = byName.numberOf(name, t.hash);
                if (found == sizes.size()) {
                    sizes.push_back(t.size);
                    tally.pins.push_back(0);
                    tally.members.push_back(0);
                }
                n = static_cast<std::uint32_t>(found);
            }
            tally.pins[n] += static_cast<Extended>(t.pins);
            tally.members[n] += 1;
            previous = n;
            last = t;
        }
    }

    const std::size_t teams = sizes.size();
    tally.nameBytes = byName.takeNames();
    tally.nameStarts.resize(teams);
    for (std::size_t i = 0, at = 0; i < teams; at += sizes[i++])
        tally.nameStarts[i] = static_cast<std::uint32_t>(at);

    // Highest average first, equal averages in order of first appearance: one sort of keys
    // that hold the average's bits, inverted, and the team number.
    tally.averages.resize(teams);
    struct Key {
        std::uint64_t high;
        std::uint64_t low;
        bool operator<(const Key& o) const { return high != o.high ? high < o.high : low < o.low; }
    };
    std::vector<Key> keys(teams);
    for (std::size_t i = 0; i < teams; ++i) {
        tally.averages[i] = tally.pins[i] / static_cast<Extended>(tally.members[i]);
        const auto [high, low] = orderedBits(tally.averages[i]);
        keys[i] = {~high, std::uint64_t(static_cast<std::uint16_t>(~low)) << 32 | i};
    }
    std::sort(keys.begin(), keys.end());
    tally.order.resize(teams);
    for (std::size_t i = 0; i < teams; ++i)
        tally.order[i] = static_cast<std::uint32_t>(keys[i].low);
    return tally;
}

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
    const TeamTally tally = tallyTeams(sheet, gameCount, options);
    std::vector<Team> teams;
    teams.reserve(tally.order.size());
    for (const std::uint32_t i : tally.order)
        teams.push_back(Team{std::string(tally.name(i)), tally.pins[i],
                             static_cast<Extended>(tally.members[i]), tally.averages[i]});
    return teams;
}

void computeDantai(const TextTable& sheet, int gameCount, const Options& options, TextTable& table)
{
    checkDantaiGameCount(gameCount);
    const TeamTally tally = tallyTeams(sheet, gameCount, options);
    const auto G = static_cast<Extended>(gameCount);

    // Row 0 as it is, cut or padded to the columns, then a row of texts per team, in one index
    // and store that the table takes whole.
    const std::size_t teams = tally.order.size();
    TableCells made;
    made.cols = kCols;
    made.packedRows = teams + 1;
    if (made.packedRows > 0xFFFFFFFFu / kCols)
        throw std::bad_alloc();
    made.cells.resize(made.packedRows * kCols);
    CellBytes& bytes = made.bytes;
    bytes.reserve(tally.nameBytes.size() + teams * 16 + 1024);
    CellRef* cell = made.cells.data();
    for (int c = 0; c < kCols; ++c)
        *cell++ = bytes.append(table.cell(c, 0));
    constexpr std::size_t kAhead = 8;
    for (std::size_t k = 0; k < teams; ++k) {
        if (k + kAhead < teams)
            prefetch(tally.nameBytes.data() + tally.nameStarts[tally.order[k + kAhead]]);
        const std::uint32_t i = tally.order[k];
        const Extended average = tally.averages[i];
        cell[0] = CellRef();
        cell[1] = bytes.append(tally.name(i));
        cell[2] = integralCell(tally.pins[i], bytes);
        cell[3] = decimalCell(tally.members[i], bytes);
        cell[4] = tenthsCell(truncated(average * 10 + 0.5L), bytes);
        cell[5] = tenthsCell(truncated(average / G * 10 + 0.5L), bytes);
        cell[6] = integralCell(200000 - truncated(100 * average), bytes);
        cell += kCols;
    }
    const TableReset reset(table);
    table.swapCells(made);
    if (table.rowCount() > 1 && table.fixedRows() != 1)
        table.setFixedRows(1);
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
        char text[16];
        char* end = std::to_chars(text, text + sizeof text - 1, rank).ptr;
        *end++ = tied ? '?' : ' ';
        table.setCell(0, i, std::string_view(text, static_cast<std::size_t>(end - text)));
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

/*
 * Turns a sheet into a self-checking recovery copy and back, and names the files that belong to a
 * session. Whole copies pass through withRecord, which measures the sheet part and appends
 * copyTrailer. A large sheet can instead go through SheetSnapshot: start, then copySome until
 * complete, with the bytes taken at the end or in slices. For slices, the caller carries checksum
 * from one to the next and ends with copyTrailer for the total size. decodeCopy undoes this and
 * gives nothing back unless record, size, checksum and row count agree.
 */
#include "files/Recovery.h"

#include "files/FileIo.h"
#include "files/ScoreFile.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>
#include <utility>

namespace sp::recovery {
namespace {

constexpr char kEndOfFile = '\x1A';
// decodeCopy compares this whole line, number included, so a record that opens with any other text
// is refused.
constexpr std::string_view kMagic = "Strikepad recovery copy 1";
constexpr std::string_view kPrefix = "sheet-";
constexpr std::string_view kCopySuffix = ".csv";
constexpr std::string_view kLockSuffix = ".lock";
// Far above any real sheet, below what would overflow the counts.
constexpr std::int64_t kMaxCols = 1 << 20;
// Both limits fit in an int, which keeps the narrowing casts in decodeCopy lossless.
constexpr std::int64_t kMaxRows = 1 << 28;

bool needsEscape(unsigned char b)
{
    // The blank is 0x20, so this one range also covers line feed and the 0x1A marker. Neither can
    // then appear raw in the file line, where it would break the line split or the search for the
    // last marker. Bytes from 0x80 up stay as they are, which keeps UTF-8 names readable.
    return b <= 0x20 || b == 0x7F || b == '%';
}

// The file name on one line of the record: blanks, control bytes and '%' as %XX.
std::string escape(std::string_view text)
{
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        if (needsEscape(b)) {
            out += '%';
            // High half first: a blank, 0x20, becomes %20 and '%' itself, 0x25, becomes %25.
            out += hex[b >> 4];
            out += hex[b & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Lower-case digits are refused too, since escape writes capitals only.
    return -1;
}

std::optional<std::string> unescape(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b != '%') {
            // A raw byte that escape would have encoded shows that the text did not come from it.
            if (needsEscape(b))
                return std::nullopt;
            out += text[i];
            continue;
        }
        // Both digits must lie inside the text: in "%41" the last index is 2 and passes, while
        // "%4" is refused.
        if (i + 2 >= text.size())
            return std::nullopt;
        const int hi = hexDigit(text[i + 1]);
        const int lo = hexDigit(text[i + 2]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

std::optional<std::int64_t> number(std::string_view text, std::int64_t low, std::int64_t high)
{
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text, so "12x", "12 " and an empty value fail, as does one
    // too large for 64 bits.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() || value < low || value > high)
        return std::nullopt;
    return value;
}

std::string hex64(std::uint64_t value)
{
    // Sixteen digits and the terminating zero. The padding gives each value exactly one spelling,
    // so decodeCopy can compare checksums as text.
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(value));
    return buffer;
}

// The value of a record line "key value", nullopt for any other line.
std::optional<std::string_view> field(std::string_view line, std::string_view key)
{
    // The length test comes first and keeps line[key.size()] in range. A key followed by a blank
    // and nothing more yields an empty value, not nullopt, which is how a session without a file
    // name is read back.
    if (line.size() < key.size() + 1 || line.substr(0, key.size()) != key || line[key.size()] != ' ')
        return std::nullopt;
    return line.substr(key.size() + 1);
}

bool isIdChar(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

} // namespace

std::uint64_t checksum(std::string_view bytes, std::uint64_t before)
{
    std::uint64_t h = before;
    for (const char c : bytes) {
        // Without the cast, a byte from 0x80 up could be sign-extended and alter the high bits as
        // well, making the sum depend on the platform's char.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

std::string copyTrailer(std::size_t sheetSize, std::uint64_t sum, const CopyRecord& record)
{
    // decodeCopy expects these seven lines in this order, each ended by a line feed, so a change
    // here needs the same change there.
    std::string out;
    out += kEndOfFile;
    out += kMagic;
    out += '\n';
    out += "file " + escape(record.fileName) + "\n";
    out += "games " + std::to_string(record.gameCount) + "\n";
    out += "cols " + std::to_string(record.cols) + "\n";
    out += "rows " + std::to_string(record.rows) + "\n";
    out += "time " + std::to_string(record.time) + "\n";
    out += "sheet " + std::to_string(sheetSize) + " " + hex64(sum) + "\n";
    return out;
}

namespace {

// The sheet's bytes followed by the side record.
std::string withRecord(std::string out, std::size_t rows, CopyRecord record)
{
    // The count given here replaces record.rows, so the encodeCopy callers need not set it;
    // record.cols is written as given.
    record.rows = static_cast<int>(rows);
    // Size and checksum are taken before the append changes out, so they cover the sheet part
    // alone.
    out += copyTrailer(out.size(), checksum(out), record);
    return out;
}

} // namespace

std::string encodeCopy(std::span<const Row> rows, const CopyRecord& record)
{
    return withRecord(files::formatScoreFile(rows), rows.size(), record);
}

std::string encodeCopy(const TextTable& rows, const CopyRecord& record)
{
    return withRecord(files::formatScoreFile(rows), static_cast<std::size_t>(rows.rowCount()), record);
}

std::string completeCopy(std::string sheet, const CopyRecord& record)
{
    // The sheet is already text here, so the row count comes from the record and must match it, or
    // decodeCopy will refuse the copy.
    return withRecord(std::move(sheet), static_cast<std::size_t>(record.rows), record);
}

std::optional<RecoveredSheet> decodeCopy(std::string_view bytes)
{
    // The last marker starts the record even if a cell holds the same byte, because the record has
    // none after its first.
    const std::size_t eof = bytes.rfind(kEndOfFile);
    if (eof == std::string_view::npos)
        return std::nullopt;
    const std::string_view sheet = bytes.substr(0, eof);
    std::string_view rest = bytes.substr(eof + 1);

    std::vector<std::string_view> lines;
    while (!rest.empty()) {
        const std::size_t nl = rest.find('\n');
        if (nl == std::string_view::npos)
            return std::nullopt; // a record cut inside a line
        lines.push_back(rest.substr(0, nl));
        rest.remove_prefix(nl + 1);
    }
    if (lines.size() != 7 || lines[0] != kMagic)
        return std::nullopt;

    RecoveredSheet copy;
    CopyRecord& r = copy.record;
    const auto file = field(lines[1], "file");
    const auto games = field(lines[2], "games");
    const auto cols = field(lines[3], "cols");
    const auto rows = field(lines[4], "rows");
    const auto time = field(lines[5], "time");
    const auto sheetField = field(lines[6], "sheet");
    if (!file || !games || !cols || !rows || !time || !sheetField)
        return std::nullopt;
    const std::optional<std::string> name = unescape(*file);
    // A negative game count is accepted, whereas a sheet needs at least one column and two rows.
    const auto gameCount = number(*games, -kMaxCols, kMaxCols);
    const auto colCount = number(*cols, 1, kMaxCols);
    const auto rowCount = number(*rows, 2, kMaxRows);
    const auto seconds =
        number(*time, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
    const std::size_t blank = sheetField->find(' ');
    if (!name || !gameCount || !colCount || !rowCount || !seconds || blank == std::string_view::npos)
        return std::nullopt;
    const auto size = number(sheetField->substr(0, blank), 0, std::numeric_limits<std::int64_t>::max());
    // The cheap size comparison runs first; the checksum is computed only when the sizes agree.
    if (!size || static_cast<std::uint64_t>(*size) != sheet.size() ||
        sheetField->substr(blank + 1) != hex64(checksum(sheet)))
        return std::nullopt;

    r.fileName = *name;
    r.gameCount = static_cast<int>(*gameCount);
    r.cols = static_cast<int>(*colCount);
    r.rows = static_cast<int>(*rowCount);
    r.time = *seconds;
    // Parsing waits until the bytes are known to be those that were written.
    copy.rows = files::parseScoreFile(sheet).rowsCopy();
    if (copy.rows.size() != static_cast<std::size_t>(r.rows))
        return std::nullopt;
    // The score file leaves out empty cells at the end of a line; the record keeps the width.
    for (Row& row : copy.rows) {
        // A row may be narrower than the record but not wider: with 5 columns, a row of 3 cells
        // gains 2 empty ones and a row of 6 refuses the copy.
        if (row.size() > static_cast<std::size_t>(r.cols))
            return std::nullopt;
        row.resize(static_cast<std::size_t>(r.cols));
    }
    return copy;
}

std::string newSessionId(std::int64_t time, std::int64_t pid, std::uint32_t random)
{
    // The longest result is 50 characters: two numbers of up to 20, two dashes and eight hex
    // digits. Time 1700000000, pid 42 and random 255 give "1700000000-42-000000ff", which passes
    // isIdChar throughout.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%lld-%lld-%08x", static_cast<long long>(time),
                  static_cast<long long>(pid), static_cast<unsigned>(random));
    return buffer;
}

std::string copyFileName(std::string_view id)
{
    return std::string(kPrefix) + std::string(id) + std::string(kCopySuffix);
}

std::string lockFileName(std::string_view id)
{
    return std::string(kPrefix) + std::string(id) + std::string(kLockSuffix);
}

std::optional<std::string> idOfCopyFile(std::string_view fileName)
{
    // The length test refuses an empty id, as in "sheet-.csv", and makes sure that prefix and
    // suffix do not overlap before the subtraction below.
    if (fileName.size() <= kPrefix.size() + kCopySuffix.size() || !fileName.starts_with(kPrefix) ||
        !fileName.ends_with(kCopySuffix))
        return std::nullopt;
    const std::string_view id =
        fileName.substr(kPrefix.size(), fileName.size() - kPrefix.size() - kCopySuffix.size());
    for (const char c : id)
        if (!isIdChar(c))
            return std::nullopt;
    return std::string(id);
}

std::optional<std::string> idOfSessionFile(std::string_view fileName)
{
    if (auto id = idOfCopyFile(fileName))
        return id;
    // A lock name is checked by the rules for copies: "sheet-42.lock" is tried as "sheet-42.csv"
    // and gives "42".
    if (fileName.ends_with(kLockSuffix)) {
        std::string copyName(fileName.substr(0, fileName.size() - kLockSuffix.size()));
        return idOfCopyFile(copyName + std::string(kCopySuffix));
    }
    // ".sheet-42.csv.7.tmp" stands in for "sheet-42.csv" and gives "42". This relies on the copy's
    // name fitting in kTemporaryBase, since a cut name would lose its suffix; ids from
    // newSessionId make at most 60 bytes.
    if (const auto name = files::nameOfTemporary(fileName))
        return idOfCopyFile(*name);
    return std::nullopt;
}

std::string damagedFileName(std::string_view copyName, int n)
{
    // The ending is no longer ".csv", so idOfCopyFile does not offer the file again. n = 1 adds
    // nothing more, n = 2 gives ".damaged-2".
    std::string name = std::string(copyName) + ".damaged";
    if (n > 1)
        name += "-" + std::to_string(n);
    return name;
}

void SheetSnapshot::start(const TextTable& table, std::size_t sliceBytes)
{
    m_cols = table.colCount();
    // The row count is fixed here, and copySome goes up to it without asking the table again.
    m_rowCount = table.rowCount();
    m_next = 0;
    m_sliceBytes = sliceBytes;
    // Swapping with an empty string lets go of the old buffer, which clear() would keep.
    std::string().swap(m_bytes);
    // Room reserved but not yet written costs no memory; a slice overshoots by a few rows.
    m_bytes.reserve(sliceBytes != 0 ? sliceBytes + sliceBytes / 4 : files::scoreFileSizeBound(table));
}

bool SheetSnapshot::copySome(const TextTable& table, std::chrono::microseconds budget)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + budget;
    while (m_next < m_rowCount) {
        // The clock is read once every few rows.
        const int stop = std::min(m_rowCount, m_next + 64);
        files::appendScoreFileRows(m_bytes, table, m_next, stop);
        m_next = stop;
        // The test follows the batch, so even a zero budget moves the copy on by up to 64 rows:
        // 150 rows stop at 64, 128 and 150. A full slice should be taken before the next call,
        // which would otherwise add another batch to it.
        if (sliceFull() || Clock::now() >= until)
            break;
    }
    return complete();
}

std::string SheetSnapshot::takeSlice()
{
    std::string slice = std::exchange(m_bytes, std::string());
    // After the last row there is nothing left to make room for.
    if (!complete())
        m_bytes.reserve(m_sliceBytes + m_sliceBytes / 4);
    return slice;
}

std::string SheetSnapshot::take()
{
    // With both at zero, complete() is true and copySome adds nothing until the next start.
    m_next = m_rowCount = 0;
    return std::exchange(m_bytes, std::string());
}

void SheetSnapshot::release()
{
    m_next = m_rowCount = 0;
    std::string().swap(m_bytes);
}

} // namespace sp::recovery

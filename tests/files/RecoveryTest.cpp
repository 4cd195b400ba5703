#include "files/Recovery.h"
#include "files/FileCommands.h"
#include "files/FileIo.h"
#include "files/ScoreFile.h"
#include "sheet/Cp932.h"

#include <gtest/gtest.h>

using namespace sp;
using namespace sp::recovery;

namespace {

TextTable tableOf(const std::vector<Row>& rows)
{
    TextTable t;
    t.setSize(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        t.setRow(static_cast<int>(r), rows[r]);
    return t;
}

std::vector<Row> rowsOf(const TextTable& t)
{
    std::vector<Row> rows;
    for (int r = 0; r < t.rowCount(); ++r)
        rows.push_back(t.rowCopy(r));
    return rows;
}

std::string copyOf(const std::vector<Row>& rows, CopyRecord record)
{
    record.cols = static_cast<int>(rows.front().size());
    record.rows = static_cast<int>(rows.size());
    return encodeCopy(rows, record);
}

struct RoundTrip {
    const char* name;
    std::vector<Row> rows;
    CopyRecord record;
};

void PrintTo(const RoundTrip& c, std::ostream* os)
{
    *os << c.name;
}

class CopyRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

// Every text a cell can hold comes back byte for byte, and so does every field of the record.
TEST_P(CopyRoundTrip, DecodesToWhatWasEncoded)
{
    const RoundTrip& c = GetParam();
    const std::string bytes = copyOf(c.rows, c.record);
    const std::optional<RecoveredSheet> back = decodeCopy(bytes);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->rows, c.rows);
    EXPECT_EQ(back->record.fileName, c.record.fileName);
    EXPECT_EQ(back->record.gameCount, c.record.gameCount);
    EXPECT_EQ(back->record.cols, static_cast<int>(c.rows.front().size()));
    EXPECT_EQ(back->record.rows, static_cast<int>(c.rows.size()));
    EXPECT_EQ(back->record.time, c.record.time);
    // The keeper's way, the sheet formatted a slice at a time, gives the same bytes.
    const TextTable table = tableOf(c.rows);
    SheetSnapshot snapshot;
    snapshot.start(table);
    while (!snapshot.copySome(table, std::chrono::microseconds(0))) {
    }
    CopyRecord record = c.record;
    record.cols = table.colCount();
    record.rows = table.rowCount();
    EXPECT_EQ(completeCopy(snapshot.take(), record), bytes);
    // The copy is a score file too: Read sees the sheet and stops at the end-of-file byte.
    std::vector<Row> asRead = files::parseScoreFile(bytes).rowsCopy();
    ASSERT_EQ(asRead.size(), c.rows.size());
    for (std::size_t r = 0; r < asRead.size(); ++r) {
        asRead[r].resize(c.rows[r].size());
        EXPECT_EQ(asRead[r], c.rows[r]) << "row " << r;
    }
}

const std::vector<Row> kSheet = {
    {sjis("ﾚｰﾝ#"), sjis(" 所　属 "), sjis(" 　氏　名　"), sjis("ﾊﾝﾃﾞｨ"), sjis(" 1Ｇ "), sjis(" 2Ｇ ")},
    {"1", sjis("ボウリング倶楽部"), sjis("山田　太郎"), "12", "180", "299"},
    {"2", sjis("表示"), sjis("ソフト"), "", "", "200"},
};

INSTANTIATE_TEST_SUITE_P(
    Recovery, CopyRoundTrip,
    ::testing::Values(
        RoundTrip{"sheet", kSheet, {"/home/club/taikai.csv", 2, 0, 0, 1766214000}},
        RoundTrip{"quotesCommasBlanks",
                  {{"a", "b", "c"}, {"\"q\"", "x,y", " lead"}, {"trail ", "\"", ","}},
                  {"", 0, 0, 0, 0}},
        // Empty everywhere at the end of the lines: the score file leaves such cells out.
        RoundTrip{"emptyLastColumns", {{"h", "", ""}, {"", "", ""}, {"1", "", ""}}, {"", -1, 0, 0, -5}},
        RoundTrip{"controlBytes", {{"a\tb", "\t"}, {"\x01", "x\x1f"}}, {"", 2, 0, 0, 7}},
        RoundTrip{"oneColumn", {{""}, {""}, {"x"}}, {"", -3, 0, 0, 1}},
        RoundTrip{"fileNameWithBlanksPercentAndLineBreak",
                  kSheet,
                  {"/tmp/a b%20c\n\x1A\x7f\xe5\xa4\xa7\xe4\xbc\x9a.csv", 2, 0, 0, 9}}),
    [](const auto& info) { return std::string(info.param.name); });

// A copy cut anywhere before its end is never taken for a good one.
TEST(RecoveryCopy, EveryTruncationIsRefused)
{
    const std::string bytes = copyOf(kSheet, {"/x/y.csv", 2, 0, 0, 42});
    ASSERT_TRUE(decodeCopy(bytes));
    for (std::size_t n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(decodeCopy(std::string_view(bytes).substr(0, n))) << "cut at " << n;
}

// The checksum catches a changed byte anywhere in the sheet part, and the sheet part a
// changed checksum.
TEST(RecoveryCopy, EveryChangedSheetByteIsRefused)
{
    const std::string bytes = copyOf(kSheet, {"", 2, 0, 0, 42});
    const std::size_t sheetSize = files::formatScoreFile(kSheet).size();
    for (std::size_t i = 0; i < sheetSize; ++i) {
        std::string damaged = bytes;
        damaged[i] = static_cast<char>(damaged[i] ^ 0x04);
        EXPECT_FALSE(decodeCopy(damaged)) << "byte " << i;
    }
    std::string otherSum = bytes;
    char& last = otherSum[otherSum.size() - 2];
    last = last == '0' ? '1' : '0';
    EXPECT_FALSE(decodeCopy(otherSum));
}

struct Damage {
    const char* name;
    std::string from;
    std::string to;
};

void PrintTo(const Damage& d, std::ostream* os)
{
    *os << d.name;
}

class DamagedRecord : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedRecord, IsRefused)
{
    std::string bytes = copyOf(kSheet, {"/x/y.csv", 2, 0, 0, 42});
    const Damage& d = GetParam();
    const std::size_t at = bytes.find(d.from);
    ASSERT_NE(at, std::string::npos) << d.from;
    bytes.replace(at, d.from.size(), d.to);
    EXPECT_FALSE(decodeCopy(bytes));
}

INSTANTIATE_TEST_SUITE_P(
    Recovery, DamagedRecord,
    ::testing::Values(Damage{"otherVersion", "copy 1\n", "copy 2\n"}, Damage{"noEndOfFile", "\x1A", ""},
                      Damage{"missingLine", "games 2\n", ""},
                      Damage{"extraLine", "time 42\n", "time 42\nmore 1\n"},
                      Damage{"fieldsSwapped", "games 2\ncols 6\n", "cols 6\ngames 2\n"},
                      Damage{"fewerRows", "rows 3\n", "rows 2\n"}, Damage{"moreRows", "rows 3\n", "rows 4\n"},
                      Damage{"narrowerThanALine", "cols 6\n", "cols 5\n"},
                      Damage{"rowsNotANumber", "rows 3\n", "rows 3x\n"},
                      Damage{"noColumns", "cols 6\n", "cols 0\n"}, Damage{"badEscape", "/x/y.csv", "/x%4"},
                      Damage{"rawBlankInName", "/x/y.csv", "/x y"},
                      Damage{"sizeDiffers", "sheet 1", "sheet 2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecoveryCopy, NotACopyAtAll)
{
    for (const std::string& bytes : {std::string(), std::string("a,b\r\nc,d\r\n"), std::string("\x1A"),
                                     files::formatScoreFile(kSheet) + "\x1A"
                                                                      "garbage\n"})
        EXPECT_FALSE(decodeCopy(bytes)) << bytes;
}

TEST(RecoveryNames, CopiesAreKnownByTheirNameAlone)
{
    const std::string id = newSessionId(1766214000, 4242, 0xDEADBEEFu);
    EXPECT_EQ(idOfCopyFile(copyFileName(id)), id);
    EXPECT_NE(copyFileName(id), lockFileName(id));
    EXPECT_NE(newSessionId(1766214000, 4242, 1), newSessionId(1766214000, 4242, 2));
    EXPECT_NE(newSessionId(1766214000, 4242, 1), newSessionId(1766214000, 4243, 1));
    struct {
        std::string name;
        bool isCopy;
    } const cases[] = {
        {copyFileName("1-2-ab"), true},
        {lockFileName("1-2-ab"), false},
        {damagedFileName(copyFileName("1-2-ab"), 1), false},
        {damagedFileName(copyFileName("1-2-ab"), 2), false},
        {"." + copyFileName("1-2-ab") + ".123.tmp", false},
        {"sheet-.csv", false},
        {"sheet-a/b.csv", false},
        {"sheet-a b.csv", false},
        {"taikai.csv", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(idOfCopyFile(c.name).has_value(), c.isCopy) << c.name;
    EXPECT_NE(damagedFileName("x", 1), damagedFileName("x", 2));
}

// Every file a session keeps (copy, lock, temporary files of its copy) names its session, so
// the files of a program that is gone are found; nothing else does.
TEST(RecoveryNames, SessionFilesNameTheirSession)
{
    const std::string id = "1766214000-4242-deadbeef";
    struct {
        std::string name;
        std::optional<std::string> id;
    } const cases[] = {
        {copyFileName(id), id},
        {lockFileName(id), id},
        {files::temporaryFileName(copyFileName(id), 0), id},
        {files::temporaryFileName(copyFileName(id), 999999999), id},
        {damagedFileName(copyFileName(id), 1), std::nullopt},
        {"." + copyFileName(id) + ".tmp", std::nullopt},
        {"." + copyFileName(id) + ".12a.tmp", std::nullopt},
        {copyFileName(id) + ".1.tmp", std::nullopt},
        {files::temporaryFileName("taikai.csv", 7), std::nullopt},
        {"sheet-a b.lock", std::nullopt},
        {".lock", std::nullopt},
        {"taikai.csv", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(idOfSessionFile(c.name), c.id) << c.name;
}

// A copy formatted in many small slices is the table's score file; a copy started again
// (the sheet changed meanwhile) holds nothing of the one before.
TEST(SheetSnapshot, SlicesAddUpToTheScoreFile)
{
    TextTable t;
    t.setSize(5, 3000);
    for (int r = 0; r < t.rowCount(); ++r)
        for (int c = 0; c < t.colCount(); ++c)
            t.setCell(c, r, std::to_string(r * 10 + c) + std::string(static_cast<std::size_t>(r % 23), 'x'));
    t.setCell(2, 1500, "a,\"b\" c");
    SheetSnapshot s;
    s.start(t);
    int slices = 0;
    while (!s.copySome(t, std::chrono::microseconds(0)))
        ++slices;
    EXPECT_GT(slices, 10);
    EXPECT_EQ(s.bytes(), files::formatScoreFile(t));

    const TextTable small = tableOf(kSheet);
    s.start(t);
    EXPECT_FALSE(s.copySome(t, std::chrono::microseconds(0)));
    s.start(small);
    EXPECT_FALSE(s.complete());
    EXPECT_TRUE(s.copySome(small, std::chrono::seconds(10)));
    EXPECT_EQ(s.cols(), 6);
    EXPECT_EQ(s.take(), files::formatScoreFile(small));
    EXPECT_TRUE(s.bytes().empty());
}

// Slices of a set size, each taken as it fills, add up to the score file; each holds whole
// rows and is not much larger than asked.
TEST(SheetSnapshot, SlicesTakenAsTheyFillAddUpToTheScoreFile)
{
    TextTable t;
    t.setSize(6, 5000);
    for (int r = 0; r < t.rowCount(); ++r)
        for (int c = 0; c < t.colCount(); ++c)
            t.setCell(c, r, std::to_string(r * 7 + c) + std::string(static_cast<std::size_t>(r % 31), 'y'));
    t.setCell(1, 2500, "q\"u,o te");
    constexpr std::size_t kSlice = 4096;
    SheetSnapshot s;
    s.start(t, kSlice);
    std::string joined;
    int slices = 0;
    for (bool done = false; !done;) {
        done = s.copySome(t, std::chrono::hours(1));
        EXPECT_TRUE(done || s.sliceFull());
        const std::string slice = s.takeSlice();
        EXPECT_TRUE(slice.ends_with("\r\n"));
        // At most a block of rows past the size asked.
        EXPECT_LT(slice.size(), kSlice + 64 * 256);
        joined += slice;
        ++slices;
        EXPECT_TRUE(s.bytes().empty());
    }
    EXPECT_GT(slices, 10);
    EXPECT_EQ(joined, files::formatScoreFile(t));
    EXPECT_EQ(checksum(joined.substr(100), checksum(joined.substr(0, 100))), checksum(joined));
}

// Restore keeps the cells as they were (headings too, which Read would rewrite) and sets the
// widths Read gives.
TEST(RestoreSheet, CellsAsTheyWereWidthsAsRead)
{
    SheetState state;
    state.sheet.setSize(2, 2);
    state.sheet.setFixedCols(1);
    RecoveredSheet copy;
    copy.rows = kSheet;
    copy.record = {"/home/club/taikai.csv", 2, 6, 3, 1};
    state.history.record(state, "enter", StepExtent::cell(1, 1), [&] { state.sheet.setCell(1, 1, "x"); });
    ASSERT_TRUE(state.history.canUndo());
    files::restoreSheet(state, copy);
    EXPECT_FALSE(state.history.canUndo()); // a restored copy starts a new history

    EXPECT_EQ(rowsOf(state.sheet), kSheet);
    EXPECT_EQ(state.sheet.fixedRows(), 1);
    EXPECT_EQ(state.sheet.fixedCols(), 0);
    EXPECT_EQ(state.GameCount, 2);
    EXPECT_EQ(state.CurrentFileName, "/home/club/taikai.csv");
    EXPECT_TRUE(state.Modified);
    const int a = state.sheet.charWidth();
    // The widest text of each column plus a; affiliation and name one a more.
    const int widths[] = {5 * a, 18 * a, 13 * a, 6 * a, 6 * a, 6 * a};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(state.sheet.colWidth(c), widths[c]) << "column " << c;
}

} // namespace

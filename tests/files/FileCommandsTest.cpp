/*
 * Runs the read, save-as and overwrite commands on score sheets with real files, while a fake
 * window answers the dialogs and records the calls it gets. Failed and cancelled commands are
 * checked by comparing a snapshot of the sheet taken before with one taken after. Round trips save
 * a sheet, read it into an empty one and compare the rows, first for known texts, then for random
 * edits and random bytes. Read rewrites the headings of columns 1 and 2, so the expected rows are
 * adjusted for that before they are compared.
 */
#include "files/FileCommands.h"
#include "files/ScoreFile.h"
#include "files/TextEncoding.h"
#include "sheet/CellEntry.h"
#include "sheet/Cp932.h"
#include "sheet/EditCommands.h"
#include "sheet/Failure.h"
#include "sheet/NewSheet.h"
#include "sheet/TableUtils.h"

#include "FilesTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

using namespace sp;
using namespace sp::files;

namespace {

// The main window as the file commands see it: answers given beforehand, effects recorded.
struct FakeWindow : FileWindow {
    bool discardAnswer = true;
    // Left empty, these stand for a dialog that the user cancelled.
    std::optional<std::string> openPath, savePath;
    std::vector<std::string> calls;
    // Starts with the name of an earlier file, so a test can tell whether a command touched the
    // caption.
    std::string caption = " ストライクパッド - before.csv";
    bool rewriteEnabled = true;
    bool afterRead = false;

    // Like the other overrides it notes its name first. The tests compare the whole list, so an
    // added, missing or reordered call in a command makes them fail.
    bool confirmDiscard() override
    {
        calls.push_back("confirmDiscard");
        return discardAnswer;
    }
    std::optional<std::string> chooseFileToRead() override
    {
        calls.push_back("chooseFileToRead");
        return openPath;
    }
    std::optional<std::string> chooseFileToSave() override
    {
        calls.push_back("chooseFileToSave");
        return savePath;
    }
    void setCaptionForFile(const std::string& path) override
    {
        calls.push_back("caption");
        caption = " ストライクパッド - " + std::filesystem::path(path).filename().string();
    }
    void endFixedColsView() override { calls.push_back("endFixedColsView"); }
    void hideResultWindows() override { calls.push_back("hideResultWindows"); }
    void sheetReplaced() override { calls.push_back("sheetReplaced"); }
    void showCompetitorCount() override { calls.push_back("showCompetitorCount"); }
    void setMenusAfterRead() override
    {
        calls.push_back("setMenusAfterRead");
        afterRead = true;
        rewriteEnabled = false;
    }
    void setMenusAfterSave() override
    {
        calls.push_back("setMenusAfterSave");
        rewriteEnabled = false;
    }
};

// A modified two-game sheet of one competitor in the fixed-columns view.
SheetState editedState()
{
    SheetState s;
    // The size comes first because the fixed rows must stay fewer than the rows. Six columns are
    // the four for lane, team, name and handicap plus one for each of the two games.
    s.sheet.setSize(6, 2);
    const Row heading = {sjis("ﾚｰﾝ#"),  sjis(" 所　属 "), sjis(" 　氏　名　"),
                         sjis("ﾊﾝﾃﾞｨ"), sjis(" 1Ｇ "),    sjis(" 2Ｇ ")};
    s.sheet.setRow(0, heading);
    s.sheet.setRow(1, {"1", sjis("東"), sjis("山田　太郎"), "10", "180", "200"});
    s.sheet.setFixedRows(1);
    s.sheet.setFixedCols(3);
    // An odd width, along with the fixed columns and the Modified flag, differs from what Read
    // would leave, so an unwanted change shows in the snapshot.
    s.sheet.setColWidth(2, 123);
    s.GameCount = 2;
    s.Modified = true;
    s.CurrentFileName = "/somewhere/before.csv";
    return s;
}

// Everything a command may change, for comparing before and after.
struct Snapshot {
    std::vector<Row> rows;
    int cols, fixedRows, fixedCols, gameCount, curCol, curRow;
    std::vector<int> widths;
    bool modified;
    std::string fileName;
    // The defaulted comparison takes in each member, so a field added here is compared without
    // more code, provided snapshot() fills it. The undo history is not part of it and is checked
    // separately.
    bool operator==(const Snapshot&) const = default;
};

// The initialiser goes by position and has to follow the order of the members in Snapshot. The
// widths start out empty and are added column by column.
Snapshot snapshot(const SheetState& s)
{
    Snapshot snap{s.sheet.rowsCopy(), s.sheet.colCount(),   s.sheet.fixedRows(),  s.sheet.fixedCols(),
                  s.GameCount,        s.sheet.currentCol(), s.sheet.currentRow(), {},
                  s.Modified,         s.CurrentFileName};
    for (int c = 0; c < s.sheet.colCount(); ++c)
        snap.widths.push_back(s.sheet.colWidth(c));
    return snap;
}

// The sheet saved with Save As into dir and read back with Read; returns what Read made of
// it, and in expected the sheet's rows with the two headings that Read rewrites.
SheetState savedAndReadBack(SheetState& s, const TempDir& dir, std::vector<Row>& expected)
{
    // Saving and reading get a window each, and the path chosen for saving is handed on as the one
    // to open. The file name is fixed, so a further call with the same directory overwrites the
    // file.
    FakeWindow w;
    w.savePath = dir.path("round.csv");
    saveAs(s, w);
    SheetState back;
    FakeWindow w2;
    w2.openPath = w.savePath;
    readScoreFile(back, w2);
    expected = s.sheet.rowsCopy();
    const std::string headings[] = {sjis(" 所　属"), sjis(" 　氏　名")};
    // The sheet may have fewer than three columns, so the loop stops at the row's end. Column 0
    // isn't rewritten, hence the index c - 1 into the headings.
    for (std::size_t c = 1; c < std::min<std::size_t>(expected[0].size(), 3); ++c)
        expected[0][c] = headings[c - 1];
    return back;
}

} // namespace

TEST(ReadCommand, ReplacesTheSheetStepByStep)
{
    TempDir dir;
    SheetState s = editedState();
    // Column widths are multiples of the character width, so it is fixed here to make the expected
    // widths below definite.
    s.sheet.setCharWidth(7);
    FakeWindow w;
    w.openPath = dir.write("taikai.csv",
                           sjis("ﾚｰﾝ#,\" 所　属 \",\" 　氏　名　\",ﾊﾝﾃﾞｨ,\" 1Ｇ \",\" 2Ｇ \",\" 3Ｇ \"\r\n"
                                "1,北町クラブ,佐藤　花子,,,,\r\n"
                                "2,\"A B\",\"x\"\"y\",5,150,160,170\r\n"));
    // Puts one step into the history, without which the check that reading clears it would prove
    // nothing.
    s.history.record(s, "enter", StepExtent::cell(1, 1), [&] { s.sheet.setCell(1, 1, "x"); });
    readScoreFile(s, w);
    EXPECT_FALSE(s.history.canUndo()); // the file starts a new history

    // The file name, caption and sheet change only after both questions are answered, and the
    // menus come last.
    EXPECT_EQ(w.calls, (std::vector<std::string>{"confirmDiscard", "chooseFileToRead", "caption",
                                                 "endFixedColsView", "hideResultWindows", "sheetReplaced",
                                                 "showCompetitorCount", "setMenusAfterRead"}));
    EXPECT_EQ(s.CurrentFileName, *w.openPath);
    EXPECT_EQ(w.caption, " ストライクパッド - taikai.csv");
    ASSERT_EQ(s.sheet.colCount(), 7);
    ASSERT_EQ(s.sheet.rowCount(), 3);
    EXPECT_EQ(s.GameCount, 3);
    const std::vector<Row> expected = {
        {sjis("ﾚｰﾝ#"), sjis(" 所　属"), sjis(" 　氏　名"), sjis("ﾊﾝﾃﾞｨ"), sjis(" 1Ｇ "), sjis(" 2Ｇ "),
         sjis(" 3Ｇ ")},
        {"1", sjis("北町クラブ"), sjis("佐藤　花子"), "", "", "", ""},
        {"2", "A B", "x\"y", "5", "150", "160", "170"},
    };
    EXPECT_EQ(s.sheet.rowsCopy(), expected);
    EXPECT_EQ(s.sheet.fixedRows(), 1);
    EXPECT_EQ(s.sheet.fixedCols(), 0);
    EXPECT_EQ(s.sheet.currentCol(), 0);
    EXPECT_EQ(s.sheet.currentRow(), 1);
    // Widest text plus a; columns 1 and 2 a wider still ("北町クラブ" and " 　氏　名" are 10 and 9 bytes).
    const int a = 7;
    // The first column is 5 because its heading has 4 bytes in code page 932. Column 2 is 12
    // because of the 10 bytes of the second name cell, plus two. Its heading in the file has 11
    // bytes and would give 13, so the widths are measured after the headings are rewritten.
    const std::vector<int> widths = {5 * a, 12 * a, 12 * a, 6 * a, 6 * a, 6 * a, 6 * a};
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(s.sheet.colWidth(c), widths[static_cast<std::size_t>(c)]) << "column " << c;
    EXPECT_FALSE(s.Modified);
}

TEST(ReadCommand, Utf8FilesReadAsTheirCodePage932Form)
{
    // The file has a wave dash after the name but the sheet gets the full-width tilde, since code
    // page 932 has a single code for the two.
    const std::vector<Row> expected = {
        {sjis("ﾚｰﾝ#"), sjis(" 所　属"), sjis(" 　氏　名"), sjis("ﾊﾝﾃﾞｨ"), sjis(" 1Ｇ "), sjis(" 2Ｇ ")},
        {"1", sjis("北町クラブ"), sjis("佐藤　花子～"), "", "", ""},
        {"2", "A B", "x\"y", "5", "150", "160"},
    };
    const std::string text = "ﾚｰﾝ#,\" 所　属 \",\" 　氏　名　\",ﾊﾝﾃﾞｨ,\" 1Ｇ \",\" 2Ｇ \"\n"
                             "1,北町クラブ,佐藤　花子〜,,,\n"
                             "2,\"A B\",\"x\"\"y\",5,150,160\n";
    std::string crlf;
    for (char b : text)
        crlf += b == '\n' ? "\r\n" : std::string(1, b);
    // The same text with LF and CR LF, each without and with a byte order mark. The mark must not
    // end up in the first heading, which the comparison of the rows would show.
    for (const std::string& bytes : {text, crlf, "\xEF\xBB\xBF" + text, "\xEF\xBB\xBF" + crlf}) {
        TempDir dir;
        SheetState s = editedState();
        FakeWindow w;
        w.openPath = dir.write("utf8.csv", bytes);
        readScoreFile(s, w);
        EXPECT_EQ(s.sheet.rowsCopy(), expected) << bytes;
        EXPECT_EQ(s.GameCount, 2) << bytes;
        EXPECT_FALSE(s.Modified);
        // Saving writes code page 932 as always.
        overwriteSave(s, w);
        // The file that was read as UTF-8 is overwritten, so its bytes must now be those the
        // formatter makes of the sheet.
        EXPECT_EQ(TempDir::contents(*w.openPath), formatScoreFile(s.sheet)) << bytes;
        EXPECT_FALSE(isUtf8File(TempDir::contents(*w.openPath))) << bytes;
    }
}

// Files that LibreOffice Calc wrote (tools/calc-fixtures.sh) in Shift-JIS and UTF-8, with LF
// line ends as on Linux and CR LF as on Windows, read to the same sheet.
TEST(ReadCommand, FilesWrittenByCalc)
{
    // The blank line inside the file is kept as a row of seven empty cells, so the competitors
    // below it don't move up.
    const std::vector<Row> expected = {
        {sjis("ﾚｰﾝ#"), sjis(" 所　属"), sjis(" 　氏　名"), sjis("ﾊﾝﾃﾞｨ"), "1G", "2G", "3G"},
        {"1", sjis("北町クラブ"), sjis("佐藤　花子"), "10", "180", "195", "201"},
        {"1", sjis("北町クラブ"), sjis("田中　一郎"), "-5", "212", "168", "190"},
        {"2", sjis("ボウル～ズ"), sjis("山田　太郎"), "", "150", "", "176"}, // the wave dash is 0x81 0x60
        {"3", sjis("チーム\"R\""), sjis("鈴木　ﾐﾅ"), "0", "300", "99", "0"},
        Row(7),
        {"4", sjis("南"), sjis("伊藤"), "8", "", "", ""},
    };
    for (const char* name : {"shift_jis-lf.csv", "shift_jis-crlf.csv", "utf-8-lf.csv", "utf-8-crlf.csv"}) {
        SheetState s = editedState();
        FakeWindow w;
        w.openPath = std::string(STRIKEPAD_CALC_FIXTURES "/") + name;
        readScoreFile(s, w);
        EXPECT_EQ(s.sheet.rowsCopy(), expected) << name;
        EXPECT_EQ(s.GameCount, 3) << name;
        EXPECT_EQ(s.sheet.fixedRows(), 1) << name;
        // The last call of a complete read, which shows that the command ran to its end.
        EXPECT_EQ(w.calls.back(), "setMenusAfterRead") << name;
    }
}

TEST(ReadCommand, ColumnsAndGameCountFromTheLongestLine)
{
    struct Case {
        std::string bytes;
        int cols, rows, gameCount;
    };
    // The game count is the column count less four and isn't held at zero: 9 columns give 5, a
    // single one gives -3. In the fourth case the text after the closing quote counts as a cell of
    // its own, so six fields make seven columns. Byte 0x1A ends the file, so the longer line after
    // it adds neither a row nor columns. A lone LF or CR ends a line too.
    const Case cases[] = {
        {"1,2,3,4,5,6,7,8,9\r\na\r\n", 9, 2, 5},
        {"a,b,c,d\r\n1,2,3,4\r\n", 4, 2, 0},
        {"a\r\nb\r\n", 1, 2, -3},
        {"a,b,c,d,e\r\n\r\n\r\n1,\"x y\" z,3,4,5,6\r\n", 7, 4, 3}, // blank lines are empty competitor rows
        {"a\r\nb\x1A\r\nc,d,e,f,g\r\n", 1, 2, -3},
        {"a,b,c,d,e,f\n1,2\n3,4,5\n", 6, 3, 2}, // LF line ends, as Calc writes on Linux
        {"a,b,c,d,e\r\n1\n2\r3\r\n", 5, 4, 1},
    };
    for (const Case& c : cases) {
        TempDir dir;
        SheetState s;
        FakeWindow w;
        w.openPath = dir.write("s.csv", c.bytes);
        readScoreFile(s, w);
        EXPECT_EQ(s.sheet.colCount(), c.cols) << c.bytes;
        EXPECT_EQ(s.sheet.rowCount(), c.rows) << c.bytes;
        EXPECT_EQ(s.GameCount, c.gameCount) << c.bytes;
    }
}

// The question about discarding comes first and only for a modified sheet. A no there, or a
// cancelled file dialog, ends the command before anything is changed.
TEST(ReadCommand, CancelChangesNothing)
{
    TempDir dir;
    const std::string path = dir.write("s.csv", "a\r\nb\r\n");
    struct Case {
        bool modified, discard;
        std::optional<std::string> open;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {true, false, path, {"confirmDiscard"}},
        {true, true, std::nullopt, {"confirmDiscard", "chooseFileToRead"}},
        {false, true, std::nullopt, {"chooseFileToRead"}},
    };
    for (const Case& c : cases) {
        SheetState s = editedState();
        s.Modified = c.modified;
        const Snapshot before = snapshot(s);
        FakeWindow w;
        w.discardAnswer = c.discard;
        w.openPath = c.open;
        readScoreFile(s, w);
        EXPECT_EQ(w.calls, c.calls);
        EXPECT_TRUE(snapshot(s) == before);
    }
}

TEST(ReadCommand, FailureLeavesEverythingAsItWas)
{
    TempDir dir;
    std::filesystem::create_directory(dir.path("folder"));
    const std::string fixedRowRefused = sjis("固定行の数は行数より小さくなければなりません");
    // A fixed heading row needs at least one more row, so an empty file and one with a single line
    // are refused. In eof.csv the 0x1A opens the second line and leaves just one; its literal is
    // split there so that the b isn't read as part of the hex escape. On Linux, reading
    // /proc/self/mem from its start fails with error 5.
    const std::pair<std::string, std::string> cases[] = {
        {dir.path("missing.csv"), sjis("ﾌｧｲﾙが見つかりません")},
        {dir.path("folder"), sjis("不正なﾌｧｲﾙ名です")},
        {"/proc/self/mem", sjis("I/O ｴﾗｰ (5)")},
        {dir.write("empty.csv", ""), fixedRowRefused},
        {dir.write("one.csv", "a,b,c,d,e,f\r\n"), fixedRowRefused},
        {dir.write("lf.csv", "a,b,c,d,e,f\n"), fixedRowRefused},
        {dir.write("emoji.csv", "ﾚｰﾝ#,\" 所　属\"\n1,\xF0\x9F\x8E\xB3\n"),
         sjis("2行目の U+1F3B3 はシフトJISにない文字のため読み込めません")},
        {dir.write("eof.csv", "a\r\n\x1A"
                              "b\r\n"),
         fixedRowRefused},
    };
    for (const auto& [path, message] : cases) {
        // Each case gets a new sheet and a history with one step, so a failure can't hide behind
        // the state left by the case before.
        SheetState s = editedState();
        s.history.record(s, "enter", StepExtent::cell(1, 1), [&] { s.sheet.setCell(1, 1, "x"); });
        const Snapshot before = snapshot(s);
        FakeWindow w;
        w.openPath = path;
        EXPECT_EQ(failureOf([&] { readScoreFile(s, w); }), message) << path;
        EXPECT_TRUE(snapshot(s) == before) << path;
        EXPECT_TRUE(s.history.canUndo()) << path; // the sheet is the same, so is its history
        EXPECT_EQ(w.caption, " ストライクパッド - before.csv") << path;
        // Both questions were answered, yet no later call was made: the file has to be read and
        // checked in full before the window is told anything.
        EXPECT_EQ(w.calls, (std::vector<std::string>{"confirmDiscard", "chooseFileToRead"})) << path;
    }
}

TEST(SaveCommands, WriteTheSheetAndReadItBack)
{
    TempDir dir;
    SheetState s = editedState();
    FakeWindow w;
    w.savePath = dir.path("out.csv");
    saveAs(s, w);
    // Fields with an ordinary blank are put in quotes, as the headings show. The full-width blank
    // in the competitor's name doesn't cause quoting.
    const std::string bytes = sjis("ﾚｰﾝ#,\" 所　属 \",\" 　氏　名　\",ﾊﾝﾃﾞｨ,\" 1Ｇ \",\" 2Ｇ \"\r\n"
                                   "1,東,山田　太郎,10,180,200\r\n");
    EXPECT_EQ(TempDir::contents(*w.savePath), bytes);
    EXPECT_EQ(s.CurrentFileName, *w.savePath);
    EXPECT_EQ(w.caption, " ストライクパッド - out.csv");
    EXPECT_FALSE(s.Modified);
    EXPECT_FALSE(w.rewriteEnabled);
    EXPECT_EQ(w.calls, (std::vector<std::string>{"chooseFileToSave", "caption", "setMenusAfterSave"}));

    // Overwrite save writes the same file anew, the caption untouched.
    s.sheet.setCell(4, 1, "300");
    s.Modified = true;
    // A new window starts with an empty call list, so what it holds afterwards comes from the
    // overwrite alone.
    FakeWindow w2;
    overwriteSave(s, w2);
    EXPECT_EQ(TempDir::contents(*w.savePath),
              sjis("ﾚｰﾝ#,\" 所　属 \",\" 　氏　名　\",ﾊﾝﾃﾞｨ,\" 1Ｇ \",\" 2Ｇ \"\r\n"
                   "1,東,山田　太郎,10,300,200\r\n"));
    EXPECT_FALSE(s.Modified);
    EXPECT_EQ(w2.calls, (std::vector<std::string>{"setMenusAfterSave"}));

    // Reading it back gives the sheet but the two rewritten headings.
    SheetState back;
    FakeWindow w3;
    w3.openPath = *w.savePath;
    readScoreFile(back, w3);
    // The expected heading is taken from the saved sheet and changed in the two cells that Read
    // rewrites; the competitor's row must match as it is.
    Row heading = s.sheet.rowCopy(0);
    heading[1] = sjis(" 所　属");
    heading[2] = sjis(" 　氏　名");
    EXPECT_EQ(back.sheet.rowCopy(0), heading);
    EXPECT_EQ(back.sheet.rowCopy(1), s.sheet.rowCopy(1));
    EXPECT_EQ(back.GameCount, 2);
}

// Without a file name the overwrite does nothing and doesn't fall back to asking for one. The
// single recorded call therefore comes from Save As.
TEST(SaveCommands, NothingWithoutNameOrChoice)
{
    SheetState s = editedState();
    s.CurrentFileName.clear();
    const Snapshot before = snapshot(s);
    FakeWindow w;
    overwriteSave(s, w);
    saveAs(s, w); // the dialog is cancelled
    EXPECT_TRUE(snapshot(s) == before);
    EXPECT_EQ(w.calls, (std::vector<std::string>{"chooseFileToSave"}));
}

TEST(SaveCommands, FailureKeepsOldFileNameAndModified)
{
    TempDir dir;
    const std::string old = dir.write("old.csv", "old\r\n");
    std::filesystem::create_directory(dir.path("folder.csv"));
    // On Linux, writing to /dev/full fails as if the disk had no space left. The other two are a
    // directory in place of a file and a path through a directory that doesn't exist.
    const std::pair<std::string, std::string> cases[] = {
        {"/dev/full", sjis("ﾃﾞｨｽｸがいっぱいです")},
        {dir.path("folder.csv"), sjis("不正なﾌｧｲﾙ名です")},
        {dir.path("nowhere/new.csv"), sjis("不正なﾌｧｲﾙ名です")},
    };
    for (const auto& [path, message] : cases) {
        // Save As to the failing path: the earlier name and caption stay.
        SheetState s = editedState();
        s.CurrentFileName = old;
        const Snapshot before = snapshot(s);
        FakeWindow w;
        w.savePath = path;
        EXPECT_EQ(failureOf([&] { saveAs(s, w); }), message) << path;
        EXPECT_TRUE(snapshot(s) == before) << path;
        EXPECT_EQ(w.caption, " ストライクパッド - before.csv") << path;
        EXPECT_TRUE(w.rewriteEnabled);
        // Overwrite save to it: Modified stays true, mnuRewrite keeps its state.
        s.CurrentFileName = path;
        FakeWindow w2;
        EXPECT_EQ(failureOf([&] { overwriteSave(s, w2); }), message) << path;
        EXPECT_TRUE(s.Modified);
        EXPECT_TRUE(w2.calls.empty());
    }
    // The earlier file still has its old content, so a failed Save As doesn't write to the file
    // the sheet came from.
    EXPECT_EQ(TempDir::contents(old), "old\r\n");
}

TEST(SaveCommands, SheetsOfNewAndTheEditingCommandsReadBackTheSame)
{
    // Texts as typing (trimmed on Enter) or pasting (checked, taken whole) leave them.
    const std::string texts[] = {
        sjis("山田 太郎"), sjis("山田　太郎"), "O'Neil \"Jr\"", "a,b", " lead", "\t",
        sjis("①髙～\\"),   sjis("ｶﾅ ｶﾅ"),      "180",           "-5",  "",      "\"\""};
    // With a fixed seed the same build makes the same edits in each run, so the round number in a
    // failure is enough to find it again. An additional draw changes what follows it.
    std::mt19937 rng(41);
    TempDir dir;
    for (int round = 0; round < 40; ++round) {
        const int g = gameCountOfItem(static_cast<int>(rng() % 4));
        SheetState s;
        buildNewSheet(s.sheet, g);
        s.GameCount = g;
        TextTable& t = s.sheet;
        for (int op = 0; op < 30; ++op) {
            // Row 0 can be picked too, so headings are edited and cleared like the competitors'
            // cells.
            t.setCurrent(static_cast<int>(rng() % static_cast<unsigned>(t.colCount())),
                         static_cast<int>(rng() % static_cast<unsigned>(t.rowCount())));
            const std::string& text = texts[rng() % std::size(texts)];
            // Three of the nine outcomes are typing, which keeps text coming into the sheet
            // against the commands that delete or clear it.
            switch (rng() % 9) {
            case 0:
            case 1:
            case 2:
                t.setCell(t.currentCol(), t.currentRow(), TrimRightBlanks(text));
                break;
            case 3:
                // Whether a text may be pasted depends on the column as well. If it is refused,
                // this step leaves the cell alone.
                if (const PasteCheck paste = checkPaste(text, t.currentCol()); paste.accepted)
                    t.setCell(t.currentCol(), t.currentRow(), paste.text);
                break;
            case 4:
                // The number goes in as text from "0" to "3", the form that competitorsToAdd
                // takes.
                insertBelowCurrent(t, competitorsToAdd(std::to_string(rng() % 4)));
                break;
            case 5:
                deleteCurrentRow(t);
                break;
            case 6:
                rng() % 2 ? clearCurrentRow(t) : clearCurrentCol(t);
                break;
            case 7:
                // Clearing the whole sheet is chosen only once in four times here, so that most
                // rounds still have content when they are saved.
                rng() % 4 ? clearCurrentCell(t) : clearAllCells(t);
                break;
            case 8:
                t.setFixedCols(t.fixedCols() ? 0 : 3);
                break;
            }
        }
        std::vector<Row> expected;
        const SheetState back = savedAndReadBack(s, dir, expected);
        ASSERT_EQ(back.sheet.rowsCopy(), expected) << "round " << round;
        // Reading works the game count out of the columns in the file, so this also shows that no
        // column was lost or added.
        EXPECT_EQ(back.GameCount, g);
    }
}

TEST(SaveCommands, RandomSheetsOfAnyBytesReadBackByteForByte)
{
    // Any single-line cell text, whatever another program or a cut at a byte width left in
    // it: lone lead bytes, half characters, quotes, commas, blanks, control and zero bytes.
    const auto randomByte = [](std::mt19937& rng) -> char {
        // Characters that matter to the file's format, such as quotes, commas and blanks, together
        // with control and zero bytes. They would turn up too rarely among evenly drawn bytes.
        static const char awkward[] = {'"', ',', ' ', '\t', '\0', '\x01', '\x1f', '\x7f', 'a', '5'};
        switch (rng() % 4) {
        case 0:
            // Gives 0x81 to 0x9F or 0xE0 to 0xFC, the lead bytes of two-byte characters. What
            // follows is drawn independently, so a lead byte can stand before a quote or a comma,
            // or at the end of the cell.
            return static_cast<char>(rng() % 2 ? 0x81 + rng() % 31 : 0xE0 + rng() % 29); // lead byte
        case 1:
            return awkward[rng() % std::size(awkward)];
        default:
            // Draws again until the byte is none of CR, LF and 0x1A. Those end a line or the file,
            // so a cell containing one couldn't come back the same.
            for (;;) {
                const auto b = static_cast<unsigned char>(rng() % 256);
                if (b != '\r' && b != '\n' && b != '\x1A')
                    return static_cast<char>(b);
            }
        }
    };
    TempDir dir;
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        std::mt19937 rng(seed);
        for (int round = 0; round < 60; ++round) {
            const int cols = 1 + static_cast<int>(rng() % 9);
            // At least two rows, since Read refuses a file that has nothing below its heading row.
            const int rows = 2 + static_cast<int>(rng() % 6);
            SheetState s;
            s.sheet.setSize(cols, rows);
            for (int r = 0; r < rows; ++r) {
                for (int c = 0; c < cols; ++c) {
                    std::string text;
                    // One cell in five is left empty; the others get one to six bytes.
                    if (rng() % 5)
                        for (unsigned n = 1 + rng() % 6; n > 0; --n)
                            text += randomByte(rng);
                    s.sheet.setCell(c, r, text);
                }
            }
            // A heading in the last column keeps the sheet as wide when read back.
            if (s.sheet.cell(cols - 1, 0).empty())
                s.sheet.setCell(cols - 1, 0, std::string(1, randomByte(rng)));
            std::vector<Row> expected;
            const SheetState back = savedAndReadBack(s, dir, expected);
            // On failure the message gives seed, round and the file's content, which is enough to
            // repeat the case and see how the cells were written.
            ASSERT_EQ(back.sheet.rowsCopy(), expected)
                << "seed " << seed << " round " << round
                << "\nfile: " << TempDir::contents(dir.path("round.csv"));
        }
    }
}

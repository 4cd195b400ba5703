// The two results windows on the offscreen platform: their controls, the results commands
// through the main window, the activation run, hiding, the grid's model and its drawing.

#include "ResultsTestSheets.h"
#include "UiFixture.h"
#include "app/Main.h"
#include "platform/Fonts.h"
#include "platform/Text.h"
#include "printing/NumberFormat.h"
#include "printing/PrintCommands.h"
#include "results/Dantai.h"
#include "results/Kojin.h"
#include "results/ResultGrid.h"
#include "results/ResultsCommands.h"
#include "sheet/Cp932.h"
#include "sheet/Failure.h"
#include "sheet/TextTableModel.h"

#include <QAbstractItemModelTester>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

using sp::sjis;
using sp::u8q;
using sp::test::Entry;
using sp::uitest::MainWindowFixture;

namespace {

// Six games: ties at the top (A and B), a non-ranked competitor (C) and all four colours.
const std::vector<Entry> kSixGames = {
    {"1", "Alpha", "A", "", {"200", "190", "180", "210", "250", "170"}},
    {"2", "Beta", "B", "", {"210", "250", "170", "200", "190", "180"}},
    {"3", "*", "C", "", {"279", "150", "150", "150", "150", "150"}},
    {"4", "Alpha", "D", "", {"150", "150", "150", "150", "150", "150"}},
    {"5", "Beta", "E", "", {"250", "199", "250", "100", "100", "100"}},
};

// Starts at row 1 because row 0 holds the headings, so entry k of the list is model row k and
// table row k + 1. Expected lists in the tests are written in ranked order for that reason.
QStringList column(const sp::TextTable& t, int c)
{
    QStringList out;
    for (int r = 1; r < t.rowCount(); ++r)
        out << sp::toQString(t.cell(c, r));
    return out;
}

// UTF-8 literals as a QStringList.
QStringList texts(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* t : list)
        out << QString::fromUtf8(t);
    return out;
}

// Reads one pixel from a fresh rendering of the viewport. offset counts from the cell's top left
// corner, so {1, 1} gives the background rather than the text. The cell must lie inside the
// visible viewport, and logical and device pixels must coincide, since visualRect's coordinates
// index the image directly.
QColor pixelIn(sp::ResultGrid& grid, int col, int modelRow, QPoint offset)
{
    const QRect rect = grid.visualRect(grid.model()->index(modelRow, col));
    const QImage image = grid.viewport()->grab().toImage();
    return image.pixelColor(rect.topLeft() + offset);
}

// Whether the cell shows text of the colour: a pixel near it (antialiasing softens black).
bool hasInk(sp::ResultGrid& grid, int col, int modelRow, const QColor& ink)
{
    // Scans the whole cell and stops at the first pixel within 59 of the ink on each channel. For
    // red (255, 0, 0) this takes red from 196 up with green and blue below 60, so yellow and
    // silver backgrounds do not pass as red text: yellow fails on green (255), silver on green and
    // blue (192).
    const QRect rect = grid.visualRect(grid.model()->index(modelRow, col));
    const QImage image = grid.viewport()->grab().toImage();
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - ink.red()) < 60 && std::abs(c.green() - ink.green()) < 60 &&
                std::abs(c.blue() - ink.blue()) < 60)
                return true;
        }
    }
    return false;
}

} // namespace

class ResultsWindowTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test calls this before each test function and each data row, so every run gets its own
    // main window, results windows and state. That is why the tests can compare the activation
    // counts with absolute numbers.
    void init() { fx = std::make_unique<MainWindowFixture>(); }
    void cleanup()
    {
        // Hidden first: the main window's grid must not be asked for its headings while the
        // window is destroyed (its sheet goes before its child widgets).
        fx->main().hide();
        fx.reset();
    }

    void kojinControls();
    void dantaiControls();
    void kojinCommandRanksAndShows();
    void kojinDrawing();
    void reactivationChangesNothing();
    void hiddenBySheetChangeNewAndOptions();
    void refusedGameCountShowsTheErrorBox_data();
    void refusedGameCountShowsTheErrorBox();
    void dantaiCommandRanksAndShows();
    void numbersFollowTheLocale_data();
    void numbersFollowTheLocale();
    void closeButtonAndEnterHide();
    void contextMenuKeysOpenTheGridMenu_data();
    void contextMenuKeysOpenTheGridMenu();
    void modelsPassTheTester();
    void viewFollowsEachRunOnce();
    void tableToPrintRunsTheCommandOnlyWhenHidden();

  private:
    // A sheet of G games with the entries, the menus enabled as after an Enter.
    void loadSheet(int G, const std::vector<Entry>& entries);
    // Both windows can be reached before a results command has run; the controls tests and the
    // model testers rely on this.
    sp::TfrmKojin& kojin() { return *fx->main().frmKojin(); }
    sp::TfrmDantai& dantai() { return *fx->main().frmDantai(); }

    std::unique_ptr<MainWindowFixture> fx;
};

// Goes through the main window first and then swaps in the test's own sheet. A QVERIFY that fails
// in here returns from this helper alone: the test counts as failed, but its caller runs on.
void ResultsWindowTest::loadSheet(int G, const std::vector<Entry>& entries)
{
    QVERIFY(fx->newSheet(G == 6 ? 6 : G));
    fx->enterCell(0, 1, QStringLiteral("1"));
    sp::SheetState& s = fx->state();
    // The sheet is replaced behind the main window's back, so the value entered above is gone
    // again. GameCount has to match the new sheet's columns before sheetReset makes the window
    // take up the change.
    s.sheet = sp::test::makeSheet(G, entries);
    s.GameCount = G;
    fx->main().sheetReset();
}

void ResultsWindowTest::kojinControls()
{
    sp::TfrmKojin& w = kojin();
    QCOMPARE(w.objectName(), QStringLiteral("TfrmKojin"));
    QCOMPARE(w.windowTitle(), u8q(" ボウリング個人成績"));
    QVERIFY(!w.isVisible());
    QCOMPARE(w.Label1->text(), u8q("個人成績表"));
    QCOMPARE(w.Label1->geometry(), QRect(216, 12, 86, 16));
    QVERIFY(w.Label1->font().bold());
    QCOMPARE(w.btnOK->text(), u8q("閉じる"));
    QCOMPARE(w.btnOK->geometry(), QRect(448, 8, 57, 25));
    QVERIFY(w.btnOK->isDefault());
    QCOMPARE(w.StringGrid1->objectName(), QStringLiteral("StringGrid1"));
    QCOMPARE(w.StatusBar1->height(), 23);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(w.StatusBar1Panels[static_cast<std::size_t>(i)]->objectName(),
                 QStringLiteral("StatusBar1Panel%1").arg(i));
    // The design size already obeys the resize rule: 514 - 16 = 498 wide and 261 - 40 - 23 - 8 =
    // 190 high, 23 being the status bar.
    QCOMPARE(w.size(), QSize(514, 261));
    // Resize rule: width - 2 x 8, height - 40 - status bar - 8.
    QCOMPARE(w.StringGrid1->geometry(), QRect(8, 40, 498, 190));
    // Qt holds back the resize event of a hidden widget, so the window is shown before the new
    // size is checked: 700 - 16 = 684 and 400 - 40 - 23 - 8 = 329.
    w.show();
    w.resize(700, 400);
    QCOMPARE(w.StringGrid1->geometry(), QRect(8, 40, 684, 329));
    // The table's column widths are turned into character counts with this value, so it has to be
    // the width in the font the grid really draws with.
    QCOMPARE(w.table().charWidth(), sp::fonts::charWidth(w.StringGrid1->font()));
}

void ResultsWindowTest::dantaiControls()
{
    sp::TfrmDantai& w = dantai();
    QCOMPARE(w.objectName(), QStringLiteral("TfrmDantai"));
    QCOMPARE(w.windowTitle(), u8q(" ボウリング団体成績"));
    QCOMPARE(w.Label1->text(), u8q("団体成績表"));
    QCOMPARE(w.Label1->geometry(), QRect(120, 12, 86, 16));
    QCOMPARE(w.btnOK->text(), u8q("閉じる"));
    QCOMPARE(w.btnOK->geometry(), QRect(328, 8, 49, 25));
    QVERIFY(!w.statusBar()->isVisible() || w.findChildren<QStatusBar*>().size() <= 1);
    QCOMPARE(w.size(), QSize(449, 269));
    // No status bar height is taken off here: 449 - 16 = 433 and 269 - 40 - 8 = 221, and after the
    // resize 484 and 300 - 48 = 252.
    QCOMPARE(w.StringGrid1->geometry(), QRect(8, 40, 433, 221));
    w.show();
    w.resize(500, 300);
    QCOMPARE(w.StringGrid1->geometry(), QRect(8, 40, 484, 252));
    // Headings written at creation.
    QCOMPARE(w.table().cell(0, 0), sjis(" 順位 "));
    // Column 6 is present in the fresh table but gone after the command has run, when the table
    // has six columns, 0 to 5.
    QCOMPARE(w.table().cell(6, 0), sjis(" 順位判定用"));
}

// Takes the command from the menu to the finished window and checks the table, the status panels,
// the model and the column widths in turn. The totals are A and B 1200, C 1029, E 999 and D 900.
void ResultsWindowTest::kojinCommandRanksAndShows()
{
    loadSheet(6, kSixGames);
    QVERIFY(fx->triggerAction(QStringLiteral("mnuKojinSeiseki")));
    sp::TfrmKojin& w = kojin();
    QVERIFY(w.isVisible());
    QVERIFY(w.isShown());
    const sp::TextTable& t = w.table();
    // Six games give 15 columns: rank, lane, affiliation, name, games 1 to 3 (4 to 6), first half
    // (7), games 4 to 6 (8 to 10), second half (11), total (12), handicap (13) and the total with
    // handicap (14).
    QCOMPARE(t.colCount(), 15);
    // A and B share 1200 (key 600000080); the sort leaves them swapped.
    QCOMPARE(column(t, 3), texts({"B", "A", "C", "E", "D"}));
    // The two tied firsts use up ranks 1 and 2, so the next rank is 3. C is sorted in by its total
    // but takes no rank, which leaves 3 for E and 4 for D.
    QCOMPARE(column(t, 0), texts({"  1?", "  1?", " -- ", "  3 ", "  4 "}));
    // C's 279 is left out, so the high game is 250. The high series is E's first half, 250 + 199 +
    // 250 = 699. The third panel counts people, not games: A, B and E hold a 250, E twice, which
    // makes 3 and not 4.
    QCOMPARE(w.StatusBar1Panels[0]->text(), QStringLiteral("HG: 250"));
    QCOMPARE(w.StatusBar1Panels[1]->text(), QStringLiteral("HS: 699"));
    QCOMPARE(w.StatusBar1Panels[2]->text(), u8q(" ＨＧは 3人います。  "));
    QCOMPARE(fx->state().KojinActivateCount, 1);

    // The model shows the texts as they stand, the heading row as the header.
    sp::ResultGrid& grid = *w.StringGrid1;
    // The model has one row fewer than the table, whose heading row it serves as header data.
    QCOMPARE(grid.model()->rowCount(), 5);
    QCOMPARE(grid.model()->columnCount(), 15);
    QCOMPARE(grid.model()->index(0, 0).data().toString(), QStringLiteral("  1?"));
    QCOMPARE(grid.model()->index(0, 12).data().toString(), QStringLiteral("1200"));
    QCOMPARE(grid.model()->headerData(14, Qt::Horizontal).toString(), u8q(" 合計 "));
    QCOMPARE(grid.model()->headerData(2, Qt::Horizontal).toString(), u8q(" 所　属"));
    // The view's column widths are the table's, which the user can change.
    for (int c = 0; c < t.colCount(); ++c)
        QCOMPARE(grid.columnWidth(c), t.colWidth(c));
    // The widths also flow the other way: dragging a section in the view must reach the table, or
    // the two would disagree.
    grid.horizontalHeader()->resizeSection(3, 200);
    QCOMPARE(t.colWidth(3), 200);
}

void ResultsWindowTest::kojinDrawing()
{
    loadSheet(6, kSixGames);
    QVERIFY(fx->triggerAction(QStringLiteral("mnuKojinSeiseki")));
    sp::TfrmKojin& w = kojin();
    // Wide enough for the right-hand columns to be on screen, as the pixel helpers can read
    // visible cells only. The events are processed below so that the new layout is in place before
    // the first grab.
    w.resize(1100, 300);
    sp::ResultGrid& grid = *w.StringGrid1;
    QCoreApplication::processEvents();
    // Rows: B, A, C, E, D. E (model row 3) holds the high game 250 in games 1 and 3; the
    // non-ranked C's 279 does not count.
    const QColor white(255, 255, 255), red(255, 0, 0), yellow(255, 255, 0), silver(192, 192, 192),
        black(0, 0, 0);
    QCOMPARE(pixelIn(grid, 4, 3, {1, 1}), yellow);
    QVERIFY(hasInk(grid, 4, 3, red));
    QCOMPARE(pixelIn(grid, 5, 3, {1, 1}), white); // 199: black on white
    QVERIFY(!hasInk(grid, 5, 3, red));
    QVERIFY(hasInk(grid, 5, 3, black));
    // E's first half 699 is the high series: silver, red.
    QCOMPARE(pixelIn(grid, 7, 3, {1, 1}), silver);
    QVERIFY(hasInk(grid, 7, 3, red));
    // Totals of 1200 and more are red; D's 900 is not.
    QVERIFY(hasInk(grid, 12, 0, red));
    QVERIFY(!hasInk(grid, 12, 4, red));
    // The grid's look is the drawing: grouping, alignment and lead blanks.
    const sp::CellLook total = grid.look(12, 1);
    QCOMPARE(QString::fromStdString(total.text).trimmed(), QStringLiteral("1,200"));
    // The drawn number is padded with blanks to one character less than the column holds: a column
    // ten characters wide would give a text of nine.
    QCOMPARE(total.text.size(), static_cast<std::size_t>(w.table().colWidth(12) / w.table().charWidth() - 1));
    QCOMPARE(grid.look(3, 1).text, std::string(" B"));
}

// Activating a window again, through the window system or by calling FormActivate directly, must
// leave a finished table alone. Rows and column count are compared with a snapshot taken after the
// command.
void ResultsWindowTest::reactivationChangesNothing()
{
    loadSheet(3, {{"1", "X", "a", "", {"100", "200", "150"}}, {"2", "Y", "b", "", {"100", "200", "150"}}});
    QVERIFY(fx->triggerAction(QStringLiteral("mnuKojinSeiseki")));
    sp::TfrmKojin& w = kojin();
    const auto rows = w.table().rowsCopy();
    const int cols = w.table().colCount();
    fx->main().activateWindow();
    w.activateWindow();
    QCoreApplication::processEvents();
    w.FormActivate();
    QCOMPARE(w.table().rowsCopy(), rows);
    QCOMPARE(w.table().colCount(), cols);
    // The high series panel stays empty for this three-game sheet, unlike the six-game one.
    QCOMPARE(w.StatusBar1Panels[1]->text(), QString());

    // The command again recomputes and runs the activation once more.
    QVERIFY(fx->triggerAction(QStringLiteral("mnuKojinSeiseki")));
    QCOMPARE(w.table().colCount(), cols);
    // Both totals are 450. Each rank carries a single tie mark after the second run, so marks do
    // not pile up from one run to the next.
    QCOMPARE(column(w.table(), 0), texts({"  1?", "  1?"}));
}

// Each action that can make the shown standings stale must hide them. The windows are opened again
// before each step, since a window that is already hidden would prove nothing.
void ResultsWindowTest::hiddenBySheetChangeNewAndOptions()
{
    loadSheet(3, {{"1", "X", "a", "", {"100", "200", "150"}}});
    QVERIFY(fx->triggerAction(QStringLiteral("mnuKojinSeiseki")));
    QVERIFY(fx->triggerAction(QStringLiteral("mnuDantaiSeiseki")));
    QVERIFY(kojin().isVisible() && dantai().isVisible());
    // Column 4 is game 1 and row 1 the first competitor, so this edit changes a score the
    // standings were computed from.
    fx->enterCell(4, 1, QStringLiteral("120"));
    QVERIFY(!kojin().isVisible() && !dantai().isVisible());

    QVERIFY(fx->triggerAction(QStringLiteral("mnuKojinSeiseki")));
    QVERIFY(fx->triggerAction(QStringLiteral("mnuDantaiSeiseki")));
    QVERIFY(fx->triggerAction(QStringLiteral("mnuSettei"), QStringLiteral("OK")));
    // Confirms that the settings dialog really came up and took the OK; without it the hiding
    // could not be put down to the dialog.
    QVERIFY(fx->modals().allAnswered());
    QVERIFY(!kojin().isVisible() && !dantai().isVisible());

    QVERIFY(fx->triggerAction(QStringLiteral("mnuKojinSeiseki")));
    QVERIFY(fx->newSheet(2)); // answers the question before discarding the modified sheet
    QVERIFY(!kojin().isVisible());
}

void ResultsWindowTest::refusedGameCountShowsTheErrorBox_data()
{
    QTest::addColumn<int>("games");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("message");
    QTest::newRow("kojin 5") << 5 << QStringLiteral("mnuKojinSeiseki")
                             << u8q("ゲーム数 5 の個人成績は計算できません");
    QTest::newRow("kojin 8") << 8 << QStringLiteral("mnuKojinSeiseki")
                             << u8q("ゲーム数 8 の個人成績は計算できません");
    QTest::newRow("kojin 0") << 0 << QStringLiteral("mnuKojinSeiseki")
                             << u8q("ゲーム数 0 の個人成績は計算できません");
    QTest::newRow("dantai 0") << 0 << QStringLiteral("mnuDantaiSeiseki")
                              << u8q("ゲーム数 0 の団体成績は計算できません");
}

void ResultsWindowTest::refusedGameCountShowsTheErrorBox()
{
    QFETCH(int, games);
    QFETCH(QString, action);
    QFETCH(QString, message);
    // A sheet with an accepted game count comes first to enable the menus. The refused count is
    // then put straight into the state, together with a sheet of matching width.
    loadSheet(3, {{"1", "X", "a", "", {"100"}}});
    // As a score file of games + 4 columns gives it.
    fx->state().sheet =
        sp::test::makeSheet(games, {{"1", "X", "a", "", {"100", "100", "100", "100", "100"}}});
    fx->state().GameCount = games;
    fx->main().sheetReset();
    // Taken before the command to show below that a refusal happens before anything is written to
    // the table.
    const auto kojinRows = kojin().table().rowsCopy();
    fx->modals().clear();
    // The answer is queued before the command because the box is modal and triggerAction would not
    // come back until it is closed. The clear above makes the count of seen boxes that of this
    // command alone.
    fx->modals().answerNextModal(QStringLiteral("OK"));
    QVERIFY(fx->triggerAction(action));
    QVERIFY(fx->modals().allAnswered());
    QCOMPARE(fx->modals().seen().size(), std::size_t{1});
    QVERIFY2(fx->modals().seen().front().text.startsWith(message),
             qPrintable(fx->modals().seen().front().text));
    QVERIFY(!kojin().isVisible() && !dantai().isVisible());
    QCOMPARE(kojin().table().rowsCopy(), kojinRows);
}

// Teams are ranked by pins per member, and a member without a score still counts. X has 10403 / 10
// = 1040.3 and Y 13524 / 13 = 1040.3077, so they tie although the exact averages differ.
void ResultsWindowTest::dantaiCommandRanksAndShows()
{
    std::vector<Entry> entries;
    // X: 10 members, 10403 pins; Y: 13 members, 13524 pins: both 95970. Z below them.
    for (int i = 0; i < 10; ++i)
        entries.push_back({"", "X", "", "", {i == 0 ? "10403" : ""}});
    for (int i = 0; i < 13; ++i)
        entries.push_back({"", "Y", "", "", {i == 0 ? "13524" : ""}});
    entries.push_back({"", "Z", "", "", {"1000"}});
    entries.push_back({"", "", "", "", {"4609"}});
    loadSheet(6, entries);
    QVERIFY(fx->triggerAction(QStringLiteral("mnuDantaiSeiseki")));
    sp::TfrmDantai& w = dantai();
    QVERIFY(w.isShown());
    const sp::TextTable& t = w.table();
    QCOMPARE(t.colCount(), 6);
    QCOMPARE(column(t, 1), texts({"（無名）", "X", "Y", "Z"}));
    QCOMPARE(column(t, 0), texts({"1 ", "2?", "2?", "4 "}));
    QCOMPARE(column(t, 4), texts({"4609", "1040.3", "1040.3", "1000"}));
    // The average divided by the six games and rounded to one decimal: 4609 / 6 = 768.17 gives
    // 768.2, and 1000 / 6 = 166.67 gives 166.7.
    QCOMPARE(column(t, 5), texts({"768.2", "173.4", "173.4", "166.7"}));
    QCOMPARE(fx->state().DantaiActivateCount, 1);
    sp::ResultGrid& grid = *w.StringGrid1;
    QCOMPARE(grid.model()->index(1, 4).data().toString(), QStringLiteral("1040.3"));
    QCOMPARE(grid.model()->headerData(4, Qt::Horizontal).toString(), u8q(" ｱﾍﾞﾚｰｼﾞ "));
    // The same cell as in the model check above: the model is asked by (row, column) from 0, look
    // by (column, table row) from the heading.
    QCOMPARE(QString::fromStdString(grid.look(4, 2).text).trimmed(), QStringLiteral("1,040.3"));
    QCOMPARE(QString::fromStdString(grid.look(2, 1).text).trimmed(), QStringLiteral("4,609"));
    QCOMPARE(QString::fromStdString(grid.look(5, 4).text).trimmed(), QStringLiteral("166.7"));
    QCOMPARE(sp::toQString(grid.look(1, 1).text), u8q(" （無名）"));
    w.resize(600, 300);
    QCoreApplication::processEvents();
    QCOMPARE(pixelIn(grid, 2, 0, {1, 1}), QColor(255, 255, 255));
}

void ResultsWindowTest::closeButtonAndEnterHide()
{
    loadSheet(3, {{"1", "X", "a", "", {"100"}}});
    QVERIFY(fx->triggerAction(QStringLiteral("mnuKojinSeiseki")));
    QVERIFY(kojin().isVisible());
    QTest::mouseClick(kojin().btnOK, Qt::LeftButton);
    QVERIFY(!kojin().isVisible());
    QVERIFY(fx->triggerAction(QStringLiteral("mnuDantaiSeiseki")));
    // The key is sent to the grid, not to the button, so this also shows that the grid does not
    // keep Return to itself.
    QTest::keyClick(dantai().StringGrid1, Qt::Key_Return);
    QVERIFY(!dantai().isVisible());
    // Hidden, not destroyed: the table stays for the next showing.
    QCOMPARE(dantai().table().colCount(), 6);
}

void ResultsWindowTest::contextMenuKeysOpenTheGridMenu_data()
{
    QTest::addColumn<bool>("teams");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    for (const bool teams : {false, true}) {
        const char* window = teams ? "team results" : "individual results";
        QTest::addRow("%s, Menu key", window) << teams << int(Qt::Key_Menu) << int(Qt::NoModifier);
        QTest::addRow("%s, Shift+F10", window) << teams << int(Qt::Key_F10) << int(Qt::ShiftModifier);
        // The Menu key as X11 delivers it: a request at the pointer, wherever it is.
        QTest::addRow("%s, request of the window system", window) << teams << 0 << 0;
    }
}

void ResultsWindowTest::contextMenuKeysOpenTheGridMenu()
{
    QFETCH(bool, teams);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    loadSheet(6, kSixGames);
    QVERIFY(
        fx->triggerAction(teams ? QStringLiteral("mnuDantaiSeiseki") : QStringLiteral("mnuKojinSeiseki")));
    sp::ResultWindow& window = teams ? static_cast<sp::ResultWindow&>(dantai()) : kojin();
    sp::ResultGrid* grid = window.StringGrid1;
    window.activateWindow();
    grid->setFocus();
    QTRY_VERIFY(grid->hasFocus());
    // Row 2 exists in both windows: five competitors in one, and the teams Alpha, Beta and * in
    // the other. The menu has to open at this current cell.
    grid->setCurrentIndex(grid->model()->index(2, 1));
    QMenu* menu = window.PopupMenu1;
    QVERIFY(!menu->isVisible());
    if (key != 0) {
        QTest::keyClick(grid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    } else {
        // The point (1, 1) lies in the grid's corner, away from the current cell, so a menu placed
        // by the request's position would fail the check below.
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(1, 1), grid->mapToGlobal(QPoint(1, 1)));
        QApplication::sendEvent(grid, &request);
    }
    QTRY_VERIFY(menu->isVisible());
    const QRect cell = grid->visualRect(grid->model()->index(2, 1));
    // visualRect answers in viewport coordinates, so the mapping goes through the viewport and not
    // the grid, whose header would shift it.
    QCOMPARE(menu->pos(), grid->viewport()->mapToGlobal(cell.bottomLeft()));
    QVERIFY(menu->actions().contains(window.mnuCsvSave));
    QVERIFY(window.isVisible()); // the key is not taken for another
    menu->hide();
}

// The testers are attached before any command and so watch the tables being filled. The individual
// results run twice to cover a run over a table that already has rows.
void ResultsWindowTest::modelsPassTheTester()
{
    loadSheet(6, kSixGames);
    QAbstractItemModelTester kojinTester(kojin().StringGrid1->model(),
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester dantaiTester(dantai().StringGrid1->model(),
                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(fx->triggerAction(QStringLiteral("mnuKojinSeiseki")));
    QVERIFY(fx->triggerAction(QStringLiteral("mnuDantaiSeiseki")));
    QVERIFY(fx->triggerAction(QStringLiteral("mnuKojinSeiseki")));
}

// The computation and the activation run each reset the grid's model once, with no notice
// per cell; the view's widths are the table's after them.
void ResultsWindowTest::viewFollowsEachRunOnce()
{
    loadSheet(6, kSixGames);
    for (const char* action : {"mnuKojinSeiseki", "mnuDantaiSeiseki"}) {
        sp::ResultWindow& w = QByteArray(action) == "mnuKojinSeiseki"
                                  ? static_cast<sp::ResultWindow&>(kojin())
                                  : static_cast<sp::ResultWindow&>(dantai());
        QAbstractItemModel* model = w.StringGrid1->model();
        // The spies are made anew for each window and before its command, so the two resets
        // counted below belong to that one command.
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        QSignalSpy cells(model, &QAbstractItemModel::dataChanged);
        QSignalSpy headings(model, &QAbstractItemModel::headerDataChanged);
        QVERIFY(fx->triggerAction(QString::fromLatin1(action)));
        QCoreApplication::processEvents();
        QCOMPARE(resets.count(), 2);
        QCOMPARE(cells.count(), 0);
        QCOMPARE(headings.count(), 0);
        for (int c = 0; c < w.table().colCount(); ++c)
            QCOMPARE(w.StringGrid1->columnWidth(c), w.table().colWidth(c));
    }
}

void ResultsWindowTest::tableToPrintRunsTheCommandOnlyWhenHidden()
{
    // Three competitors with one key: the order the sort leaves them in is kept while shown.
    loadSheet(3, {{"1", "X", "a", "", {"100"}}, {"2", "X", "b", "", {"100"}}, {"3", "X", "c", "", {"100"}}});
    QVERIFY(!kojin().isShown());
    const sp::TextTable& first = sp::results::kojinTableToPrint(kojin());
    QVERIFY(kojin().isShown());
    // The caller gets the window's own table and not a copy, so its contents follow later runs.
    QCOMPARE(&first, &kojin().table());
    const QStringList order = column(first, 3);
    QCOMPARE(order, texts({"c", "b", "a"}));
    // Equal keys came out reversed, so the order depends on the sort's run. The unchanged order
    // here and the activation count of 1 below show that the second call ran nothing.
    QCOMPARE(column(sp::results::kojinTableToPrint(kojin()), 3), order);
    QCOMPARE(fx->state().KojinActivateCount, 1);

    QVERIFY(!dantai().isShown());
    QCOMPARE(column(sp::results::dantaiTableToPrint(dantai()), 0), texts({"1 "}));
    QVERIFY(dantai().isShown());

    // A refused game count: the Failure goes to the caller's dispatch, the window stays hidden.
    kojin().hide();
    // The window was hidden first because a shown one hands back its table without computing, and
    // the game count of 5 would go unnoticed.
    fx->state().GameCount = 5;
    QVERIFY_THROWS_EXCEPTION(sp::Failure, sp::results::kojinTableToPrint(kojin()));
    QVERIFY(!kojin().isShown());
}

void ResultsWindowTest::numbersFollowTheLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("pins");
    QTest::addColumn<QString>("average");
    QTest::addColumn<QString>("total");
    // French and Russian group with no-break blanks (U+202F, U+00A0) that code page 932
    // lacks: a blank stands in, never their decimal comma. Arabic lacks both marks.
    QTest::newRow("ja_JP") << "ja_JP"
                           << "3,284"
                           << "1,094.7"
                           << "1,800";
    QTest::newRow("C") << "C"
                       << "3,284"
                       << "1,094.7"
                       << "1,800";
    QTest::newRow("de_DE") << "de_DE"
                           << "3.284"
                           << "1.094,7"
                           << "1.800";
    QTest::newRow("fr_FR") << "fr_FR"
                           << "3 284"
                           << "1 094,7"
                           << "1 800";
    QTest::newRow("ru_RU") << "ru_RU"
                           << "3 284"
                           << "1 094,7"
                           << "1 800";
    QTest::newRow("ar_EG") << "ar_EG"
                           << "3 284"
                           << "1 094.7"
                           << "1 800";
}

void ResultsWindowTest::numbersFollowTheLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, pins);
    QFETCH(QString, average);
    QFETCH(QString, total);
    // Puts the default locale back when the function is left, also when a failed check returns
    // early; otherwise the next tests would format numbers in this locale. It must be constructed
    // before setDefault, as its member copies the default then in force.
    struct DefaultLocale {
        QLocale before;
        ~DefaultLocale() { QLocale::setDefault(before); }
    } restore;
    QLocale::setDefault(QLocale(locale));

    // The totals are 1800, 1000 and 484, together 3284 pins; for three members that is 1094.67,
    // shown as 1094.7. This gives a grouped whole number and a grouped decimal to compare.
    loadSheet(6, {{"1", "X", "a", "", {"300", "300", "300", "300", "300", "300"}},
                  {"2", "X", "b", "", {"200", "200", "200", "200", "100", "100"}},
                  {"3", "X", "c", "", {"100", "100", "100", "100", "84", ""}}});
    QVERIFY(fx->triggerAction(QStringLiteral("mnuDantaiSeiseki")));
    sp::ResultGrid& teams = *dantai().StringGrid1;
    // The table keeps the plain point and no grouping in every locale; the locale's marks come in
    // when look builds the drawn text.
    QCOMPARE(sp::toQString(dantai().table().cell(4, 1)), QStringLiteral("1094.7"));
    QCOMPARE(sp::toQString(teams.look(2, 1).text).trimmed(), pins);
    QCOMPARE(sp::toQString(teams.look(4, 1).text).trimmed(), average);
    QVERIFY(fx->triggerAction(QStringLiteral("mnuKojinSeiseki")));
    QCOMPARE(sp::toQString(kojin().StringGrid1->look(12, 1).text).trimmed(), total);

    // The printed sheets take the same marks.
    const sp::NumberSeparators printed = sp::printing::printSettings(fx->state()).separators;
    const sp::NumberSeparators drawn = sp::printing::localeSeparators();
    QCOMPARE(printed.thousands, drawn.thousands);
    QCOMPARE(printed.decimal, drawn.decimal);
    // Formats the table's text with the print separators and expects the same result as on screen,
    // so the marks are tested in use and not just compared with each other.
    QCOMPARE(sp::toQString(sp::formatDecimal("1094.7", 1, printed).value()), average);
}

QTEST_MAIN(ResultsWindowTest)
#include "ResultsWindowTest.moc"

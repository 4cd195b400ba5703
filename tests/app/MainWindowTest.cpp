// The main window on the offscreen platform: start-up, New, Exit and the close box, the
// small commands and the command dispatch.

#include "UiFixture.h"
#include "app/Main.h"
#include "app/Ver.h"
#include "help/HelpWindow.h"
#include "platform/Text.h"
#include "results/Dantai.h"
#include "results/Kojin.h"
#include "settings/Settei2.h"
#include "sheet/Cp932.h"
#include "sheet/Failure.h"
#include "sheet/Settei.h"
#include "sheet/StringGrid.h"
#include "sheet/TextTableModel.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>

#include <array>

using sp::sjis;
using sp::u8q;
using sp::uitest::MainWindowFixture;

namespace {

// Drives the real main window by menu command, key press and dialog button, then checks both what
// the window shows and the sheet state behind it. A modal dialog blocks inside the command that
// opens it, so a test first queues its answers in the fixture, then triggers the command, and
// afterwards checks that the queue was used up. An answer queued after the trigger would come too
// late. Tests with several cases take their rows from the _data slot of the same name. The menu
// items named here must stay greyed both on a fresh sheet and when there is none.
const char* const kFileResultsPrint[] = {"mnuHyouji", "mnuSeiseki", "mnuProof", "mnuKojinPrint",
                                         "mnuDantaiPrint"};

// Receives the help viewer's request instead of the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    // Stays empty as long as nothing asks the desktop to open a file URL.
    QList<QUrl> urls;
  public slots:
    // Has to be a slot, because QDesktopServices calls the handler by its name, "open".
    void open(const QUrl& url) { urls << url; }
};

} // namespace

// Qt Test runs the private slots as tests, and runs init and cleanup around every data row as
// well, so no test or row inherits a sheet, a title or a queued answer from the one before.
class MainWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void init() { fx = std::make_unique<MainWindowFixture>(); }
    // Runs even when a check has failed and returned early from the test, so the window is gone
    // before the next init.
    void cleanup() { fx.reset(); }

    void startUpBuildsTheSixWindows();
    void startUpMenus();
    void startUpIgnoresTyping();
    void newSheet_data();
    void newSheet();
    void newSheetForgetsTheOldContents();
    void newCancelledInGameCountDialog_data();
    void newCancelledInGameCountDialog();
    void newClosedByCloseBoxKeepsGameCount();
    void gameCountDialogPreselects_data();
    void gameCountDialogPreselects();
    void gameCountDialogTabFocusesTheCheckedItem_data();
    void gameCountDialogTabFocusesTheCheckedItem();
    void newOnModifiedSheet_data();
    void newOnModifiedSheet();
    void exitAndCloseBox_data();
    void exitAndCloseBox();
    void resizeRule();
    void dispatchShowsTheErrorBox();
    void helpOpensTheManualWindow();
    void versionBox();
    void printerSetupAndSettingsAreModal();

  private:
    // Owned here and not by the test functions, so that a failing check cannot leave a window
    // behind.
    std::unique_ptr<MainWindowFixture> fx;
};

// Beside the main window the five secondary windows already exist at start-up but stay hidden; the
// commands show them later. The help window is not among them.
void MainWindowTest::startUpBuildsTheSixWindows()
{
    sp::TfrmMain& m = fx->main();
    QCOMPARE(m.windowTitle(), u8q(" ストライクパッド"));
    QVERIFY(m.isVisible());
    QCOMPARE(m.frmSettei()->windowTitle(), u8q(" ゲーム数設定"));
    QCOMPARE(m.frmVer()->windowTitle(), u8q(" バージョン"));
    QCOMPARE(m.frmKojin()->windowTitle(), u8q(" ボウリング個人成績"));
    QCOMPARE(m.frmDantai()->windowTitle(), u8q(" ボウリング団体成績"));
    QCOMPARE(m.frmSettei2()->windowTitle(), u8q(" 設　定"));
    for (QWidget* w : std::initializer_list<QWidget*>{m.frmSettei(), m.frmVer(), m.frmKojin(), m.frmDantai(),
                                                      m.frmSettei2()})
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    // The tests find widgets and actions by object name, so renaming one of these breaks the
    // lookup, not the build.
    for (const char* name : {"TfrmMain", "TfrmSettei", "TfrmVer", "TfrmKojin", "TfrmDantai", "TfrmSettei2",
                             "StringGrid1", "StatusBar1", "PopupMenu1", "grpGameSuu", "btnOK", "btnCancel"})
        QVERIFY2(fx->widget(QString::fromLatin1(name)), name);
    // A game count of 0 with a sheet of one cell is the state for "no sheet yet". Cancelling the
    // game count dialog leads back to the same state.
    QCOMPARE(fx->state().GameCount, 0);
    QCOMPARE(fx->state().Modified, false);
    QCOMPARE(fx->state().sheet.rowCount(), 1);
    QCOMPARE(fx->state().sheet.colCount(), 1);
    QCOMPARE(fx->main().statusText(), QString());
    QCOMPARE(fx->state().options.PrintFontSize, 11);
}

// Compares the actions with a table, then the order of the menu bar and of the popup menu. The
// order is checked as one joined string, so a missing, extra or moved entry shows up in a single
// comparison.
void MainWindowTest::startUpMenus()
{
    struct Item {
        const char* name;
        const char* caption;
        // The state with no sheet: saving, the view and results menus and the three result
        // printouts are greyed, while New, Read, Exit and the settings can be used at once.
        bool enabled;
    };
    const Item items[] = {
        {"mnuFile", "ファイル", true},
        {"mnuShinki", "新規作成", true},
        {"mnuRead", "読み込み", true},
        {"mnuRewrite", "上書き保存", false},
        {"mnuWrite", "名前を付けて保存", false},
        {"mnuEnd", "終 了", true},
        {"mnuHyouji", "表示", false},
        {"mnuFixedCols", "固定列表示", true},
        {"mnuSeiseki", "成績", false},
        {"mnuKojinSeiseki", "個人成績", true},
        {"mnuDantaiSeiseki", "団体成績", true},
        {"Print1", "印刷", true},
        {"mnuPrinterSetup", "プリンタの設定", true},
        {"mnuProof", "チェックリスト", false},
        {"mnuKojinPrint", "個人成績表", false},
        {"mnuDantaiPrint", "団体成績表", false},
        {"mnuSettei", "設定", true},
        {"N3", "ヘルプ", true},
        {"mnuHelp", "操作説明", true},
        {"mnuVersion", "バージョン", true},
        {"mnuCopyCell", "コピー", true},
        {"mnuPasteCell", "貼り付け", true},
        {"mnuClearCell", "セルの内容消去", true},
        {"mnuClearRow", "行の内容消去", true},
        {"mnuClearCol", "列の内容消去", true},
        {"mnuClearAll", "全セル内容消去", true},
        {"mnuInsRow", "競技者（行）の追加", true},
        {"mnuInsRow10", "人数を指定して競技者追加", true},
        {"mnuDelRow", "競技者（行）の削除", true},
        {"mnuLeftToRight", "ｾﾙｶｰｿﾙは左から右へ移動", true},
        {"mnuUpToDown", "ｾﾙｶｰｿﾙは上から下へ移動", true},
    };
    for (const Item& item : items) {
        QAction* a = fx->action(QString::fromLatin1(item.name));
        QVERIFY2(a, item.name);
        QCOMPARE(a->text(), u8q(item.caption));
        QVERIFY2(a->isEnabled() == item.enabled, item.name);
        // None of the listed items may own a key; a shortcut added to one of them fails here.
        QVERIFY2(a->shortcut().isEmpty(), item.name);
    }
    // The menu bar in its order, "設定" a command without a submenu.
    QStringList bar;
    // The separate action checks say nothing about position, so the captions are collected in the
    // order the bar shows them.
    for (QAction* a : fx->main().menuBar()->actions())
        bar << a->text();
    QCOMPARE(bar.join(QLatin1Char(' ')), u8q("ファイル 表示 成績 印刷 設定 ヘルプ"));
    QVERIFY(!fx->action(QStringLiteral("mnuSettei"))->menu());
    QVERIFY(!fx->action(QStringLiteral("mnuFixedCols"))->isChecked());
    // Houkou 0 at start-up: left to right.
    QVERIFY(fx->action(QStringLiteral("mnuLeftToRight"))->isChecked());
    // The two cursor directions exclude each other, so both ticks are checked.
    QVERIFY(!fx->action(QStringLiteral("mnuUpToDown"))->isChecked());
    QStringList popup;
    // Separators have no useful name and are written as "-", which checks the grouping too. The
    // undo, redo and table items at the end are checked here and not in the table above.
    for (QAction* a : fx->main().PopupMenu1->actions())
        popup << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    QCOMPARE(popup.join(QLatin1Char(' ')),
             QStringLiteral("mnuCopyCell mnuPasteCell - mnuClearCell mnuClearRow mnuClearCol mnuClearAll - "
                            "mnuInsRow mnuInsRow10 mnuDelRow - mnuLeftToRight mnuUpToDown - mnuUndo mnuRedo - "
                            "mnuPasteTable mnuCopyTable"));
}

// With no sheet the single cell must not open an editor. Otherwise the typed 12 would mark the
// state as modified and enable saving for a sheet that does not exist.
void MainWindowTest::startUpIgnoresTyping()
{
    fx->typeText(QStringLiteral("12"));
    fx->pressEnter();
    QVERIFY(!fx->grid().cellEditor());
    QCOMPARE(fx->cell(0, 0), QString());
    QCOMPARE(fx->state().Modified, false);
    QVERIFY(!fx->action(QStringLiteral("mnuWrite"))->isEnabled());
}

void MainWindowTest::newSheet_data()
{
    QTest::addColumn<int>("games");
    // Expected column widths in character widths, one for each column: four leading columns of 5,
    // 9, 12 and 6, then 6 for each game. Two games give 2 + 4 = 6 entries.
    QTest::addColumn<QList<int>>("units");
    QTest::newRow("2") << 2 << QList<int>{5, 9, 12, 6, 6, 6};
    QTest::newRow("3") << 3 << QList<int>{5, 9, 12, 6, 6, 6, 6};
    QTest::newRow("4") << 4 << QList<int>{5, 9, 12, 6, 6, 6, 6, 6};
    QTest::newRow("6") << 6 << QList<int>{5, 9, 12, 6, 6, 6, 6, 6, 6, 6};
}

// Checks one new sheet at three levels: the stored table, the grid view on top of it, and the
// title, status line and menu items around them.
void MainWindowTest::newSheet()
{
    QFETCH(int, games);
    QFETCH(QList<int>, units);
    QVERIFY(fx->newSheet(games));
    QVERIFY(fx->modals().unexpected().isEmpty()); // nothing asked on an unmodified sheet
    const sp::TextTable& t = fx->state().sheet;
    QCOMPARE(t.colCount(), games + 4);
    // One heading row and one empty competitor row; the status line below counts the competitor
    // row alone.
    QCOMPARE(t.rowCount(), 2);
    QCOMPARE(t.fixedRows(), 1);
    QCOMPARE(t.fixedCols(), 0);
    // The table keeps its text as encoded bytes, so the headings are compared byte for byte. The
    // view hands out decoded text, as the check of heading 2 further down shows.
    QCOMPARE(t.cell(0, 0), std::string("\xDA\xB0\xDD#"));
    QCOMPARE(t.cell(1, 0), std::string(" \x8F\x8A\x81\x40\x91\xAE "));
    QCOMPARE(t.cell(2, 0), std::string(" \x81\x40\x8E\x81\x81\x40\x96\xBC\x81\x40"));
    QCOMPARE(t.cell(3, 0), std::string("\xCA\xDD\xC3\xDE\xA8"));
    // Game k has its heading in column k + 3, after the four leading columns: with six games, game
    // 1 is in column 4 and game 6 in column 9, the last one.
    for (int k = 1; k <= games; ++k)
        QCOMPARE(t.cell(k + 3, 0), " " + std::to_string(k) + "\x82\x66 ");
    for (int c = 0; c < t.colCount(); ++c) {
        // The width is kept in the table and applied to the view separately, so both are compared
        // with units times the character width.
        QCOMPARE(t.colWidth(c), units[c] * t.charWidth());
        QCOMPARE(fx->grid().columnWidth(c), units[c] * t.charWidth());
    }
    for (int c = 0; c < t.colCount(); ++c)
        QCOMPARE(t.cell(c, 1), std::string());
    // The cursor starts in the competitor row, row 1 of the table. In the model, which leaves out
    // the heading, the same cell is row 0, as the last check expects.
    QCOMPARE(t.currentCol(), 0);
    QCOMPARE(t.currentRow(), 1);
    QCOMPARE(fx->main().windowTitle(), u8q(" ストライクパッド - noname"));
    QCOMPARE(fx->main().statusText(), u8q("競技者数： 1人"));
    QCOMPARE(fx->state().Modified, false);
    QVERIFY(fx->state().CurrentFileName.empty());
    QVERIFY(!fx->action(QStringLiteral("mnuRewrite"))->isEnabled());
    QVERIFY(!fx->action(QStringLiteral("mnuWrite"))->isEnabled());
    for (const char* name : kFileResultsPrint)
        QVERIFY2(!fx->action(QString::fromLatin1(name))->isEnabled(), name);
    // Row 0 is the grid's heading; the one competitor row is the model's only row.
    sp::TextTableModel& model = fx->grid().tableModel();
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), u8q(" 　氏　名　"));
    QVERIFY(fx->grid().horizontalHeader()->isVisible());
    QCOMPARE(fx->grid().currentIndex(), model.index(0, 0));
}

// Shrinking the table must really drop the cells outside it. If they were merely hidden, an old
// score would return as soon as the sheet grew again.
void MainWindowTest::newSheetForgetsTheOldContents()
{
    QVERIFY(fx->newSheet(6));
    // Column 9 is the last of the ten columns of a six-game sheet, and disappears when the next
    // sheet has six columns.
    fx->setCell(9, 1, QStringLiteral("250"));
    fx->state().sheet.setRowCount(5);
    // Column 5 still exists in the two-game sheet but row 4 does not, so this cell tests dropped
    // rows where the one before tests dropped columns.
    fx->setCell(5, 4, QStringLiteral("190"));
    QVERIFY(fx->newSheet(2));
    fx->state().sheet.setSize(10, 5); // grows again
    // Row 0 is left out because it holds the new headings.
    for (int r = 1; r < 5; ++r)
        for (int c = 0; c < 10; ++c)
            QCOMPARE(fx->state().sheet.cell(c, r), std::string());
}

// Three ways to the same answer; the number picks the branch in the test.
void MainWindowTest::newCancelledInGameCountDialog_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("Cancel button") << 0;
    QTest::newRow("Esc") << 1;
    QTest::newRow("Enter on the focused Cancel") << 2;
}

// Cancelling does not bring the old sheet back. New has already discarded the three-game sheet,
// and the program ends up with no sheet, unlike the close box in the next test.
void MainWindowTest::newCancelledInGameCountDialog()
{
    QFETCH(int, how);
    QVERIFY(fx->newSheet(3));
    bool okDefaultAgain = true; // Enter is OK again once the focus has left Cancel
    if (how == 0) {
        fx->modals().answerNextModal(u8q("ｷｬﾝｾﾙ"));
    } else if (how == 1) {
        fx->modals().answerNextModalWith([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    } else {
        // Focus on Cancel makes Enter mean Cancel, and focus on another control gives Enter back
        // to OK. The steps go to Cancel, away to item 1, where the default button is read, and to
        // Cancel again, where Enter is pressed.
        fx->modals().answerNextModalWith([&okDefaultAgain](QWidget* w) {
            auto* d = qobject_cast<sp::TfrmSettei*>(w);
            // Closing an unexpected dialog ends its event loop, so the test fails on a later check
            // and does not hang.
            if (!d) {
                w->close();
                return;
            }
            d->btnCancel->setFocus(Qt::TabFocusReason);
            d->item(1)->setFocus(Qt::TabFocusReason);
            okDefaultAgain = d->btnOK->isDefault() && !d->btnCancel->isDefault();
            d->btnCancel->setFocus(Qt::BacktabFocusReason);
            QTest::keyClick(d->btnCancel, Qt::Key_Return);
            // If Enter did not end the dialog, closing it keeps the test from hanging. The close
            // box keeps the game count at 3, so the check for 0 still reports the failure.
            if (d->isVisible())
                d->close();
        });
    }
    QVERIFY(fx->triggerAction(QStringLiteral("mnuShinki")));
    QVERIFY(fx->modals().allAnswered());
    QVERIFY(okDefaultAgain);
    const sp::TextTable& t = fx->state().sheet;
    QCOMPARE(fx->state().GameCount, 0);
    QCOMPARE(t.rowCount(), 1);
    QCOMPARE(t.colCount(), 1);
    // A heading row exists only with a sheet, so the fixed row goes away and the header of the
    // view is hidden below.
    QCOMPARE(t.fixedRows(), 0);
    QCOMPARE(t.cell(0, 0), std::string());
    QCOMPARE(fx->main().windowTitle(), u8q(" ストライクパッド - noname"));
    QCOMPARE(fx->state().Modified, false);
    QVERIFY(!fx->grid().horizontalHeader()->isVisible());
    for (const char* name : kFileResultsPrint)
        QVERIFY2(!fx->action(QString::fromLatin1(name))->isEnabled(), name);
    // No sheet: typing has no effect.
    fx->typeText(QStringLiteral("7"));
    QCOMPARE(fx->cell(0, 0), QString());
}

// The close box is neither OK nor Cancel: the old sheet stays, here 3 + 4 = 7 columns and two
// rows.
void MainWindowTest::newClosedByCloseBoxKeepsGameCount()
{
    QVERIFY(fx->newSheet(3));
    fx->modals().closeNextModal();
    QVERIFY(fx->triggerAction(QStringLiteral("mnuShinki")));
    QVERIFY(fx->modals().allAnswered());
    QCOMPARE(fx->state().GameCount, 3);
    QCOMPARE(fx->state().sheet.colCount(), 7);
    QCOMPARE(fx->state().sheet.rowCount(), 2);
}

void MainWindowTest::gameCountDialogPreselects_data()
{
    QTest::addColumn<int>("gameCount");
    // Index of the radio button that must be checked on opening; the items 0 to 3 stand for 2, 3,
    // 4 and 6 games.
    QTest::addColumn<int>("item");
    QTest::newRow("4 games") << 4 << 2;
    QTest::newRow("6 games") << 6 << 3;
    QTest::newRow("3 games") << 3 << 1;
    QTest::newRow("2 games") << 2 << 0;
    // Nine columns less the four leading ones give 5 games, for which there is no item, so the
    // first is checked.
    QTest::newRow("read with nine columns") << 5 << 0;
    QTest::newRow("no sheet") << 0 << 0;
}

void MainWindowTest::gameCountDialogPreselects()
{
    QFETCH(int, gameCount);
    QFETCH(int, item);
    // Set directly, because the dialog takes its choice from the count and New itself cannot
    // produce a count of 5.
    fx->state().GameCount = gameCount;
    int selected = -1;
    fx->modals().answerNextModalWith([&](QWidget* w) {
        auto* d = qobject_cast<sp::TfrmSettei*>(w);
        // -1 would mean that the answer never ran and -2 that another dialog came up; neither can
        // match an expected item.
        selected = d ? d->selectedItem() : -2;
        w->close();
    });
    QVERIFY(fx->triggerAction(QStringLiteral("mnuShinki")));
    QVERIFY(fx->modals().allAnswered());
    QCOMPARE(selected, item);
}

void MainWindowTest::gameCountDialogTabFocusesTheCheckedItem_data()
{
    QTest::addColumn<int>("gameCount");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<int>("item");
    // Each count is tried in both directions, since Tab and Shift+Tab enter the radio group from
    // opposite ends and must land on the same item.
    for (const bool back : {false, true}) {
        const char* way = back ? "Shift+Tab from OK" : "Tab past Cancel";
        QTest::addRow("%s, 4 games", way) << 4 << back << 2;
        QTest::addRow("%s, 6 games", way) << 6 << back << 3;
        QTest::addRow("%s, 3 games", way) << 3 << back << 1;
        QTest::addRow("%s, 2 games", way) << 2 << back << 0;
    }
}

// The radio group is one Tab stop, and that stop is the checked item. The keys enter the group,
// move the choice by one, leave the group, come back and confirm; what was seen on the way is kept
// in locals and compared after the dialog has closed.
void MainWindowTest::gameCountDialogTabFocusesTheCheckedItem()
{
    QFETCH(int, gameCount);
    QFETCH(bool, backwards);
    QFETCH(int, item);
    QVERIFY(fx->newSheet(gameCount));
    QWidget* focused = nullptr;
    QWidget* back = nullptr;
    int afterSpace = -1;
    int afterArrow = -1;
    fx->modals().answerNextModalWith([&](QWidget* w) {
        auto* d = qobject_cast<sp::TfrmSettei*>(w);
        if (!d) {
            w->close();
            return;
        }
        d->activateWindow();
        // Key and focus behaviour depends on the window being active, so the keys wait for that.
        QVERIFY(QTest::qWaitForWindowActive(d));
        QCOMPARE(d->focusWidget(), d->btnOK);
        // The Tab order is OK, Cancel, group: backwards from OK the group is one step away,
        // forwards two.
        if (backwards) {
            QTest::keyClick(d->focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        } else {
            QTest::keyClick(d->focusWidget(), Qt::Key_Tab);
            QTest::keyClick(d->focusWidget(), Qt::Key_Tab);
        }
        focused = d->focusWidget();
        // Space would change the choice if the focus had landed on an unchecked item, so an
        // unchanged index confirms that the focus is on the checked one.
        QTest::keyClick(focused, Qt::Key_Space); // picks the focused item: the checked one
        afterSpace = d->selectedItem();
        // An arrow key checks the neighbour, which is then the group's Tab stop.
        QTest::keyClick(focused, item == 0 ? Qt::Key_Down : Qt::Key_Up);
        afterArrow = d->selectedItem();
        // One step out of the group and one back; the focus must return to the newly checked item
        // and not to the one entered first.
        QTest::keyClick(d->focusWidget(), Qt::Key_Tab);
        QTest::keyClick(d->focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        back = d->focusWidget();
        QTest::keyClick(d->focusWidget(), Qt::Key_Return); // OK
        if (d->isVisible())
            d->close();
    });
    QVERIFY(fx->triggerAction(QStringLiteral("mnuShinki")));
    QVERIFY(fx->modals().allAnswered());
    // Both stay null if the answer gave up early, and they are dereferenced below.
    QVERIFY(focused && back);
    QCOMPARE(focused->objectName(), QStringLiteral("grpGameSuu_%1").arg(item));
    QCOMPARE(afterSpace, item);
    const int neighbour = item == 0 ? 1 : item - 1;
    QCOMPARE(afterArrow, neighbour);
    QCOMPARE(back->objectName(), QStringLiteral("grpGameSuu_%1").arg(neighbour));
    // Enter accepted the neighbour, so the new sheet has its count: starting from 4 games, item 2
    // moves to item 1 and gives 3.
    QCOMPARE(fx->state().GameCount, (std::array{2, 3, 4, 6})[static_cast<std::size_t>(neighbour)]);
}

void MainWindowTest::newOnModifiedSheet_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("OK") << QStringLiteral("OK");
    QTest::newRow("Cancel") << u8q("ｷｬﾝｾﾙ");
}

// The warning comes before the game count dialog. OK therefore needs a second answer, while Cancel
// must stop the command before anything is touched: contents, file name, title and modified flag.
void MainWindowTest::newOnModifiedSheet()
{
    QFETCH(QString, answer);
    QVERIFY(fx->newSheet(4));
    fx->enterCell(2, 1, u8q("山田"));
    QVERIFY(fx->state().Modified);
    // The name is set without any file being written; the test needs only a name and title that
    // New could lose.
    fx->state().CurrentFileName = "/tmp/a.csv";
    fx->main().setCaptionForFile(fx->state().CurrentFileName);
    // Drops what was recorded so far, including the dialog of the first New, so that front() below
    // is the warning.
    fx->modals().clear();
    fx->modals().answerNextModal(answer);
    const bool ok = answer == QStringLiteral("OK");
    if (ok)
        fx->modals().answerNextModal(QStringLiteral("OK")); // the game count dialog
    QVERIFY(fx->triggerAction(QStringLiteral("mnuShinki")));
    QVERIFY(fx->modals().allAnswered());
    QCOMPARE(fx->modals().seen().front().text, u8q("現在の編集内容は破棄されます。"));
    QCOMPARE(fx->modals().seen().front().title, u8q("警告"));
    if (ok) {
        QCOMPARE(fx->cell(2, 1), QString());
        QCOMPARE(fx->state().Modified, false);
        QCOMPARE(fx->main().windowTitle(), u8q(" ストライクパッド - noname"));
        QVERIFY(!fx->action(QStringLiteral("mnuWrite"))->isEnabled());
    } else {
        QCOMPARE(fx->cell(2, 1), u8q("山田"));
        QCOMPARE(fx->state().Modified, true);
        QCOMPARE(fx->state().GameCount, 4);
        QCOMPARE(fx->state().CurrentFileName, std::string("/tmp/a.csv"));
        QCOMPARE(fx->main().windowTitle(), u8q(" ストライクパッド - a.csv"));
        QVERIFY(fx->action(QStringLiteral("mnuWrite"))->isEnabled());
    }
}

void MainWindowTest::exitAndCloseBox_data()
{
    QTest::addColumn<bool>("byMenu");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QString>("answer"); // empty: no question expected
    QTest::addColumn<bool>("ends");
    QTest::newRow("exit, saved") << true << false << QString() << true;
    QTest::newRow("exit, unsaved, OK") << true << true << QStringLiteral("OK") << true;
    QTest::newRow("exit, unsaved, Cancel") << true << true << u8q("ｷｬﾝｾﾙ") << false;
    QTest::newRow("close box, saved") << false << false << QString() << true;
    QTest::newRow("close box, unsaved, OK") << false << true << QStringLiteral("OK") << true;
    QTest::newRow("close box, unsaved, Cancel") << false << true << u8q("ｷｬﾝｾﾙ") << false;
}

// Both ways out must follow the same rule: an unmodified sheet closes without a question, a
// modified one asks once, and Cancel keeps the window open with its contents.
void MainWindowTest::exitAndCloseBox()
{
    QFETCH(bool, byMenu);
    QFETCH(bool, modified);
    QFETCH(QString, answer);
    QFETCH(bool, ends);
    QVERIFY(fx->newSheet(3));
    if (modified)
        fx->enterCell(2, 1, u8q("佐藤"));
    fx->modals().clear();
    // No answer is queued for a saved sheet, so a question that appears there is reported as
    // unexpected.
    if (!answer.isEmpty())
        fx->modals().answerNextModal(answer);
    if (byMenu)
        QVERIFY(fx->triggerAction(QStringLiteral("mnuEnd")));
    else
        fx->main().close();
    QVERIFY(fx->modals().allAnswered());
    QVERIFY(fx->modals().unexpected().isEmpty());
    if (answer.isEmpty()) {
        QVERIFY(fx->modals().seen().empty());
    } else {
        QCOMPARE(fx->modals().seen().size(), std::size_t(1));
        QCOMPARE(fx->modals().seen().front().text, u8q("保存されていませんが終了してよいですか？"));
        QCOMPARE(fx->modals().seen().front().title, u8q("警告"));
    }
    QCOMPARE(!fx->main().isVisible(), ends);
    // Leaving with OK abandons the changes without saving them, so the flag stays as it was.
    QCOMPARE(fx->state().Modified, modified);
    if (!ends)
        QCOMPARE(fx->cell(2, 1), u8q("佐藤"));
}

// The grid follows the window with fixed margins: 8 pixels left and right, hence width less 16,
// none at the top, and 8 at the bottom.
void MainWindowTest::resizeRule()
{
    fx->main().resize(640, 480);
    // Lets the pending resize and layout events run; the geometry read before that could be the
    // old one.
    QTest::qWait(0);
    const QWidget* client = fx->main().centralWidget();
    const QRect g = fx->grid().geometry();
    QCOMPARE(g.left(), 8);
    QCOMPARE(g.top(), 0);
    QCOMPARE(g.width(), client->width() - 16);
    QCOMPARE(g.height(), client->height() - 8);
    QCOMPARE(fx->main().statusBar()->height(), 23);
    // The gap of 8 pixels above the status bar.
    QCOMPARE(client->geometry().bottom() + 1, fx->main().statusBar()->geometry().top());
}

// An exception thrown in a command must not reach the Qt event loop. runCommand catches it and
// shows its text in a box, after which the program can go on working.
void MainWindowTest::dispatchShowsTheErrorBox()
{
    fx->modals().answerNextModal(QStringLiteral("OK"));
    bool after = false;
    fx->main().runCommand([&] {
        throw sp::Failure(sjis("ファイルを開けません"));
        // Must stay unreached: the throw leaves the rest of the command undone.
        after = true;
    });
    QVERIFY(fx->modals().allAnswered());
    QVERIFY(!after);
    QCOMPARE(fx->modals().seen().front().title, u8q("ストライクパッド"));
    // The box adds the full stop; the text of the Failure has none.
    QCOMPARE(fx->modals().seen().front().text, u8q("ファイルを開けません."));
    // Running out of memory ends the command, not the program.
    fx->modals().clear();
    fx->modals().answerNextModal(QStringLiteral("OK"));
    fx->main().runCommand([] { throw std::bad_alloc(); });
    QVERIFY(fx->modals().allAnswered());
    QCOMPARE(fx->modals().seen().front().text, u8q("メモリが足りないため実行できません."));
    // A grid refusal through a real command: three fixed columns on a sheet of one column.
    QVERIFY(fx->newSheet(2));
    // Leaves exactly three columns. The refusal demands fewer fixed columns than columns, and 3 is
    // not less than 3.
    fx->state().sheet.setColCount(3);
    fx->modals().clear();
    fx->modals().answerNextModal(QStringLiteral("OK"));
    QVERIFY(fx->triggerAction(QStringLiteral("mnuFixedCols")));
    QVERIFY(fx->modals().allAnswered());
    QCOMPARE(fx->modals().seen().front().text, u8q("固定列の数は列数より小さくなければなりません."));
    // A refused change leaves the table as it was, and the tick must not claim otherwise.
    QCOMPARE(fx->state().sheet.fixedCols(), 0);
    QVERIFY(!fx->action(QStringLiteral("mnuFixedCols"))->isChecked()); // menu and view agree
    // The program goes on.
    QVERIFY(fx->main().isVisible());
    QVERIFY(fx->newSheet(3));
}

void MainWindowTest::helpOpensTheManualWindow()
{
    UrlCatcher catcher;
    // Redirects file URLs to the catcher, so an attempt to open the manual outside the program is
    // recorded and starts nothing.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    QVERIFY(fx->triggerAction(QStringLiteral("mnuHelp")));
    // The handler refers to a local object, so it is removed before the first check that could
    // return from the test.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // The manual opens in the program's own window; nothing is handed to the desktop.
    QVERIFY(catcher.urls.isEmpty());
    QVERIFY(fx->main().frmHelp());
    QVERIFY(fx->main().frmHelp()->isVisible());
    QCOMPARE(fx->main().frmHelp()->windowTitle(), u8q(" 操作説明"));
    // The help window is not modal, so the main window stays usable beside it.
    QVERIFY(fx->modals().seen().empty());
}

void MainWindowTest::versionBox()
{
    QString title;
    QString line;
    // Runs while the command is blocked in the box, the one moment when its title and labels can
    // be read from the open dialog.
    fx->modals().answerNextModalWith([&](QWidget* w) {
        title = w->windowTitle();
        if (auto* ver = qobject_cast<sp::TfrmVer*>(w))
            line = ver->Label1->text() + ver->Label2->text();
        QVERIFY(sp::uitest::clickButton(w, QStringLiteral("OK")));
    });
    QVERIFY(fx->triggerAction(QStringLiteral("mnuVersion")));
    QVERIFY(fx->modals().allAnswered());
    QCOMPARE(title, u8q(" バージョン"));
    QCOMPARE(line, u8q("ストライクパッドＶｅｒ．　５．１"));
    // OK hides the box; the window itself lives on for the next call.
    QVERIFY(!fx->main().frmVer()->isVisible());
}

// That an answer is used up at all shows the dialog was modal. Both are rejected, so no setting is
// changed.
void MainWindowTest::printerSetupAndSettingsAreModal()
{
    QString printerDialog;
    fx->modals().answerNextModalWith([&](QWidget* w) {
        printerDialog = w->objectName();
        qobject_cast<QDialog*>(w)->reject();
    });
    QVERIFY(fx->triggerAction(QStringLiteral("mnuPrinterSetup")));
    QVERIFY(fx->modals().allAnswered());
    QCOMPARE(printerDialog, QStringLiteral("PrinterSetupDialog1"));

    QString settings;
    fx->modals().answerNextModalWith([&](QWidget* w) {
        settings = w->objectName();
        qobject_cast<QDialog*>(w)->reject();
    });
    QVERIFY(fx->triggerAction(QStringLiteral("mnuSettei")));
    QVERIFY(fx->modals().allAnswered());
    QCOMPARE(settings, QStringLiteral("TfrmSettei2"));
}

// Supplies main() with a QApplication. The moc file is included after it because the Q_OBJECT
// classes are defined in this source file and not in a header.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"

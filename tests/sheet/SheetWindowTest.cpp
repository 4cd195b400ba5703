// Cell entry, drawing, the right click, the context menu commands and the fixed-columns view,
// driven through the real main window on the offscreen platform.

#include "UiFixture.h"
#include "app/Main.h"
#include "platform/Text.h"
#include "results/Dantai.h"
#include "results/Kojin.h"
#include "sheet/Cp932.h"
#include "sheet/FrozenColumnsView.h"
#include "sheet/StringGrid.h"
#include "sheet/TextTableModel.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

using sp::u8q;
using sp::uitest::MainWindowFixture;

namespace {
// The helpers below and this constant hold the button captions that tests pass to
// answerNextModal() or clickButton() to name the button to press.
const QString kOK = QStringLiteral("OK");
// Written in half-width kana, so the spelling differs from the full-width form of the same word
// and has to stay as it is.
QString cancel()
{
    return u8q("ｷｬﾝｾﾙ");
}
QString yes()
{
    return u8q("はい(&Y)");
}
QString no()
{
    return u8q("いいえ(&N)");
}
} // namespace

// Drives one main window per test through keys, mouse, input method events and menu actions, then
// compares the sheet, the view and the message boxes seen. Points and cell arguments are (column,
// row). With three games the columns are 0 to 6: the name is 2, the handicap 3, the games 4 to 6.
// Row 0 holds the headings, so competitors start at row 1. A slot whose name ends in _data fills
// the table for the slot of the same name without the ending.
class SheetWindowTest : public QObject {
    Q_OBJECT
  private slots:
    // QtTest calls this before each test function, and before each row of a data-driven one, so
    // rows can't pass cell contents, options or menu states on to each other.
    void init()
    {
        fx = std::make_unique<MainWindowFixture>();
        QVERIFY(fx->newSheet(3));
        // The count includes the heading row: 4 rows are the headings and competitors 1 to 3,
        // which makes (6, 3) the last cell of the sheet.
        fx->state().sheet.setRowCount(4); // three competitors
        // The row count was set directly on the sheet, so the window is told separately to bring
        // its competitor count up to date.
        fx->main().updateCompetitorCount();
        fx->main().resize(800, 400); // every column in view
        // Lets the pending resize and layout events run, because the tests work out mouse
        // positions from the laid-out cells.
        QTest::qWait(0);
        // Boxes recorded while the sheet was made would otherwise come first in seen(), where the
        // tests look for their own box.
        fx->modals().clear();
    }
    // Runs after each test or data row, also after a failed one, and destroys the window before
    // the next init() builds another.
    void cleanup() { fx.reset(); }

    void modelFollowsTheSheet();
    void enterChecks_data();
    void enterChecks();
    void handicapQuestion_data();
    void handicapQuestion();
    void enterOnUnchangedCell();
    void typingChangesTheSheet();
    void enterEnablesRewriteOnlyWithAFileName();
    void cursorAtTheEnds_data();
    void cursorAtTheEnds();
    void compositionEnterIsNotTheCommit();
    void inputMethodOnAClosedCell_data();
    void inputMethodOnAClosedCell();
    void nothingTypedWithoutASheet();
    void typedCharacterOutsideTheCodePage();
    void pasteInTheCellEditor_data();
    void pasteInTheCellEditor();
    void editorKeepsTheBytesItLeft_data();
    void editorKeepsTheBytesItLeft();
    void editorHoldsLongCells_data();
    void editorHoldsLongCells();
    void inputLookAlikesAreStored_data();
    void inputLookAlikesAreStored();
    void scoresAboveTwoHundredAreRed();
    void headingsAreDrawn();
    void columnsResizeFromTheHeadingAndRangesSelect();
    void rightClickMakesTheCellCurrent();
    void contextMenuKeysOpenTheMenuAtTheCurrentCell_data();
    void contextMenuKeysOpenTheMenuAtTheCurrentCell();
    void copyEnablesPaste();
    void pasteRefusals_data();
    void pasteRefusals();
    void pasteAccepted_data();
    void pasteAccepted();
    void clearAll_data();
    void clearAll();
    void addSeveral_data();
    void addSeveral();
    void deleteTheOnlyCompetitor();
    void cursorDirectionMarks();
    void fixedColumnsView();
    void dragRowByFixedCell();

  private:
    sp::TextTable& sheet() { return fx->state().sheet; }
    // Opens the cell editor on (col, row) by F2 or by a double click.
    QLineEdit* openEditor(int col, int row, bool doubleClick)
    {
        // F2 carries no position, so the cursor has to be on the cell beforehand. The returned
        // pointer is null if no editor opened, which is why callers check it before use.
        sheet().setCurrent(col, row);
        if (doubleClick) {
            // The first click of a double click comes as a click of its own.
            const QPoint at = cellRect(col, row).center();
            QTest::mouseClick(fx->grid().viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(fx->grid().viewport(), Qt::LeftButton, {}, at);
        } else {
            QTest::keyClick(&fx->grid(), Qt::Key_F2);
        }
        return fx->grid().cellEditor();
    }
    // The rectangle is in viewport coordinates, so its points belong with events sent to
    // grid().viewport(). It is worked out on each call because scrolling, resizing and the
    // fixed-columns view move the cells.
    QRect cellRect(int col, int row)
    {
        return fx->grid().visualRect(fx->grid().tableModel().indexOfCell(col, row));
    }
    // Owns the window and the state that sheet() refers to. References taken from it are good
    // until cleanup() resets it.
    std::unique_ptr<MainWindowFixture> fx;
};

void SheetWindowTest::modelFollowsTheSheet()
{
    sp::TextTableModel& model = fx->grid().tableModel();
    // The tester stays attached to the end of the function and checks the model's signals during
    // each command below, so a row inserted or removed without proper notice fails the test at
    // that step.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    fx->enterCell(2, 1, u8q("山田"));
    QCOMPARE(model.data(model.indexOfCell(2, 1)).toString(), u8q("山田"));
    fx->setCell(4, 2, QStringLiteral("  7")); // shown as stored, the padding is drawing only
    // index() takes the row first and counts without the heading row, whereas indexOfCell() takes
    // sheet coordinates: sheet cell (4, 2) is index(1, 4).
    QCOMPARE(model.data(model.index(1, 4)).toString(), QStringLiteral("  7"));
    QVERIFY(fx->triggerAction(QStringLiteral("mnuInsRow")));
    // Row 0 of the sheet is served as header data and not as a model row, hence the difference of
    // one.
    QCOMPARE(model.rowCount(), sheet().rowCount() - 1);
    QVERIFY(fx->triggerAction(QStringLiteral("mnuDelRow")));
    QVERIFY(fx->triggerAction(QStringLiteral("mnuFixedCols")));
    // Columns 0 to 2 are fixed in this view, so column 2 is the last fixed one and column 3,
    // checked next, the first that can be edited.
    QCOMPARE(model.flags(model.index(0, 2)), Qt::ItemIsEnabled); // fixed: never current, not editable
    QVERIFY(model.flags(model.index(0, 3)) & Qt::ItemIsEditable);
    QVERIFY(fx->triggerAction(QStringLiteral("mnuFixedCols")));
    // A write to row 0 has to come out through headerData(), since no model index leads to a
    // heading.
    sheet().setCell(2, 0, "X");
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("X"));
    QVERIFY(fx->triggerAction(QStringLiteral("mnuClearAll"), kOK));
    // Answers are used in the order in which the boxes open, and both have to be queued before the
    // command runs, because the boxes open inside it.
    fx->modals().answerNextModal(kOK);      // discard the edited sheet
    fx->modals().answerNextModal(cancel()); // no game count
    QVERIFY(fx->triggerAction(QStringLiteral("mnuShinki")));
    QVERIFY(fx->modals().allAnswered());
    // Cancelling the game count leaves the window without a sheet. The model then has a single
    // cell and the heading row is hidden.
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.columnCount(), 1);
    QVERIFY(!fx->grid().horizontalHeader()->isVisible());
}

// The column decides which check applies. A row with a box title expects a refusal, and there the
// empty "kept" means that the refused text is removed from the cell.
void SheetWindowTest::enterChecks_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("boxTitle"); // empty: no box
    QTest::addColumn<QString>("boxText");
    // 300 and 301 sit on either side of the limit for a game score: 300 is still stored, 301
    // brings up the error box.
    QTest::newRow("300 accepted") << 4 << QStringLiteral("300") << QStringLiteral("300") << QString()
                                  << QString();
    QTest::newRow("301 refused") << 4 << QStringLiteral("301") << QString() << u8q("ｴﾗｰ")
                                 << u8q("異常値を入力しようとしています。");
    // Full-width digits don't count as an integer here, and the message quotes them as typed,
    // without converting them.
    QTest::newRow("full-width digits")
        << 5 << u8q("１２０") << QString() << u8q("情報") << u8q("'１２０' は整数ではありません");
    QTest::newRow("decimal point") << 6 << QStringLiteral("1.5") << QString() << u8q("情報")
                                   << u8q("'1.5' は整数ではありません");
    QTest::newRow("letters in handicap")
        << 3 << QStringLiteral("ab") << QString() << u8q("情報") << u8q("'ab' は整数ではありません");
    // A number with a leading $ passes the integer check and is stored as typed; $1F is not
    // rewritten as 31.
    QTest::newRow("hexadecimal") << 4 << QStringLiteral("$1F") << QStringLiteral("$1F") << QString()
                                 << QString();
    // The limit works upwards only as far as this row shows: -5 in a game column passes without a
    // box.
    QTest::newRow("negative") << 4 << QStringLiteral("-5") << QStringLiteral("-5") << QString() << QString();
    // The limit of 300 doesn't apply to the handicap column. 450 is also a multiple of the three
    // games (3 x 150), so the question tested in handicapQuestion() stays away.
    QTest::newRow("handicap 450") << 3 << QStringLiteral("450") << QStringLiteral("450") << QString()
                                  << QString();
    // A full-width and a normal blank are trimmed away to nothing. That is an accepted entry, not
    // a refusal, so the cursor moves on.
    QTest::newRow("blank-only name") << 2 << u8q("　 ") << QString() << QString() << QString();
    // Trimming covers the full-width blank too; only the trailing one is at stake here.
    QTest::newRow("name trimmed") << 2 << u8q("田中　") << u8q("田中") << QString() << QString();
}

void SheetWindowTest::enterChecks()
{
    QFETCH(int, col);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(QString, boxTitle);
    QFETCH(QString, boxText);
    fx->modals().clear();
    // Queued before Enter because the box opens while Enter is handled. A row without a title
    // queues nothing, so a box that appears there counts as unexpected.
    if (!boxTitle.isEmpty())
        fx->modals().answerNextModal(kOK);
    fx->enterCell(col, 2, typed);
    QVERIFY(fx->modals().allAnswered());
    QVERIFY(fx->modals().unexpected().isEmpty());
    QCOMPARE(fx->cell(col, 2), kept);
    QCOMPARE(fx->state().Modified, true); // refused entries too
    const bool refused = !boxTitle.isEmpty();
    if (refused) {
        QCOMPARE(fx->modals().seen().front().title, boxTitle);
        QCOMPARE(fx->modals().seen().front().text, boxText);
    }
    // A refusal holds the cursor on the cell so that it can be typed again. The "col + 1" suits
    // accepted entries up to column 5; from column 6 the cursor wraps to another row, and the one
    // entry in column 6 here is refused.
    QCOMPARE(sheet().currentCol(), refused ? col : col + 1);
    QCOMPARE(sheet().currentRow(), 2);
    // Enter turns the menu command on even when the entry itself was refused.
    QVERIFY(fx->action(QStringLiteral("mnuWrite"))->isEnabled());
}

// The sheet has three games: 10 leaves a remainder of 1 and raises the question, while 9 and -6
// divide evenly. With perGame set to 1 there is nothing to divide, so 10 passes without being
// asked about.
void SheetWindowTest::handicapQuestion_data()
{
    QTest::addColumn<int>("perGame");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("answer"); // empty: no question
    QTest::addColumn<QString>("kept");
    QTest::newRow("10, Yes") << 0 << QStringLiteral("10") << yes() << QStringLiteral("10");
    // Answering No empties the cell and keeps the cursor there, like a refused entry.
    QTest::newRow("10, No") << 0 << QStringLiteral("10") << no() << QString();
    QTest::newRow("9") << 0 << QStringLiteral("9") << QString() << QStringLiteral("9");
    QTest::newRow("-6") << 0 << QStringLiteral("-6") << QString() << QStringLiteral("-6");
    QTest::newRow("per game") << 1 << QStringLiteral("10") << QString() << QStringLiteral("10");
}

void SheetWindowTest::handicapQuestion()
{
    QFETCH(int, perGame);
    QFETCH(QString, typed);
    QFETCH(QString, answer);
    QFETCH(QString, kept);
    // Has to be set before the entry, since the question is decided while Enter is handled.
    fx->state().options.handicap = perGame;
    fx->modals().clear();
    if (!answer.isEmpty())
        fx->modals().answerNextModal(answer);
    fx->enterCell(3, 1, typed);
    QVERIFY(fx->modals().allAnswered());
    QVERIFY(fx->modals().unexpected().isEmpty());
    if (!answer.isEmpty()) {
        QCOMPARE(fx->modals().seen().front().title, u8q("警告"));
        QCOMPARE(fx->modals().seen().front().text, u8q("ゲーム数で割り切れませんがよろしいですか？"));
    }
    QCOMPARE(fx->cell(3, 1), kept);
    // In this table an empty "kept" occurs just for the answer No, so it also tells whether the
    // cursor stays on 3 or goes on to 4.
    QCOMPARE(sheet().currentCol(), kept.isEmpty() ? 3 : 4);
}

// Enter without typing counts as an edit all the same: it sets Modified, hides the results window,
// enables the menus and moves the cursor.
void SheetWindowTest::enterOnUnchangedCell()
{
    // Shown first so that the later check can tell that Enter hid it.
    fx->main().frmKojin()->show();
    sheet().setCurrent(4, 3);
    fx->pressEnter();
    QVERIFY(fx->state().Modified);
    QVERIFY(!fx->main().frmKojin()->isVisible());
    QCOMPARE(sheet().currentCol(), 5);
    // QVERIFY2 prints the action's name, since the line number alone wouldn't tell which of the
    // six failed.
    for (const char* name :
         {"mnuWrite", "mnuHyouji", "mnuSeiseki", "mnuProof", "mnuKojinPrint", "mnuDantaiPrint"})
        QVERIFY2(fx->action(QString::fromLatin1(name))->isEnabled(), name);
    QVERIFY(!fx->action(QStringLiteral("mnuRewrite"))->isEnabled()); // no file name after New
}

// Separates what each keystroke does from what waits for Enter. Typing writes the cell, hides both
// results windows and sets Modified; the number check and the menus come with Enter.
void SheetWindowTest::typingChangesTheSheet()
{
    fx->main().frmKojin()->show();
    fx->main().frmDantai()->show();
    // Cleared so that the value checked below can come from the typing alone.
    fx->state().Modified = false;
    sheet().setCurrent(4, 2);
    fx->typeText(QStringLiteral("18"));
    QCOMPARE(fx->cell(4, 2), QStringLiteral("18")); // written at once, not yet checked
    QVERIFY(!fx->main().frmKojin()->isVisible());
    QVERIFY(!fx->main().frmDantai()->isVisible());
    QCOMPARE(fx->state().Modified, true);           // Exit, New and Read ask before discarding it
    QTest::keyClick(fx->keyTarget(), Qt::Key_Down); // left without Enter: kept as typed
    QCOMPARE(fx->cell(4, 2), QStringLiteral("18"));
    QVERIFY(!fx->action(QStringLiteral("mnuRewrite"))->isEnabled()); // menus still wait for Enter
}

void SheetWindowTest::enterEnablesRewriteOnlyWithAFileName()
{
    // Just the name in the state is set. The test neither writes nor reads the file, as the
    // enabling of the command depends on the name being there.
    fx->state().CurrentFileName = "/tmp/x.csv";
    fx->main().setMenusAfterSave();
    fx->pressEnter();
    QVERIFY(fx->action(QStringLiteral("mnuRewrite"))->isEnabled());
}

// Both points are (column, row). The last cell is (6, 3) and the heading row is skipped, so a wrap
// lands on row 1 and not on row 0.
void SheetWindowTest::cursorAtTheEnds_data()
{
    QTest::addColumn<int>("houkou");
    QTest::addColumn<bool>("fixedView");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::newRow("left to right, end of sheet") << 0 << false << QPoint(6, 3) << QPoint(0, 1);
    QTest::newRow("left to right, end of row") << 0 << false << QPoint(6, 1) << QPoint(0, 2);
    // In the fixed view a wrap returns to column 3, the first column outside the fixed ones,
    // instead of column 0.
    QTest::newRow("fixed view, end of sheet") << 0 << true << QPoint(6, 3) << QPoint(3, 1);
    QTest::newRow("fixed view, end of row") << 0 << true << QPoint(6, 2) << QPoint(3, 3);
    // Going down from the last row continues at the top of the next column: (4, 3) leads to (5,
    // 1). From the last column it starts over at the first cell.
    QTest::newRow("top to bottom, last row") << 1 << false << QPoint(4, 3) << QPoint(5, 1);
    QTest::newRow("top to bottom, end of sheet") << 1 << false << QPoint(6, 3) << QPoint(0, 1);
    QTest::newRow("top to bottom, fixed view") << 1 << true << QPoint(6, 3) << QPoint(3, 1);
}

void SheetWindowTest::cursorAtTheEnds()
{
    QFETCH(int, houkou);
    QFETCH(bool, fixedView);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QVERIFY(fx->triggerAction(QString::fromLatin1(houkou == 0 ? "mnuLeftToRight" : "mnuUpToDown")));
    fx->pressEnter(); // enables the view menu
    if (fixedView)
        QVERIFY(fx->triggerAction(QStringLiteral("mnuFixedCols")));
    // Set after the view is switched, because the Enter above and the switch to fixed columns both
    // move the cursor.
    sheet().setCurrent(from.x(), from.y());
    fx->pressEnter();
    QCOMPARE(QPoint(sheet().currentCol(), sheet().currentRow()), to);
    // The sheet keeps its own cursor and the grid has a current index. Both have to name the same
    // cell, or the next key would go to a cell other than the one shown as current.
    QCOMPARE(fx->grid().currentIndex(), fx->grid().tableModel().indexOfCell(to.x(), to.y()));
}

void SheetWindowTest::compositionEnterIsNotTheCommit()
{
    sheet().setCurrent(2, 1);
    fx->typeText(QStringLiteral("a")); // opens the editor
    QLineEdit* editor = fx->grid().cellEditor();
    QVERIFY(editor);
    // Removes the "a" that served to open the editor, so that the cell ends as 山田 and not as a山田.
    editor->clear();
    fx->state().Modified = false; // what typing set; only the commit Enter may set it again now
    // Composition text is shown in the editor but isn't part of its text yet, so the cell can't be
    // finished at this point.
    QInputMethodEvent preedit(u8q("やまだ"), {});
    QApplication::sendEvent(editor, &preedit);
    // While a composition is open, Return belongs to the input method. If it were taken as the end
    // of the entry, the cursor would leave the cell with the name unfinished.
    QTest::keyClick(editor, Qt::Key_Return); // confirms the composition
    QCOMPARE(sheet().currentCol(), 2);
    QCOMPARE(fx->state().Modified, false);
    QVERIFY(fx->grid().cellEditor());
    QInputMethodEvent commit;
    commit.setCommitString(u8q("山田"));
    // Committed text reaches the cell at once, as typed keys do, and before the Enter that ends
    // the entry.
    QApplication::sendEvent(editor, &commit);
    QCOMPARE(fx->cell(2, 1), u8q("山田"));
    QTest::keyClick(editor, Qt::Key_Return); // the commit Enter
    QCOMPARE(sheet().currentCol(), 3);
    QCOMPARE(fx->state().Modified, true);
    QCOMPARE(fx->cell(2, 1), u8q("山田"));
}

void SheetWindowTest::inputMethodOnAClosedCell_data()
{
    // Steps: "P:text" a composition (preedit) and "C:text" a commit, both sent where the input
    // method sends them (the focus object); "G:text" a commit that reaches the grid itself;
    // "click:col,row"; "move:col,row" a command moving the cell cursor; "type:text" keys.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("name");   // what cell (2, 2) holds at the end
    QTest::addColumn<QPoint>("current"); // the cell cursor at the end
    QTest::addColumn<QString>("there");  // what the current cell holds at the end
    // Each preedit replaces the one before it, so the three compositions leave no trace and the
    // cell holds just the committed 山田.
    QTest::newRow("composition begun on the grid")
        << QStringList{u8q("P:や"), u8q("P:やまだ"), u8q("P:山田"), u8q("C:山田")} << u8q("山田")
        << QPoint(2, 2) << u8q("山田");
    // The first composition opens the editor and gives it the focus. A commit that still arrives
    // at the grid has to be added to the editor's text, giving 山 + 田.
    QTest::newRow("commit reaching the grid after the editor took the focus")
        << QStringList{u8q("P:やま"), u8q("C:山"), u8q("G:田")} << u8q("山田") << QPoint(2, 2) << u8q("山田");
    // Some input comes as a bare commit. The first one has to open the editor, the second has to
    // go on in it and not start the cell afresh.
    QTest::newRow("commits without composition")
        << QStringList{u8q("C:ａ"), u8q("C:ｂ")} << u8q("ａｂ") << QPoint(2, 2) << u8q("ａｂ");
    // Leaving the cell in mid-composition keeps the uncommitted text in the cell being left. The x
    // then begins an entry in the clicked cell (2, 3).
    QTest::newRow("click while composing on the grid")
        << QStringList{u8q("P:やまだ"), u8q("click:2,3"), u8q("type:x")} << u8q("やまだ") << QPoint(2, 3)
        << u8q("x");
    // The same ending without a mouse event: the cursor is moved through the sheet, so the editor
    // has to notice the move itself.
    QTest::newRow("command moving the cursor while composing")
        << QStringList{u8q("P:やまだ"), u8q("move:2,3"), u8q("type:x")} << u8q("やまだ") << QPoint(2, 3)
        << u8q("x");
    // Here the editor is already open with an "a" in it, and the unfinished composition is kept
    // behind that letter.
    QTest::newRow("click while composing in the editor")
        << QStringList{u8q("type:a"), u8q("P:やまだ"), u8q("click:2,3"), u8q("type:x")} << u8q("aやまだ")
        << QPoint(2, 3) << u8q("x");
}

void SheetWindowTest::inputMethodOnAClosedCell()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, name);
    QFETCH(QPoint, current);
    QFETCH(QString, there);
    fx->setCell(2, 1, u8q("田中")); // what a keyboard search for the typed text would find
    sheet().setCurrent(2, 2);
    sp::StringGrid& grid = fx->grid();
    grid.activateWindow();
    grid.setFocus();
    // Window activation takes effect with later events, so the test waits for it. Without the
    // focus on the grid, focusObject() below would name the wrong receiver for the first event.
    QTRY_VERIFY(grid.hasFocus());
    QVERIFY(!grid.cellEditor());
    for (const QString& step : steps) {
        // Takes everything after the first colon, so a step's text may itself contain colons.
        const QString text = step.section(QLatin1Char(':'), 1);
        if (step.startsWith(QLatin1String("click:"))) {
            // "click:2,3" becomes the point (2, 3), column first, as elsewhere in this file.
            const QPoint cell(text.section(QLatin1Char(','), 0, 0).toInt(),
                              text.section(QLatin1Char(','), 1).toInt());
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellRect(cell.x(), cell.y()).center());
        } else if (step.startsWith(QLatin1String("move:"))) {
            sheet().setCurrent(text.section(QLatin1Char(','), 0, 0).toInt(),
                               text.section(QLatin1Char(','), 1).toInt());
        } else if (step.startsWith(QLatin1String("type:"))) {
            fx->typeText(text);
        } else {
            // A P step carries preedit text and no commit. C and G steps have an empty preedit,
            // which ends the composition, together with the text to commit.
            QInputMethodEvent event(step.startsWith(QLatin1Char('P')) ? text : QString(), {});
            if (!step.startsWith(QLatin1Char('P')))
                event.setCommitString(text);
            // Looked up anew for each step, because the first text event moves the focus from the
            // grid to the editor.
            QObject* target = step.startsWith(QLatin1Char('G')) ? &grid : QGuiApplication::focusObject();
            QVERIFY(target);
            QApplication::sendEvent(target, &event);
        }
    }
    QCOMPARE(fx->cell(2, 2), name);
    QCOMPARE(QPoint(sheet().currentCol(), sheet().currentRow()), current);
    QCOMPARE(fx->cell(current.x(), current.y()), there);
    // Shows that the text was entered and not used by the view's keyboard search, which could
    // otherwise have moved to this cell.
    QCOMPARE(fx->cell(2, 1), u8q("田中"));
    QVERIFY(grid.cellEditor());
    QCOMPARE(QApplication::focusWidget(), grid.cellEditor()); // typing goes on in the editor
    fx->pressEnter();
    // A single Enter has to be enough. It moves one column to the right, from (2, 3) to (3, 3) for
    // example, and leaves the text as it was.
    QCOMPARE(QPoint(sheet().currentCol(), sheet().currentRow()), current + QPoint(1, 0));
    QCOMPARE(fx->cell(current.x(), current.y()), there);
}

void SheetWindowTest::nothingTypedWithoutASheet()
{
    // Declines the game count, which leaves no sheet. No question about discarding edits comes
    // first, as nothing has been entered yet.
    fx->modals().answerNextModal(cancel());
    QVERIFY(fx->triggerAction(QStringLiteral("mnuShinki")));
    QVERIFY(fx->modals().allAnswered());
    QInputMethodEvent commit;
    commit.setCommitString(u8q("山"));
    // Each way into a cell is tried in turn: an input method commit, keys, Enter and F2. None may
    // open an editor, put text in the cell or set Modified.
    QApplication::sendEvent(&fx->grid(), &commit);
    fx->typeText(QStringLiteral("5"));
    fx->pressEnter();
    QTest::keyClick(&fx->grid(), Qt::Key_F2);
    QVERIFY(!fx->grid().cellEditor());
    QCOMPARE(fx->cell(0, 0), QString());
    QCOMPARE(fx->state().Modified, false);
}

void SheetWindowTest::typedCharacterOutsideTheCodePage()
{
    sheet().setCurrent(2, 1);
    fx->typeText(QStringLiteral("Ki"));
    fx->modals().answerNextModal(kOK);
    fx->typeText(u8q("한"));
    QVERIFY(fx->modals().allAnswered());
    QCOMPARE(fx->modals().seen().front().text, u8q("'한' はシフトJISにない文字のため入力できません"));
    // The refused character is dropped and what was typed before it stays.
    QCOMPARE(fx->cell(2, 1), QStringLiteral("Ki"));
    // A look-alike is held, the next refused character is named as typed.
    fx->modals().clear();
    fx->modals().answerNextModal(kOK);
    // The first character has a counterpart in the code page and would pass, the second has none.
    // The paste is refused as a whole, so neither character is added.
    QGuiApplication::clipboard()->setText(u8q("\u00AC\u00DF"));
    QTest::keyClick(fx->keyTarget(), Qt::Key_V, Qt::ControlModifier);
    QVERIFY(fx->modals().allAnswered());
    QCOMPARE(fx->modals().seen().front().text, u8q("'\u00DF' はシフトJISにない文字のため入力できません"));
    fx->typeText(u8q("\u00AC"));
    // The typed U+00AC is stored as the bytes 81 CA. It appears once, which also proves that the
    // refused paste above left nothing behind.
    QCOMPARE(QByteArray::fromStdString(std::string(sheet().cell(2, 1))), QByteArray("Ki\x81\xCA"));
    // The editor shows what the cell holds, the cursor stays after the folded character.
    QTest::keyClick(fx->keyTarget(), Qt::Key_Home);
    fx->typeText(u8q("\u2212"));
    // The editor is brought into line with the stored bytes: U+2212 shows as U+FF0D and U+00AC as
    // U+FFE2, the characters those bytes decode to.
    QCOMPARE(fx->grid().cellEditor()->text(), u8q("\uFF0DKi\uFFE2"));
    // Replacing the editor's text could send its cursor to the end. It has to stay at 1, right
    // behind the new character, so that the 5 typed next goes there.
    QCOMPARE(fx->grid().cellEditor()->cursorPosition(), 1);
    fx->typeText(QStringLiteral("5"));
    // The 5 is written as \x35 because a plain 5 after \x7C would be read as another digit of that
    // escape.
    QCOMPARE(QByteArray::fromStdString(std::string(sheet().cell(2, 1))),
             QByteArray("\x81\x7C\x35Ki\x81\xCA"));
}

// The cell already holds a typed "1", so a paste of 80 that succeeds gives 180 and a refused one
// leaves 1.
void SheetWindowTest::pasteInTheCellEditor_data()
{
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QString>("kept");    // the cell afterwards
    QTest::addColumn<QString>("message"); // empty: no box
    const QString lineBreak = u8q("改行を含む文字列はセルに貼り付けできません。");
    // Spreadsheets end a copied cell with a line break. One break at the end, either CR LF or LF,
    // is dropped before the text goes in.
    QTest::newRow("one spreadsheet cell") << QStringLiteral("80\r\n") << QStringLiteral("180") << QString();
    QTest::newRow("line feed at the end") << QStringLiteral("80\n") << QStringLiteral("180") << QString();
    QTest::newRow("two lines") << QStringLiteral("8\n0") << QStringLiteral("1") << lineBreak;
    // Just one closing break is forgiven. With two, the first is left inside the text and the
    // whole paste is refused.
    QTest::newRow("two breaks at the end") << QStringLiteral("80\n\n") << QStringLiteral("1") << lineBreak;
    QTest::newRow("break first") << QStringLiteral("\n80") << QStringLiteral("1") << lineBreak;
}

void SheetWindowTest::pasteInTheCellEditor()
{
    QFETCH(QString, clip);
    QFETCH(QString, kept);
    QFETCH(QString, message);
    sheet().setCurrent(4, 1);
    fx->typeText(QStringLiteral("1"));
    QGuiApplication::clipboard()->setText(clip);
    if (!message.isEmpty())
        fx->modals().answerNextModal(kOK);
    QTest::keyClick(fx->keyTarget(), Qt::Key_V, Qt::ControlModifier); // the editor's own paste
    QVERIFY(fx->modals().allAnswered());
    QTest::qWait(50); // a refusal box opens after the editor's event
    QVERIFY(fx->modals().unexpected().isEmpty());
    // Comparing the whole list checks the number of boxes as well as the wording, so a message
    // shown twice fails.
    QCOMPARE(fx->modals().texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(fx->cell(4, 1), kept);
    // The cell and the open editor have to agree after a refusal too, or the next key would write
    // the editor's differing text into the cell.
    QCOMPARE(fx->grid().cellEditor()->text(), kept);
    fx->pressEnter();
    QCOMPARE(fx->cell(4, 1), kept);
    QCOMPARE(sheet().currentCol(), 5);
}

// Several CP932 byte pairs decode to the same character, and some bytes decode to none. Encoding
// the editor's text anew would therefore change cells that the user merely opened. The rows check
// that bytes survive unless their own characters are edited.
void SheetWindowTest::editorKeepsTheBytesItLeft_data()
{
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<QString>("typed"); // at the end of the text
    QTest::addColumn<QByteArray>("stored");
    const QByteArray nec("\xED\x40\xEE\xEF");   // 纊ⅰ, NEC-selected IBM rows
    const QByteArray row13("\x87\x90\x87\x9C"); // ≒∪, NEC row 13 duplicates
    const QByteArray ibm("\xFA\x4A\xFA\x5B");   // Ⅰ∵, IBM extension duplicates
    const QByteArray kabu("\xFA\x58X");         // ㈱X with the IBM ㈱
    const QByteArray broken("q\x85\x40r\x81");  // undefined pair, lone lead at the end
    QTest::newRow("NEC-selected IBM, F2") << nec << false << QString() << nec;
    QTest::newRow("NEC-selected IBM, double click") << nec << true << QString() << nec;
    QTest::newRow("NEC row 13") << row13 << false << QString() << row13;
    QTest::newRow("IBM") << ibm << true << QString() << ibm;
    // The added Ⅰ gets the usual code 87 54 while the one already there keeps FA 4A, so one cell
    // ends up with two codes for the same character.
    QTest::newRow("IBM, character added") << ibm << false << u8q("Ⅰ") << ibm + "\x87\x54";
    QTest::newRow("kabu X") << kabu << false << QString() << kabu;
    QTest::newRow("kabu X, Y added") << kabu << true << QStringLiteral("Y") << kabu + "Y";
    QTest::newRow("undecodable") << broken << false << QString() << broken;
    // The cell ends in a lone lead byte 81. The added 1 is byte 31, which is no valid second byte,
    // so it stays a character of its own.
    QTest::newRow("undecodable, digit added") << broken << true << QStringLiteral("1") << broken + "1";
}

void SheetWindowTest::editorKeepsTheBytesItLeft()
{
    QFETCH(QByteArray, original);
    QFETCH(bool, doubleClick);
    QFETCH(QString, typed);
    QFETCH(QByteArray, stored);
    // Written as raw bytes. Going through a QString would encode the text anew and lose the very
    // codes under test.
    sheet().setCell(2, 1, original.toStdString());
    QLineEdit* editor = openEditor(2, 1, doubleClick);
    QVERIFY(editor);
    QCOMPARE(editor->text(), sp::toQString(original.toStdString()));
    // Puts the cursor behind the last character and drops a selection, so that the typed text is
    // added and doesn't replace the cell.
    QTest::keyClick(editor, Qt::Key_End);
    fx->typeText(typed);
    fx->pressEnter();
    // Bytes that can't be decoded must not bring up a box when they are merely passed through
    // unchanged.
    QVERIFY(fx->modals().seen().empty());
    QCOMPARE(QByteArray::fromStdString(std::string(sheet().cell(2, 1))), stored);
    QCOMPARE(sheet().currentCol(), 3);
}

// A QLineEdit stops at 32767 characters by default and cuts longer text without notice. The
// lengths here lie above that, both for two-byte and for single-byte text.
void SheetWindowTest::editorHoldsLongCells_data()
{
    QTest::addColumn<bool>("pasteInEditor"); // else the cell comes with the long text
    QTest::addColumn<QString>("text");
    const QString kanji = QString(33000, QChar(0x5C71)); // 山, more characters than 32767
    QTest::newRow("long cell") << false << kanji;
    QTest::newRow("long paste into the editor") << true << kanji;
    QTest::newRow("long single-byte cell") << false << QString(40000, QLatin1Char('7'));
}

void SheetWindowTest::editorHoldsLongCells()
{
    QFETCH(bool, pasteInEditor);
    QFETCH(QString, text);
    // The 33000 kanji take two bytes each, so this is 66000 bytes long; the 40000 digits take one
    // byte each.
    const std::string bytes = sp::toCp932(text).value();
    if (!pasteInEditor)
        sheet().setCell(2, 1, bytes);
    QLineEdit* editor = openEditor(2, 1, false);
    QVERIFY(editor);
    if (pasteInEditor) {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    }
    // Checked before more is typed, so that a text cut short on opening or pasting shows here and
    // isn't confused with a fault in the typing that follows.
    QCOMPARE(editor->text().size(), text.size());
    QTest::keyClick(editor, Qt::Key_End);
    fx->typeText(QStringLiteral("x"));
    fx->pressEnter();
    QVERIFY(fx->modals().seen().empty());
    // Compares the whole content, so a loss anywhere in the long text fails and not just one at
    // the end.
    QCOMPARE(sheet().cell(2, 1), bytes + "x");
}

// These characters resemble ones in the code page but have other Unicode values. They have to be
// stored under the code of their counterpart, for example U+301C as 81 60, and not be refused.
void SheetWindowTest::inputLookAlikesAreStored_data()
{
    QTest::addColumn<int>("path");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("stored");
    struct LookAlike {
        const char* character;
        const char* bytes;
    };
    const LookAlike lookAlikes[] = {
        {"\u301C", "\x81\x60"}, {"\u2212", "\x81\x7C"}, {"\u2016", "\x81\x61"},
        {"\u00A2", "\x81\x91"}, {"\u00A3", "\x81\x92"}, {"\u00AC", "\x81\xCA"},
    };
    // The position in this list is the "path" number that inputLookAlikesAreStored() branches on,
    // so the two have to be changed together.
    const char* const paths[] = {"typed", "input method", "pasted into the editor", "Paste command"};
    // Crosses the 4 ways of entry with the 6 characters, which gives 24 rows, each named after its
    // way and its code point.
    for (int path = 0; path < 4; ++path)
        for (const LookAlike& l : lookAlikes)
            QTest::addRow("%s U+%04X", paths[path], u8q(l.character).at(0).unicode())
                << path << u8q(l.character) << QByteArray(l.bytes);
}

void SheetWindowTest::inputLookAlikesAreStored()
{
    QFETCH(int, path);
    QFETCH(QString, typed);
    QFETCH(QByteArray, stored);
    sheet().setCurrent(1, 2);
    // The character stands between a letter and kanji, so damage to its neighbours shows up as
    // well.
    const QString text = u8q("A") + typed + u8q("倶楽部");
    // The Paste command works on the closed cell and takes the whole text at once. The other ways
    // go through the editor and need an Enter at the end.
    if (path == 3) {
        QGuiApplication::clipboard()->setText(text);
        QVERIFY(fx->triggerAction(QStringLiteral("mnuPasteCell")));
    } else {
        fx->typeText(QStringLiteral("A")); // opens the editor
        QLineEdit* editor = fx->grid().cellEditor();
        QVERIFY(editor);
        // The leading A is already in the editor, where it served to open it.
        const QString rest = text.mid(1);
        if (path == 0) {
            fx->typeText(rest);
        } else if (path == 1) {
            QInputMethodEvent commit;
            commit.setCommitString(rest);
            QApplication::sendEvent(editor, &commit);
        } else {
            QGuiApplication::clipboard()->setText(rest);
            QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        }
        fx->pressEnter();
    }
    QVERIFY(fx->modals().seen().empty());
    QCOMPARE(QByteArray::fromStdString(std::string(sheet().cell(1, 2))),
             "A" + stored + "\x8B\xE4\x8A\x79\x95\x94");
    QVERIFY(fx->state().Modified);
}

void SheetWindowTest::scoresAboveTwoHundredAreRed()
{
    // 199 and 200 are the neighbours of the limit: the score turns red at 200 itself, not first at
    // 201.
    fx->setCell(4, 1, QStringLiteral("199"));
    fx->setCell(5, 1, QStringLiteral("200"));
    fx->setCell(3, 1, QStringLiteral("250")); // handicap: never red
    fx->setCell(6, 1, QStringLiteral("-5"));
    // Moves the cursor off row 1, so that the marking of the current cell isn't painted over the
    // cells being examined.
    sheet().setCurrent(0, 3);
    fx->main().resize(700, 300);
    QTest::qWait(0);
    const QImage image = fx->grid().viewport()->grab().toImage();
    // Counts the pixels of pure red in a cell of row 1. The image was taken from the viewport, so
    // the cell's rectangle can be used on it directly. Smoothed edges of the digits have mixed
    // colours and aren't counted, so callers ask for zero or more than zero and not for an exact
    // number.
    auto redPixels = [&](int col) {
        const QRect r = cellRect(col, 1);
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (image.pixelColor(x, y) == QColor(255, 0, 0))
                    ++n;
        return n;
    };
    QCOMPARE(redPixels(4), 0);
    QVERIFY(redPixels(5) > 0);
    QCOMPARE(redPixels(3), 0);
    QCOMPARE(redPixels(6), 0);
}

void SheetWindowTest::headingsAreDrawn()
{
    QHeaderView* header = fx->grid().horizontalHeader();
    const QImage image = header->viewport()->grab().toImage();
    for (int col = 0; col < 7; ++col) {
        const int left = header->sectionViewportPosition(col);
        // Counts dark pixels as evidence of text. The loop leaves out the section's last pixel
        // column, so that a dividing line there can't pass for a heading.
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = left; x < left + header->sectionSize(col) - 1; ++x)
                if (qGray(image.pixel(x, y)) < 100)
                    ++dark;
        // More than a handful of pixels is required. The message gives the column, as the check
        // runs for all seven.
        QVERIFY2(dark > 10, qPrintable(QString::number(col)));
    }
}

void SheetWindowTest::columnsResizeFromTheHeadingAndRangesSelect()
{
    QHeaderView* header = fx->grid().horizontalHeader();
    // Checked separately, because resizeSection() also works on a header that the user can't drag.
    QCOMPARE(header->sectionResizeMode(2), QHeaderView::Interactive);
    header->resizeSection(2, 150); // what dragging the border does
    QCOMPARE(sheet().colWidth(2), 150);
    sheet().setColWidth(4, 33); // and the other way round
    QCOMPARE(fx->grid().columnWidth(4), 33);
    QCOMPARE(fx->grid().selectionMode(), QAbstractItemView::ContiguousSelection);
    const auto& model = fx->grid().tableModel();
    // Dragging from (3, 1) to (5, 3) covers 3 columns by 3 rows, hence the 9 selected cells, with
    // (4, 2) in the middle.
    QTest::mousePress(fx->grid().viewport(), Qt::LeftButton, {}, cellRect(3, 1).center());
    QTest::mouseMove(fx->grid().viewport(), cellRect(5, 3).center());
    QTest::mouseRelease(fx->grid().viewport(), Qt::LeftButton, {}, cellRect(5, 3).center());
    const QModelIndexList selected = fx->grid().selectionModel()->selectedIndexes();
    QCOMPARE(selected.size(), 9);
    QVERIFY(selected.contains(model.indexOfCell(4, 2)));
}

void SheetWindowTest::rightClickMakesTheCellCurrent()
{
    for (int c = 0; c < 7; ++c)
        fx->setCell(c, 3, QStringLiteral("9"));
    // Starts in another row and column, so the cursor can reach (5, 3) only through the right
    // click.
    sheet().setCurrent(1, 1);
    QTest::mouseClick(fx->grid().viewport(), Qt::RightButton, {}, cellRect(5, 3).center());
    QCOMPARE(QPoint(sheet().currentCol(), sheet().currentRow()), QPoint(5, 3));
    // The menu commands work on the cursor's row. Row 3 being emptied proves that the right click
    // really moved the cursor that the commands use.
    QVERIFY(fx->triggerAction(QStringLiteral("mnuClearRow")));
    for (int c = 0; c < 7; ++c)
        QCOMPARE(fx->cell(c, 3), QString());
    // A right click on the heading changes nothing.
    QHeaderView* header = fx->grid().horizontalHeader();
    // The point lies 3 pixels inside the section and at half height, away from the border that
    // serves for resizing.
    QTest::mouseClick(header->viewport(), Qt::RightButton, {},
                      QPoint(header->sectionViewportPosition(2) + 3, header->height() / 2));
    QCOMPARE(QPoint(sheet().currentCol(), sheet().currentRow()), QPoint(5, 3));
}

void SheetWindowTest::contextMenuKeysOpenTheMenuAtTheCurrentCell_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    // A key of 0 marks the row in which no key is pressed and the request is sent as an event.
    QTest::newRow("request of the window system") << 0 << 0; // the Menu key as X11 delivers it
}

void SheetWindowTest::contextMenuKeysOpenTheMenuAtTheCurrentCell()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    fx->setCell(5, 3, QStringLiteral("9"));
    sheet().setCurrent(5, 3);
    fx->state().Modified = false;
    // Paste needs text on the clipboard to be enabled, and it is switched off by hand below.
    // Finding it enabled later shows that the menu was prepared on opening.
    QGuiApplication::clipboard()->setText(QStringLiteral("123"));
    QAction* paste = fx->action(QStringLiteral("mnuPasteCell"));
    paste->setEnabled(false);
    QMenu* menu = fx->main().PopupMenu1;
    QVERIFY(!menu->isVisible());

    sp::StringGrid& grid = fx->grid();
    grid.setFocus();
    if (key != 0) {
        QTest::keyClick(&grid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    } else {
        // The event gives a point near the grid's corner, well away from the current cell. For a
        // keyboard request the menu has to ignore that point and open at the cell.
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(1, 1), grid.mapToGlobal(QPoint(1, 1)));
        QApplication::sendEvent(&grid, &request);
    }
    // Waits, because the menu may appear after the key event has been dealt with.
    QTRY_VERIFY(menu->isVisible());
    QVERIFY(paste->isEnabled()); // PopupMenu1Popup ran, as for a right click
    // The menu's top left corner goes to the lower left corner of the cell, so the cell stays in
    // sight. Both sides are in screen coordinates.
    QCOMPARE(menu->pos(), grid.viewport()->mapToGlobal(cellRect(5, 3).bottomLeft()));
    QCOMPARE(QPoint(sheet().currentCol(), sheet().currentRow()), QPoint(5, 3));
    // The key must not be taken as the start of an entry: no editor, the 9 unchanged and Modified
    // still false.
    QVERIFY(!grid.cellEditor());
    QCOMPARE(fx->cell(5, 3), QStringLiteral("9"));
    QVERIFY(!fx->state().Modified);
    menu->hide();

    // Its commands act on that cell.
    QVERIFY(fx->triggerAction(QStringLiteral("mnuClearRow")));
    QCOMPARE(fx->cell(5, 3), QString());
}

void SheetWindowTest::copyEnablesPaste()
{
    // This cell is empty. Copying it leaves nothing to paste, so the command has to stay disabled.
    sheet().setCurrent(4, 1);
    QVERIFY(fx->triggerAction(QStringLiteral("mnuCopyCell")));
    // The state of the Paste command is worked out when the menu opens, so that handler is called
    // directly, without showing a menu.
    fx->main().PopupMenu1Popup();
    QVERIFY(!fx->action(QStringLiteral("mnuPasteCell"))->isEnabled());
    fx->setCell(2, 1, u8q("髙橋"));
    sheet().setCurrent(2, 1);
    QVERIFY(fx->triggerAction(QStringLiteral("mnuCopyCell")));
    // 髙 lies outside the basic JIS set and is a vendor addition in CP932, so the comparison also
    // covers the way from the cell's bytes back to Unicode.
    QCOMPARE(QGuiApplication::clipboard()->text(), u8q("髙橋"));
    fx->main().PopupMenu1Popup();
    QVERIFY(fx->action(QStringLiteral("mnuPasteCell"))->isEnabled());
}

void SheetWindowTest::pasteRefusals_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QString>("message");
    // In a number column the integer check answers first, so a line break in the middle gives the
    // integer message and not the one about line breaks that a name column gives.
    QTest::newRow("two lines into a game")
        << 4 << QStringLiteral("120\n130") << u8q("'120\n130' は整数ではありません");
    QTest::newRow("letter into handicap") << 3 << QStringLiteral("x") << u8q("'x' は整数ではありません");
    QTest::newRow("two lines into a name")
        << 2 << u8q("山田\r\n太郎") << u8q("改行を含む文字列はセルに貼り付けできません。");
    // The message names just the character that can't be stored, not the whole text.
    QTest::newRow("outside the code page")
        << 1 << u8q("ß倶楽部") << u8q("'ß' はシフトJISにない文字のため入力できません");
    // The first two characters have counterparts in the code page and pass, so the message has to
    // name the third.
    QTest::newRow("outside the code page after a look-alike")
        << 2 << u8q("〜−한") << u8q("'한' はシフトJISにない文字のため入力できません");
}

void SheetWindowTest::pasteRefusals()
{
    QFETCH(int, col);
    QFETCH(QString, clip);
    QFETCH(QString, message);
    // Gives the cell a content that the refusal must leave alone. Setting it this way doesn't
    // touch Modified, as the last check of this test relies on.
    fx->setCell(col, 2, QStringLiteral("77"));
    sheet().setCurrent(col, 2);
    QGuiApplication::clipboard()->setText(clip);
    QVERIFY(fx->triggerAction(QStringLiteral("mnuPasteCell"), kOK));
    QCOMPARE(fx->modals().seen().front().title, u8q("情報"));
    QCOMPARE(fx->modals().seen().front().text, message);
    QCOMPARE(fx->cell(col, 2), QStringLiteral("77"));
    QCOMPARE(fx->state().Modified, false);
}

void SheetWindowTest::pasteAccepted_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QString>("kept");
    // A paste keeps the closing blanks, unlike an entry ended with Enter, which trims them.
    QTest::newRow("name whole") << 2 << u8q("鈴木 一郎  ") << u8q("鈴木 一郎  ");
    // The limit of 300 is applied to entries ended with Enter. A paste into a game column has to
    // be an integer but may be higher.
    QTest::newRow("350 without the limit") << 4 << QStringLiteral("350") << QStringLiteral("350");
    QTest::newRow("one spreadsheet cell") << 5 << QStringLiteral("180\r\n") << QStringLiteral("180");
}

void SheetWindowTest::pasteAccepted()
{
    QFETCH(int, col);
    QFETCH(QString, clip);
    QFETCH(QString, kept);
    sheet().setCurrent(col, 1);
    // Taken before the paste, so that the comparison below would notice a column widened to fit
    // its text.
    const int width = sheet().colWidth(col);
    QGuiApplication::clipboard()->setText(clip);
    QVERIFY(fx->triggerAction(QStringLiteral("mnuPasteCell")));
    QVERIFY(fx->modals().seen().empty());
    QCOMPARE(fx->cell(col, 1), kept);
    QVERIFY(fx->state().Modified);
    QCOMPARE(sheet().colWidth(col), width);                        // a paste widens nothing
    QVERIFY(!fx->action(QStringLiteral("mnuWrite"))->isEnabled()); // only Enter changes the menus
}

void SheetWindowTest::clearAll_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("OK") << kOK;
    QTest::newRow("Cancel") << cancel();
}

void SheetWindowTest::clearAll()
{
    QFETCH(QString, answer);
    fx->setCell(2, 3, u8q("林"));
    fx->setCell(6, 1, QStringLiteral("200"));
    QVERIFY(fx->triggerAction(QStringLiteral("mnuClearAll"), answer));
    QCOMPARE(fx->modals().seen().front().text, u8q("全セルの内容消去を実行してよいですか？"));
    QCOMPARE(fx->modals().seen().front().title, u8q("警告"));
    const bool ok = answer == kOK;
    QCOMPARE(fx->cell(2, 3), ok ? QString() : u8q("林"));
    QCOMPARE(fx->cell(6, 1), ok ? QString() : QStringLiteral("200"));
    // The headings stay whichever button is pressed. The command empties the competitors' cells
    // and removes no rows, as the row count shows next.
    QCOMPARE(fx->cell(2, 0), u8q(" 　氏　名　"));
    QCOMPARE(sheet().rowCount(), 4);
    // Expected for both answers, Cancel included, which is why the New command below asks its
    // question in both rows.
    QVERIFY(fx->state().Modified);
    // A later New asks whether to discard the edited sheet.
    fx->modals().clear();
    fx->modals().answerNextModal(cancel());
    QVERIFY(fx->triggerAction(QStringLiteral("mnuShinki")));
    QVERIFY(fx->modals().allAnswered());
    QCOMPARE(fx->modals().seen().front().text, u8q("現在の編集内容は破棄されます。"));
}

// A number above 20 is cut to 20, and 0 adds nothing. Text that isn't a number and Cancel both
// fall back to one row, so the 7 typed before Cancel has no effect.
void SheetWindowTest::addSeveral_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("added");
    QTest::newRow("25") << QStringLiteral("25") << kOK << 20;
    QTest::newRow("0") << QStringLiteral("0") << kOK << 0;
    QTest::newRow("letter") << QStringLiteral("a") << kOK << 1;
    QTest::newRow("3") << QStringLiteral("3") << kOK << 3;
    QTest::newRow("Cancel") << QStringLiteral("7") << cancel() << 1;
}

void SheetWindowTest::addSeveral()
{
    QFETCH(QString, answer);
    QFETCH(QString, button);
    QFETCH(int, added);
    fx->setCell(2, 1, QStringLiteral("A"));
    fx->setCell(2, 2, QStringLiteral("B"));
    sheet().setCurrent(2, 1);
    QString caption;
    QString initial;
    // Runs while the input box is open. It just collects the values, and the checks follow after
    // the command, because a failing QCOMPARE inside would leave the lambda and not the test.
    fx->modals().answerNextModalWith([&](QWidget* w) {
        caption = w->windowTitle();
        auto* edit = w->findChild<QLineEdit*>();
        initial = edit->text();
        edit->setText(answer);
        sp::uitest::clickButton(w, button);
    });
    QVERIFY(fx->triggerAction(QStringLiteral("mnuInsRow10")));
    QVERIFY(fx->modals().allAnswered());
    QCOMPARE(caption, u8q(" 入 力"));
    QCOMPARE(initial, QStringLiteral("1"));
    QCOMPARE(sheet().rowCount(), 4 + added);
    QCOMPARE(fx->cell(2, 1), QStringLiteral("A"));
    // The new rows go in below the cursor's row. A stays in row 1 and B moves down by the number
    // added: with 20 it goes from row 2 to row 22.
    QCOMPARE(fx->cell(2, 2 + added), QStringLiteral("B"));
    // The status line counts competitors, so it is one less than the rows: 24 rows give 23.
    QCOMPARE(fx->main().statusText(), u8q("競技者数： %1人").arg(3 + added));
    QCOMPARE(QPoint(sheet().currentCol(), sheet().currentRow()), QPoint(2, 1));
    QVERIFY(fx->state().Modified);
}

void SheetWindowTest::deleteTheOnlyCompetitor()
{
    // Leaves the headings and one competitor, the smallest sheet on which the command can be
    // tried.
    sheet().setRowCount(2);
    fx->setCell(2, 1, u8q("山田"));
    QVERIFY(fx->triggerAction(QStringLiteral("mnuDelRow")));
    // The last competitor's row is emptied and not removed, so the sheet keeps a row to type in.
    QCOMPARE(sheet().rowCount(), 2);
    QCOMPARE(fx->cell(2, 1), QString());
    QCOMPARE(fx->main().statusText(), u8q("競技者数： 1人"));
    QVERIFY(fx->state().Modified);
}

void SheetWindowTest::cursorDirectionMarks()
{
    QAction* ltr = fx->action(QStringLiteral("mnuLeftToRight"));
    QAction* utd = fx->action(QStringLiteral("mnuUpToDown"));
    QVERIFY(fx->triggerAction(QStringLiteral("mnuUpToDown")));
    QVERIFY(!ltr->isChecked() && utd->isChecked());
    QCOMPARE(fx->state().options.Houkou, 1);
    // A plain checkable action would lose its mark on the second choice. The two commands form a
    // pair in which one is marked at any time.
    QVERIFY(fx->triggerAction(QStringLiteral("mnuUpToDown"))); // again: the mark stays
    QVERIFY(!ltr->isChecked() && utd->isChecked());
    QVERIFY(fx->triggerAction(QStringLiteral("mnuLeftToRight")));
    QVERIFY(ltr->isChecked() && !utd->isChecked());
    QCOMPARE(fx->state().options.Houkou, 0);
    // The direction is an option and not part of the sheet, so changing it isn't an edit.
    QCOMPARE(fx->state().Modified, false);
}

void SheetWindowTest::fixedColumnsView()
{
    // Enter enables the view menu, as in cursorAtTheEnds(), and sets Modified, which is then
    // cleared again.
    fx->pressEnter();
    fx->state().Modified = false;
    for (int c = 0; c < 7; ++c)
        fx->setCell(c, 2, QStringLiteral("8"));
    sheet().setCurrent(5, 3);
    fx->grid().horizontalScrollBar()->setValue(fx->grid().horizontalScrollBar()->maximum());
    QVERIFY(fx->triggerAction(QStringLiteral("mnuFixedCols")));
    QVERIFY(fx->action(QStringLiteral("mnuFixedCols"))->isChecked());
    QCOMPARE(sheet().fixedCols(), 3);
    // Switching the view on takes the cursor from (5, 3) to the first cell outside the fixed
    // columns.
    QCOMPARE(QPoint(sheet().currentCol(), sheet().currentRow()), QPoint(3, 1));
    QCOMPARE(fx->grid().horizontalScrollBar()->value(), 0);
    sp::FrozenColumnsView& frozen = fx->grid().frozenView();
    QVERIFY(frozen.isVisible());
    // The overlay has to be exactly as wide as the three fixed columns together. Narrower would
    // cut off the third, wider would cover part of column 3.
    int width = 0;
    for (int c = 0; c < 3; ++c)
        width += sheet().colWidth(c);
    QCOMPARE(frozen.width(), width);
    QVERIFY(!frozen.isColumnHidden(2));
    QVERIFY(frozen.isColumnHidden(3));
    // The fixed columns resize by dragging their border in the heading row, as the others do.
    QHeaderView* frozenHeader = frozen.horizontalHeader();
    // The last pixel of section 1, where the header takes hold of the border between columns 1 and
    // 2.
    const int border = frozenHeader->sectionViewportPosition(1) + frozenHeader->sectionSize(1) - 1;
    const int y = frozenHeader->height() / 2;
    const int oldWidth = sheet().colWidth(1);
    QTest::mousePress(frozenHeader->viewport(), Qt::LeftButton, {}, QPoint(border, y));
    QTest::mouseMove(frozenHeader->viewport(), QPoint(border + 30, y));
    QTest::mouseRelease(frozenHeader->viewport(), Qt::LeftButton, {}, QPoint(border + 30, y));
    // The width is held in the sheet, the grid and the overlay, and the overlay's total width
    // depends on it. A drag in the overlay has to reach each of them, or the fixed cells would no
    // longer cover the ones beneath.
    QCOMPARE(sheet().colWidth(1), oldWidth + 30);
    QCOMPARE(fx->grid().columnWidth(1), oldWidth + 30);
    QCOMPARE(frozen.columnWidth(1), oldWidth + 30);
    QCOMPARE(frozen.width(), width + 30);
    QVERIFY(fx->triggerAction(QStringLiteral("mnuInsRow"))); // a reset of the view keeps the widths
    QCOMPARE(sheet().colWidth(1), oldWidth + 30);
    QVERIFY(fx->triggerAction(QStringLiteral("mnuDelRow")));
    // The fixed cells never become current: not by the keys, not by a right click.
    QTest::keyClick(&fx->grid(), Qt::Key_Left);
    QCOMPARE(sheet().currentCol(), 3);
    QTest::mouseClick(frozen.viewport(), Qt::RightButton, {},
                      frozen.visualRect(fx->grid().tableModel().indexOfCell(1, 2)).center());
    // Still the cell set when the view was switched on: neither the Left key at column 3 nor the
    // right click on (1, 2) moved the cursor.
    QCOMPARE(QPoint(sheet().currentCol(), sheet().currentRow()), QPoint(3, 1));
    sheet().setCurrent(4, 2);
    QVERIFY(fx->triggerAction(QStringLiteral("mnuClearRow")));
    // In the fixed view the command spares columns 0 to 2 and empties 3 to 6. Without the view it
    // empties the whole row, as rightClickMakesTheCellCurrent() checks.
    for (int c = 0; c < 3; ++c)
        QCOMPARE(fx->cell(c, 2), QStringLiteral("8"));
    for (int c = 3; c < 7; ++c)
        QCOMPARE(fx->cell(c, 2), QString());
    QVERIFY(fx->triggerAction(QStringLiteral("mnuFixedCols")));
    QVERIFY(!fx->action(QStringLiteral("mnuFixedCols"))->isChecked());
    // Switching off puts the cursor on the first cell of the whole sheet, since column 0 can be
    // current again.
    QCOMPARE(QPoint(sheet().currentCol(), sheet().currentRow()), QPoint(0, 1));
    QVERIFY(!frozen.isVisible());
    // Shown again, it shows the fixed cells as before and follows the grid's selection.
    QVERIFY(fx->triggerAction(QStringLiteral("mnuFixedCols")));
    QVERIFY(frozen.isVisible());
    // The width dragged earlier outlasts switching the view off and on.
    QCOMPARE(frozen.width(), width + 30);
    QVERIFY(frozen.isColumnHidden(3));
    const QModelIndex fixedCell = fx->grid().tableModel().indexOfCell(1, 2);
    QVERIFY(frozen.visualRect(fixedCell).isValid());
    QCOMPARE(frozen.model()->data(fixedCell).toString(), QStringLiteral("8"));
    // The same object and not a copy: the overlay and the grid share one selection, so neither has
    // to be kept in step with the other.
    QCOMPARE(frozen.selectionModel(), fx->grid().selectionModel());
    // New ends the view and takes the mark off.
    QVERIFY(fx->newSheet(3));
    QVERIFY(!fx->action(QStringLiteral("mnuFixedCols"))->isChecked());
    QCOMPARE(sheet().fixedCols(), 0);
}

void SheetWindowTest::dragRowByFixedCell()
{
    fx->pressEnter();
    fx->state().Modified = false;
    // Names the rows A, B and C from top to bottom, so that their order can be read off after each
    // drag.
    for (int r = 1; r < 4; ++r)
        fx->setCell(2, r, QString(QLatin1Char('A' + r - 1)));
    QVERIFY(fx->triggerAction(QStringLiteral("mnuFixedCols")));
    sp::FrozenColumnsView& frozen = fx->grid().frozenView();
    const auto& model = fx->grid().tableModel();
    // Taken from the overlay, because the mouse events go to its viewport. Both points are used
    // again for the second drag.
    const QPoint from = frozen.visualRect(model.indexOfCell(1, 3)).center();
    const QPoint to = frozen.visualRect(model.indexOfCell(1, 1)).center();
    QTest::mousePress(frozen.viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(frozen.viewport(), to);
    QTest::mouseRelease(frozen.viewport(), Qt::LeftButton, {}, to);
    // The dragged row is inserted and the ones between move down: A B C becomes C A B. Swapping
    // the two rows would have given C B A.
    QCOMPARE(fx->cell(2, 1), QStringLiteral("C"));
    QCOMPARE(fx->cell(2, 2), QStringLiteral("A"));
    QCOMPARE(fx->cell(2, 3), QStringLiteral("B"));
    // And down again: the first row to the last.
    QTest::mousePress(frozen.viewport(), Qt::LeftButton, {}, to);
    QTest::mouseMove(frozen.viewport(), from);
    QTest::mouseRelease(frozen.viewport(), Qt::LeftButton, {}, from);
    QCOMPARE(fx->cell(2, 1), QStringLiteral("A"));
    QCOMPARE(fx->cell(2, 2), QStringLiteral("B"));
    QCOMPARE(fx->cell(2, 3), QStringLiteral("C"));
    // Moving rows is expected to leave Modified untouched, in both directions.
    QCOMPARE(fx->state().Modified, false);
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(SheetWindowTest)
#include "SheetWindowTest.moc"

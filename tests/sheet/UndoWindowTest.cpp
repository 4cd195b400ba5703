// Undo and redo on the real main window: every command through the real context menu and
// the keys, the items' names and states, the cell editor's own keys, Modified and the result
// windows after an undo, and New and Read starting a new history.

#include "UiFixture.h"
#include "app/Main.h"
#include "platform/Text.h"
#include "results/Kojin.h"
#include "results/KojinResults.h"
#include "sheet/FrozenColumnsView.h"
#include "sheet/StringGrid.h"
#include "sheet/TableUtils.h"
#include "sheet/TextTableModel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

using sp::u8q;
using sp::uitest::MainWindowFixture;

namespace {

// The sheet's texts row by row.
QStringList texts(const sp::TextTable& t)
{
    // One string per row, its cells joined by a bar, so that two states of a table compare as
    // lists and a mismatch shows the row.
    QStringList rows;
    for (int r = 0; r < t.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < t.colCount(); ++c)
            cells << sp::toQString(t.cell(c, r));
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

// Each test gets its own main window and sheet from init, held in fx, and works on them through
// the helpers below. Row 0 is the heading and rows 1 to 4 are competitors. The helpers send real
// clicks and keys, so a command passes through its menu item or shortcut before it reaches the
// sheet and its history.
class UndoWindowTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test runs this before each test function, and cleanup after it, so no history, result
    // window or queued answer carries over to the next test.
    void init()
    {
        fx = std::make_unique<MainWindowFixture>();
        QVERIFY(fx->newSheet(3));
        sheet().setRowCount(5); // four competitors
        // A cell's number tells its place: column 4 of row 2 holds "24". The tests rely on this
        // when they expect a cell's old text back. Column 2 holds a name instead.
        for (int r = 1; r < 5; ++r)
            for (int c = 0; c < 7; ++c)
                fx->setCell(c, r, c == 2 ? u8q("選手") + QString::number(r) : QString::number(r * 10 + c));
        // The rows were added on the sheet itself and not by a command, so the count in the status
        // bar has to be brought up to date here. Later tests compare it before and after undo.
        fx->main().updateCompetitorCount();
        fx->main().resize(800, 400);
        // Lets pending events run, so the window is laid out before cells are located by their
        // rectangles. The records of the setup's own boxes are then cleared.
        QTest::qWait(0);
        fx->modals().clear();
    }
    void cleanup() { fx.reset(); }

    void itemsAtTheEndOfTheContextMenu();
    void eachCommandUndoneAndRedone_data();
    void eachCommandUndoneAndRedone();
    void draggedRowUndone();
    void newStepDropsTheRedoSteps();
    void cancelledClearAllIsNoStep();
    void editorKeepsItsOwnKeys();
    void typingLeftWithEscIsAStepOnlyWhenItChangedTheCell();
    void modifiedAndResultWindowsAfterUndo();
    void undoneCellScrolledIntoView();
    void newAndReadStartANewHistory();
    void cancelledNewOrReadKeepsTheHistoryAndTheTyping_data();
    void cancelledNewOrReadKeepsTheHistoryAndTheTyping();

  private:
    sp::TextTable& sheet() { return fx->state().sheet; }
    // In the coordinates of the grid's viewport, which is where the clicks are sent.
    QRect cellRect(int col, int row)
    {
        return fx->grid().visualRect(fx->grid().tableModel().indexOfCell(col, row));
    }
    // Right-clicks cell (col, row) and clicks the item name in the context menu that opens.
    bool chooseInContextMenu(int col, int row, const QString& name)
    {
        // The press makes the cell current; the window system then asks for the menu.
        QWidget* viewport = fx->grid().viewport();
        const QPoint at = cellRect(col, row).center();
        // Sends press and release, after which the menu is asked for separately: a simulated click
        // does not bring the context menu event that a window system would send.
        QTest::mouseClick(viewport, Qt::RightButton, {}, at);
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &request);
        return chooseInOpenMenu(name);
    }
    // Needs a menu that is open or about to open. Returns false if it does not appear, or if the
    // item is missing or disabled, so a QVERIFY around the call also checks that the command was
    // available.
    bool chooseInOpenMenu(const QString& name)
    {
        QMenu* menu = fx->main().PopupMenu1;
        if (!QTest::qWaitFor([menu] { return menu->isVisible(); }))
            return false;
        QAction* item = fx->action(name);
        if (!item || !item->isEnabled()) {
            // Without this the open popup would stay in front and take the clicks of the steps
            // that follow.
            menu->hide();
            return false;
        }
        // Clicks where the item is drawn instead of triggering the action, so the menu itself is
        // tested too. Success means that the menu has closed again.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        return QTest::qWaitFor([menu] { return !menu->isVisible(); });
    }
    // Reads the action as it stands. The names and states of undo and redo are refreshed when the
    // menu pops up, so tests call popUp first.
    QString itemText(const char* name) { return fx->action(QString::fromLatin1(name))->text(); }
    bool itemEnabled(const char* name) { return fx->action(QString::fromLatin1(name))->isEnabled(); }
    // The items as the context menu shows them now.
    void popUp() { fx->main().PopupMenu1Popup(); }
    // Focus goes to the grid first, because a cell editor that kept it would handle Ctrl+Z itself.
    // The default modifier makes key(Qt::Key_Z) an undo and key(Qt::Key_Y) a redo.
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::ControlModifier)
    {
        fx->grid().setFocus();
        QTest::keyClick(&fx->grid(), k, mods);
    }
    QPoint current() { return {sheet().currentCol(), sheet().currentRow()}; }

    // Owns the window and its state. The references handed out by sheet() end with it, so they
    // must not be kept from one test to the next.
    std::unique_ptr<MainWindowFixture> fx;
};

void UndoWindowTest::itemsAtTheEndOfTheContextMenu()
{
    const QList<QAction*> items = fx->main().PopupMenu1->actions();
    QVERIFY(items.size() >= 3);
    // The neighbours are checked by their distance from this item: the separator just before it,
    // the last older item before that, and redo right after.
    const int undo = static_cast<int>(items.indexOf(fx->action(QStringLiteral("mnuUndo"))));
    QVERIFY(items[undo - 1]->isSeparator());
    QCOMPARE(items[undo - 2]->objectName(), QStringLiteral("mnuUpToDown"));
    QCOMPARE(items[undo + 1]->objectName(), QStringLiteral("mnuRedo"));
    popUp();
    QCOMPARE(itemText("mnuUndo"), u8q("元に戻す"));
    QCOMPARE(itemText("mnuRedo"), u8q("やり直し"));
    QVERIFY(!itemEnabled("mnuUndo"));
    QVERIFY(!itemEnabled("mnuRedo"));
    // The keys are shown in the items.
    QAction* undoItem = fx->action(QStringLiteral("mnuUndo"));
    QAction* redoItem = fx->action(QStringLiteral("mnuRedo"));
    QCOMPARE(undoItem->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
    QCOMPARE(redoItem->shortcuts(), (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Y")),
                                                         QKeySequence(QStringLiteral("Ctrl+Shift+Z"))}));
    QVERIFY(undoItem->isShortcutVisibleInContextMenu());
    // Nothing to undo: the keys change nothing.
    const QStringList before = texts(sheet());
    // Both keys are pressed with an empty history. Modified must stay false too, since a key that
    // does nothing is not an edit.
    key(Qt::Key_Z);
    key(Qt::Key_Y);
    QCOMPARE(texts(sheet()), before);
    QVERIFY(!fx->state().Modified);
}

void UndoWindowTest::eachCommandUndoneAndRedone_data()
{
    // An empty item means that the step is typed into the cell, not chosen from the menu. The
    // commands run on cell (5, 3), with four competitors at the start.
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("answer"); // for the box the command opens, if any
    QTest::addColumn<QPoint>("place");   // the current cell after undo and redo
    QTest::addColumn<int>("competitorsAfter");
    QTest::newRow("enter") << QString() << u8q("入力") << QString() << QPoint(5, 3) << 4;
    QTest::newRow("paste") << QStringLiteral("mnuPasteCell") << u8q("貼り付け") << QString() << QPoint(5, 3)
                           << 4;
    QTest::newRow("clear cell") << QStringLiteral("mnuClearCell") << u8q("セルの内容消去") << QString()
                                << QPoint(5, 3) << 4;
    QTest::newRow("clear row") << QStringLiteral("mnuClearRow") << u8q("行の内容消去") << QString()
                               << QPoint(0, 3) << 4;
    // The whole column is affected, so the place is its first cell below the heading, (5, 1), and
    // not the cell that was clicked.
    QTest::newRow("clear column") << QStringLiteral("mnuClearCol") << u8q("列の内容消去") << QString()
                                  << QPoint(5, 1) << 4;
    QTest::newRow("clear all") << QStringLiteral("mnuClearAll") << u8q("全セル内容消去")
                               << QStringLiteral("OK") << QPoint(0, 1) << 4;
    QTest::newRow("add one") << QStringLiteral("mnuInsRow") << u8q("競技者（行）の追加") << QString()
                             << QPoint(0, 4) << 5;
    // The answer 3 is the number of competitors to add, so 4 become 7. The new rows follow the
    // clicked row 3, hence the place in row 4.
    QTest::newRow("add several") << QStringLiteral("mnuInsRow10") << u8q("人数を指定して競技者追加")
                                 << QStringLiteral("3") << QPoint(0, 4) << 7;
    QTest::newRow("delete") << QStringLiteral("mnuDelRow") << u8q("競技者（行）の削除") << QString()
                            << QPoint(0, 3) << 3;
}

void UndoWindowTest::eachCommandUndoneAndRedone()
{
    QFETCH(QString, item);
    QFETCH(QString, caption);
    QFETCH(QString, answer);
    QFETCH(QPoint, place);
    QFETCH(int, competitorsAfter);
    // Set for every row of the table, though just the paste reads it. It differs from the old text
    // "35" of cell (5, 3), so pasting is a visible change.
    QGuiApplication::clipboard()->setText(QStringLiteral("77"));
    const QStringList before = texts(sheet());
    const QString countBefore = fx->main().statusText();
    if (item.isEmpty()) {
        fx->enterCell(5, 3, QStringLiteral("250"));
    } else {
        // The answer is queued before the command, because the box opens while the menu choice is
        // still being carried out and would otherwise wait for an answer. A number is asked for in
        // an input box, a confirmation in a message box.
        if (item == QLatin1String("mnuInsRow10"))
            fx->modals().answerNextInput(answer);
        else if (!answer.isEmpty())
            fx->modals().answerNextModal(answer);
        QVERIFY(chooseInContextMenu(5, 3, item));
        // Fails if the expected box never came up and its answer is still waiting.
        QVERIFY(fx->modals().allAnswered());
    }
    const QStringList after = texts(sheet());
    // Guards the rest of the test: if the command had changed nothing, an undo that does nothing
    // would pass as well.
    QVERIFY(after != before);
    // The heading row is not a competitor, hence the 1 taken off.
    QCOMPARE(sheet().rowCount() - 1, competitorsAfter);
    const QString countAfter = fx->main().statusText();
    QCOMPARE(countAfter, sp::toQString(sp::competitorCountText(sheet().rowCount())));

    popUp();
    QCOMPARE(itemText("mnuUndo"), u8q("元に戻す（") + caption + u8q("）"));
    QVERIFY(itemEnabled("mnuUndo"));
    QCOMPARE(itemText("mnuRedo"), u8q("やり直し"));
    QVERIFY(!itemEnabled("mnuRedo"));

    // Undo through the context menu, opened on another cell.
    fx->state().Modified = false;
    // The right click makes (6, 1) current. The place expected below can therefore come only from
    // the undo, not from a current cell that was left alone.
    QVERIFY(chooseInContextMenu(6, 1, QStringLiteral("mnuUndo")));
    QCOMPARE(texts(sheet()), before);
    QCOMPARE(current(), place);
    QCOMPARE(fx->main().statusText(), countBefore);
    // Going back is itself a change to the sheet. The flag was cleared just before, so it must
    // have been set by the undo.
    QVERIFY(fx->state().Modified);
    popUp();
    QCOMPARE(itemText("mnuUndo"), u8q("元に戻す"));
    QVERIFY(!itemEnabled("mnuUndo"));
    QCOMPARE(itemText("mnuRedo"), u8q("やり直し（") + caption + u8q("）"));
    QVERIFY(itemEnabled("mnuRedo"));

    // Redo through the menu, then both again by their keys.
    QVERIFY(chooseInContextMenu(6, 1, QStringLiteral("mnuRedo")));
    QCOMPARE(texts(sheet()), after);
    QCOMPARE(current(), place);
    QCOMPARE(fx->main().statusText(), countAfter);
    key(Qt::Key_Z);
    QCOMPARE(texts(sheet()), before);
    key(Qt::Key_Y);
    QCOMPARE(texts(sheet()), after);
    // Undone once more so that Ctrl+Shift+Z, the second key for redo, has a step to work on.
    key(Qt::Key_Z);
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(texts(sheet()), after);
    QCOMPARE(current(), place);
    QCOMPARE(fx->main().statusText(), countAfter);
}

void UndoWindowTest::draggedRowUndone()
{
    // With the first columns fixed, the names lie in the frozen view, and rows are dragged there.
    QVERIFY(fx->triggerAction(QStringLiteral("mnuFixedCols")));
    const QStringList before = texts(sheet());
    sp::FrozenColumnsView& frozen = fx->grid().frozenView();
    const auto& model = fx->grid().tableModel();
    const QPoint from = frozen.visualRect(model.indexOfCell(1, 4)).center();
    const QPoint to = frozen.visualRect(model.indexOfCell(1, 1)).center();
    // Press, move and release make up the drag from row 4 to row 1. The three must go to the
    // frozen viewport, whose coordinates from and to are given in.
    QTest::mousePress(frozen.viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(frozen.viewport(), to);
    QTest::mouseRelease(frozen.viewport(), Qt::LeftButton, {}, to);
    // Competitor 4 has arrived in row 1, so the drag really moved a row and the undo below has
    // something to take back.
    QCOMPARE(fx->cell(2, 1), u8q("選手4"));
    const QStringList after = texts(sheet());
    popUp();
    QCOMPARE(itemText("mnuUndo"), u8q("元に戻す（行の移動）"));
    key(Qt::Key_Z);
    QCOMPARE(texts(sheet()), before);
    QCOMPARE(current(), QPoint(3, 4)); // the row's first cell that is not fixed
    key(Qt::Key_Y);
    QCOMPARE(texts(sheet()), after);
    // After the redo the current cell follows the row to its new place in row 1, just as the undo
    // followed it back to row 4.
    QCOMPARE(current(), QPoint(3, 1));
}

void UndoWindowTest::newStepDropsTheRedoSteps()
{
    fx->enterCell(4, 1, QStringLiteral("1"));
    fx->enterCell(4, 2, QStringLiteral("2"));
    fx->enterCell(4, 3, QStringLiteral("3"));
    // Takes back the entries in rows 3 and 2, so two steps wait for redo while the entry in row 1
    // stays.
    key(Qt::Key_Z);
    key(Qt::Key_Z);
    QCOMPARE(fx->cell(4, 2), QStringLiteral("24"));
    QCOMPARE(fx->state().history.redoCount(), 2u);
    // A command on a different cell, so its effect cannot be confused with that of the steps it
    // drops.
    QVERIFY(chooseInContextMenu(6, 4, QStringLiteral("mnuClearCell")));
    popUp();
    QVERIFY(!itemEnabled("mnuRedo"));
    // Had the redo steps survived, this would put "2" back into row 2.
    key(Qt::Key_Y);
    QCOMPARE(fx->cell(4, 2), QStringLiteral("24"));
    QCOMPARE(fx->cell(4, 3), QStringLiteral("34"));
    // Two undos now lead past the clearing to the first entry: (6, 4) is "46" again and (4, 1) is
    // "14". The dropped steps leave no gap between them.
    key(Qt::Key_Z);
    key(Qt::Key_Z);
    QCOMPARE(fx->cell(4, 1), QStringLiteral("14"));
    QCOMPARE(fx->cell(6, 4), QStringLiteral("46"));
}

void UndoWindowTest::cancelledClearAllIsNoStep()
{
    fx->state().Modified = false;
    // Queued before the menu choice, as the question opens during it.
    fx->modals().answerNextModal(u8q("ｷｬﾝｾﾙ"));
    QVERIFY(chooseInContextMenu(5, 3, QStringLiteral("mnuClearAll")));
    QVERIFY(fx->modals().allAnswered());
    QVERIFY(fx->state().Modified); // as after OK
    popUp();
    // A step without a change would give the user an undo that seems to do nothing, so the history
    // must stay empty.
    QVERIFY(!itemEnabled("mnuUndo"));
    QCOMPARE(itemText("mnuUndo"), u8q("元に戻す"));
}

void UndoWindowTest::editorKeepsItsOwnKeys()
{
    // Puts one step into the sheet's history. If a key of the editor reached the sheet, cell (5,
    // 2) would show its "25" again.
    QVERIFY(chooseInContextMenu(5, 2, QStringLiteral("mnuClearCell")));
    sheet().setCurrent(4, 3);
    // Typing on the grid opens the editor with this character. The next character goes into the
    // editor that is already open.
    fx->typeText(QStringLiteral("9"));
    QLineEdit* editor = fx->grid().cellEditor();
    QVERIFY(editor);
    fx->typeText(QStringLiteral("8"));
    QCOMPARE(editor->text(), QStringLiteral("98"));
    // Ctrl+Z and Ctrl+Shift+Z in the editor are the editor's: the sheet's steps stay.
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    // How many characters one undo in the editor takes back is left open. It just has to differ
    // from "98".
    QVERIFY(editor->text() != QStringLiteral("98"));
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(editor->text(), QStringLiteral("98"));
    QTest::keyClick(editor, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(fx->cell(5, 2), QString());
    // One step to undo and none to redo: of the three keys pressed in the editor, none has moved
    // the sheet's history.
    QCOMPARE(fx->state().history.undoCount(), 1u);
    QCOMPARE(fx->state().history.redoCount(), 0u);
    // Enter commits the typing as one step; one undo gives back the cell's old text.
    fx->pressEnter();
    QCOMPARE(fx->cell(4, 3), QStringLiteral("98"));
    popUp();
    QCOMPARE(itemText("mnuUndo"), u8q("元に戻す（入力）"));
    // The first undo takes back both typed characters together, the second the clearing made
    // before the editor opened.
    key(Qt::Key_Z);
    QCOMPARE(fx->cell(4, 3), QStringLiteral("34"));
    QCOMPARE(current(), QPoint(4, 3));
    key(Qt::Key_Z);
    QCOMPARE(fx->cell(5, 2), QStringLiteral("25"));
}

void UndoWindowTest::typingLeftWithEscIsAStepOnlyWhenItChangedTheCell()
{
    // Opened and left with Esc: no step.
    sheet().setCurrent(4, 2);
    QTest::keyClick(&fx->grid(), Qt::Key_F2);
    QVERIFY(fx->grid().cellEditor());
    QTest::keyClick(fx->grid().cellEditor(), Qt::Key_Escape);
    // The editor may go away a little after the key, so this waits for it instead of looking once.
    QTRY_VERIFY(!fx->grid().cellEditor());
    // One more turn of the event loop lets work queued by the closing finish before the history is
    // looked at.
    QTest::qWait(0);
    popUp();
    QVERIFY(!itemEnabled("mnuUndo"));
    // Typed and left with Esc: the typed text stays in the cell, so it is one step.
    fx->typeText(QStringLiteral("5"));
    QVERIFY(fx->grid().cellEditor());
    QTest::keyClick(fx->grid().cellEditor(), Qt::Key_Escape);
    QTRY_VERIFY(!fx->grid().cellEditor());
    QCOMPARE(fx->cell(4, 2), QStringLiteral("5"));
    QTest::qWait(0);
    popUp();
    // The step was made although the editor was left without Enter. Undoing it restores the "24"
    // from before the typing, which Esc did not do.
    QCOMPARE(itemText("mnuUndo"), u8q("元に戻す（入力）"));
    key(Qt::Key_Z);
    QCOMPARE(fx->cell(4, 2), QStringLiteral("24"));
}

void UndoWindowTest::modifiedAndResultWindowsAfterUndo()
{
    fx->enterCell(4, 1, QStringLiteral("200"));
    // Cleared after the entry, so a true value further down comes from the undo.
    fx->state().Modified = false;
    QVERIFY(fx->triggerAction(QStringLiteral("mnuKojinSeiseki")));
    QVERIFY(fx->main().frmKojin()->isVisible());
    // Kept as text, because the window's table is filled again when the results are shown a second
    // time.
    const QStringList shownBefore = texts(fx->main().frmKojin()->table());
    QVERIFY(chooseInContextMenu(4, 1, QStringLiteral("mnuUndo")));
    // The results were computed from the sheet before the undo, so the window is closed and does
    // not go on showing outdated scores.
    QVERIFY(!fx->main().frmKojin()->isVisible());
    QVERIFY(fx->state().Modified);
    QCOMPARE(fx->cell(4, 1), QStringLiteral("14"));
    // Shown again, the results are those of the sheet as undone.
    QVERIFY(fx->triggerAction(QStringLiteral("mnuKojinSeiseki")));
    sp::SheetState& s = fx->state();
    sp::TextTable fresh;
    // Builds the expected table apart from the window, with the same two calls in the order they
    // depend on: the second works on the table that the first fills.
    sp::computeKojin(s.sheet, s.GameCount, s.options, fresh);
    sp::runKojinActivation(fresh, s.GameCount, s.options);
    QCOMPARE(texts(fx->main().frmKojin()->table()), texts(fresh));
    // Shows that the entry did affect the results. Otherwise a window still holding the old ones
    // would pass the comparison above.
    QVERIFY(texts(fresh) != shownBefore);
    fx->state().Modified = false;
    // Redo changes the sheet as well, so it must hide the window and set Modified just like the
    // undo.
    key(Qt::Key_Y);
    QVERIFY(!fx->main().frmKojin()->isVisible());
    QVERIFY(fx->state().Modified);
}

void UndoWindowTest::undoneCellScrolledIntoView()
{
    // A small window and 301 rows make sure that row 250 and the top of the sheet cannot be in
    // view together.
    fx->main().resize(400, 300);
    sheet().setRowCount(301);
    fx->main().updateCompetitorCount();
    fx->setCell(2, 250, QStringLiteral("far"));
    QTest::qWait(0);
    sheet().setCurrent(2, 250);
    // The row has to be visible for the right click, which is aimed at the cell's rectangle in the
    // viewport.
    fx->grid().scrollToCurrent();
    QVERIFY(chooseInContextMenu(2, 250, QStringLiteral("mnuDelRow")));
    // The cell the undo goes to is current already, but out of view.
    sheet().setCurrent(0, 250);
    fx->grid().verticalScrollBar()->setValue(0);
    // Confirms the starting point: the cell is out of view, so its being visible at the end is the
    // undo's doing.
    QVERIFY(!fx->grid().viewport()->rect().intersects(cellRect(0, 250)));
    key(Qt::Key_Z);
    QCOMPARE(fx->cell(2, 250), QStringLiteral("far"));
    QCOMPARE(current(), QPoint(0, 250));
    // The whole rectangle must lie in the viewport. A cell cut off at the edge would not do.
    QVERIFY(fx->grid().viewport()->rect().contains(cellRect(0, 250)));
    // 301 rows less the heading make 300 competitors, so the count too is back to what it was
    // before the deletion.
    QCOMPARE(fx->main().statusText(), u8q("競技者数： 300人"));
}

void UndoWindowTest::newAndReadStartANewHistory()
{
    fx->enterCell(4, 1, QStringLiteral("1"));
    // The entry above left a step, so an empty history after this shows that it was discarded and
    // not that there was none.
    QVERIFY(fx->newSheet(3));
    popUp();
    QVERIFY(!itemEnabled("mnuUndo"));
    QVERIFY(!itemEnabled("mnuRedo"));
    key(Qt::Key_Z);
    QCOMPARE(fx->state().history.undoCount(), 0u);

    // Read: a file, then a step undone (a redo step), then Read again.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The first line becomes the heading row and the second row 1, so cell (4, 1) reads "100" once
    // the file is loaded.
    file.write("a,b,c,d,e,f,g\r\n1,2,3,0,100,100,100\r\n");
    file.close();
    // Entering and undoing leaves a step to redo. New was checked with a step to undo, Read is
    // checked with this other kind.
    fx->enterCell(4, 1, QStringLiteral("5"));
    key(Qt::Key_Z);
    QVERIFY(fx->state().history.canRedo());
    fx->modals().answerNextModal(QStringLiteral("OK")); // discard the edited sheet
    // Both answers are prepared before the command runs, since the question and the file dialog
    // open one after the other inside it.
    fx->chooseFileInNextDialog(path);
    QVERIFY(fx->triggerAction(QStringLiteral("mnuRead")));
    QVERIFY(fx->modals().allAnswered());
    QCOMPARE(fx->cell(4, 1), QStringLiteral("100"));
    popUp();
    QVERIFY(!itemEnabled("mnuUndo"));
    QVERIFY(!itemEnabled("mnuRedo"));
    // A redo step that had survived the reading would write "5" over the "100" from the file.
    key(Qt::Key_Y);
    QCOMPARE(fx->cell(4, 1), QStringLiteral("100"));
}

void UndoWindowTest::cancelledNewOrReadKeepsTheHistoryAndTheTyping_data()
{
    QTest::addColumn<QString>("command");
    // Either command asks first when the sheet has been edited, and cancelling must have the same
    // effect for both.
    QTest::newRow("new") << QStringLiteral("mnuShinki");
    QTest::newRow("read") << QStringLiteral("mnuRead");
}

void UndoWindowTest::cancelledNewOrReadKeepsTheHistoryAndTheTyping()
{
    QFETCH(QString, command);
    // Taken before the first entry, as the state that two undos have to reach.
    const QStringList before = texts(sheet());
    fx->enterCell(4, 1, QStringLiteral("200"));
    sheet().setCurrent(4, 2);
    fx->typeText(QStringLiteral("7")); // left in the editor
    // The typed character is already in the sheet while the editor is still open, though not yet
    // finished with Enter.
    QCOMPARE(fx->cell(4, 2), QStringLiteral("7"));
    fx->modals().answerNextModal(u8q("ｷｬﾝｾﾙ")); // keep the edited sheet
    QVERIFY(fx->triggerAction(command));
    QVERIFY(fx->modals().allAnswered());
    QTest::qWait(0);
    QCOMPARE(fx->cell(4, 2), QStringLiteral("7"));
    // Works whether or not the cancelled command closed the editor. If it is still open, Enter
    // ends the typing so that it counts as a step.
    if (fx->grid().cellEditor())
        fx->pressEnter();
    QTest::qWait(0);
    // The step before and the typing: two steps, undone to the sheet before either.
    const QStringList edited = texts(sheet());
    // Exactly two: the cancelled command has neither lost the typing nor split it, and has added
    // no step of its own.
    QCOMPARE(fx->state().history.undoCount(), 2u);
    key(Qt::Key_Z);
    key(Qt::Key_Z);
    QCOMPARE(texts(sheet()), before);
    key(Qt::Key_Y);
    key(Qt::Key_Y);
    // Both steps can be redone as well, which brings back the "200" and the "7".
    QCOMPARE(texts(sheet()), edited);
}

// Supplies main with a QApplication, which widgets need. The class with Q_OBJECT is declared in a
// source file, so its generated code is included below, after the declaration.
QTEST_MAIN(UndoWindowTest)
#include "UndoWindowTest.moc"

// Tables through the clipboard on the real main window: "表として貼り付け" and "表としてコピー"
// from the context menu and their keys, the one-cell paste by Ctrl+V, undo of a block, and a
// copied sheet pasted into a new sheet.

#include "UiFixture.h"
#include "app/Main.h"
#include "files/ScoreFile.h"
#include "platform/Clipboard.h"
#include "platform/Text.h"
#include "results/Kojin.h"
#include "results/ResultGrid.h"
#include "results/ResultsFile.h"
#include "sheet/Cp932.h"
#include "sheet/StringGrid.h"
#include "sheet/TableText.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>

using sp::u8q;
using sp::uitest::MainWindowFixture;

namespace {

// Drives the menus and keys of the main window with known clipboard contents, then checks the
// sheet, the clipboard, the undo items and the message boxes. Each test gets its own window with a
// three-game sheet from init(), so no test depends on another. Cells are addressed as (column,
// row): row 0 holds the headings, columns 0 to 3 lane, club, name and handicap, columns 4 to 6 the
// scores. Whole sheets are compared as code page bytes through rowsOf(), single cells as Unicode
// through fx->cell(). Message boxes are looked up in fx->modals() after the action.
const QString kOK = QStringLiteral("OK");

// Takes the cells as raw bytes, so two texts that look alike in Unicode but differ in the code
// page compare as different. The '|' after each cell keeps the borders: "1","23" gives "1|23|" and
// "12","3" gives "12|3|". The heading row is included, and a changed row count shows as a
// different list length.
QList<QByteArray> rowsOf(const sp::TextTable& t)
{
    QList<QByteArray> rows;
    for (int r = 0; r < t.rowCount(); ++r) {
        QByteArray row;
        for (int c = 0; c < t.colCount(); ++c)
            row += QByteArray::fromStdString(std::string(t.cell(c, r))) + '|';
        rows << row;
    }
    return rows;
}

} // namespace

class TableClipboardWindowTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test runs this before each test function and again before each data row of
    // keysOnTheSheet. The pending events are handled before the list of messages is cleared, so
    // what a test later finds in seen() comes from its own actions.
    void init()
    {
        fx = std::make_unique<MainWindowFixture>();
        QVERIFY(fx->newSheet(3));
        fx->main().resize(800, 400);
        QTest::qWait(0);
        fx->modals().clear();
    }
    // Also runs after a failed test, so a window left with an open editor does not reach the next
    // one.
    void cleanup() { fx.reset(); }

    void itemsAfterTheUndoItems();
    void pasteItemNeedsATable();
    void blockPastedAsOneStep();
    void refusedBlockChangesNothing();
    void keysOnTheSheet_data();
    void keysOnTheSheet();
    void editorKeepsItsKeys();
    void pasteFromTheMenuWhileTyping();
    void loneSurrogateRefusedByTheCellPaste();
    void copyPutsTextAndHtml();
    void copiedSheetPastesBackByteForByte();
    void resultsCopiedAsTheirFileCells();

  private:
    // Fetched from the state at each call rather than kept, so after fx->newSheet() the tests go
    // on with the current sheet.
    sp::TextTable& sheet() { return fx->state().sheet; }
    // For keys meant for the sheet itself. It moves the focus to the grid, so it does not suit a
    // test with an open cell editor; editorKeepsItsKeys sends its keys to fx->keyTarget() instead.
    void key(Qt::Key k, Qt::KeyboardModifiers mods)
    {
        fx->grid().setFocus();
        QTest::keyClick(&fx->grid(), k, mods);
    }

    std::unique_ptr<MainWindowFixture> fx;
};

void TableClipboardWindowTest::itemsAfterTheUndoItems()
{
    const QList<QAction*> items = fx->main().PopupMenu1->actions();
    const auto paste = items.indexOf(fx->action(QStringLiteral("mnuPasteTable")));
    // indexOf() gives -1 for an action that is not in the menu. An index of at least 2 also makes
    // the two look-backs below valid.
    QVERIFY(paste > 1);
    QVERIFY(items[paste - 1]->isSeparator());
    QCOMPARE(items[paste - 2]->objectName(), QStringLiteral("mnuRedo"));
    QCOMPARE(items[paste + 1]->objectName(), QStringLiteral("mnuCopyTable"));
    QCOMPARE(items[paste]->text(), u8q("表として貼り付け"));
    QCOMPARE(items[paste + 1]->text(), u8q("表としてコピー"));
    QCOMPARE(items[paste]->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+V")));
    QCOMPARE(items[paste + 1]->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+C")));
    QVERIFY(items[paste]->isShortcutVisibleInContextMenu());
}

void TableClipboardWindowTest::pasteItemNeedsATable()
{
    QAction* item = fx->action(QStringLiteral("mnuPasteTable"));
    // A tab or a line end makes a text a table, so a single cell with a line end counts ("80\n")
    // while a bare text does not.
    const struct {
        const char* text;
        bool enabled;
    } cases[] = {{"Tom Smith", false}, {"", false}, {"1\t2", true}, {"80\n", true}, {"80\r", true}};
    for (const auto& c : cases) {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.text));
        // The enabled state is worked out when the menu opens, so the handler is called again
        // after each change of the clipboard or the state.
        fx->main().PopupMenu1Popup();
        QVERIFY2(item->isEnabled() == c.enabled, c.text);
    }
    // Copying a table enables it; before any sheet it stays off.
    QVERIFY(fx->triggerAction(QStringLiteral("mnuCopyTable")));
    fx->main().PopupMenu1Popup();
    QVERIFY(item->isEnabled());
    // The clipboard still holds the table just copied, so the missing sheet alone has to switch
    // the item off.
    fx->state().GameCount = 0;
    fx->main().PopupMenu1Popup();
    QVERIFY(!item->isEnabled());
}

void TableClipboardWindowTest::blockPastedAsOneStep()
{
    const QList<QByteArray> before = rowsOf(sheet());
    // Checked before the paste, so that the same item being enabled afterwards is a result of the
    // paste.
    QVERIFY(!fx->action(QStringLiteral("mnuWrite"))->isEnabled());
    // Calc's text/plain form: LF after every row, a trailing blank kept in the name.
    QGuiApplication::clipboard()->setText(u8q("1\t北町クラブ\tTom Smith \t10\t180\t195\t201\n"
                                              "2\t南\t山田　太郎\t\t150\t\t300\n"
                                              "3\t東\t佐藤\t0\t-5\t0\t99\n"));
    QVERIFY(fx->triggerAction(QStringLiteral("mnuPasteTable")));
    QVERIFY(fx->modals().seen().empty());
    // The heading row and three pasted rows.
    QCOMPARE(sheet().rowCount(), 4);
    QCOMPARE(fx->cell(2, 1), QStringLiteral("Tom Smith"));
    QCOMPARE(fx->cell(2, 2), u8q("山田　太郎"));
    QCOMPARE(fx->cell(6, 3), QStringLiteral("99"));
    QCOMPARE(fx->main().statusText(), u8q("競技者数： 3人"));
    QVERIFY(fx->state().Modified);
    QVERIFY(fx->action(QStringLiteral("mnuWrite"))->isEnabled());
    // The block went in at the first column of the first player row, and the current cell stays at
    // its top left corner.
    QCOMPARE(QPoint(sheet().currentCol(), sheet().currentRow()), QPoint(0, 1));
    // The block is selected.
    QCOMPARE(fx->grid().selectionModel()->selectedIndexes().size(), 21);
    // One step of undo takes it all back, the added rows too; redo places it again.
    fx->main().PopupMenu1Popup();
    QCOMPARE(fx->action(QStringLiteral("mnuUndo"))->text(), u8q("元に戻す（表として貼り付け）"));
    const QList<QByteArray> after = rowsOf(sheet());
    QVERIFY(fx->triggerAction(QStringLiteral("mnuUndo")));
    QCOMPARE(rowsOf(sheet()), before);
    fx->main().PopupMenu1Popup();
    // Nothing is left to undo, so the rows and the texts were recorded together as one step.
    QVERIFY(!fx->action(QStringLiteral("mnuUndo"))->isEnabled());
    QVERIFY(fx->triggerAction(QStringLiteral("mnuRedo")));
    QCOMPARE(rowsOf(sheet()), after);
}

void TableClipboardWindowTest::refusedBlockChangesNothing()
{
    fx->setCell(4, 1, QStringLiteral("100"));
    // Cleared after the cell is prepared, so the check further down sees what the paste does and
    // not the setup.
    fx->state().Modified = false;
    const QList<QByteArray> before = rowsOf(sheet());
    sheet().setCurrent(4, 1);
    // Pasted at (4, 1), 120 and 99 would be valid and 301 and x are not. One bad value refuses the
    // whole block, so the 100 already in the cell must not become 120.
    QGuiApplication::clipboard()->setText(QStringLiteral("120\t301\n99\tx\n"));
    QVERIFY(fx->triggerAction(QStringLiteral("mnuPasteTable"), kOK));
    QVERIFY(fx->modals().allAnswered());
    QCOMPARE(fx->modals().seen().size(), std::size_t(1));
    QCOMPARE(fx->modals().seen().front().title, u8q("情報"));
    // One message lists both bad cells, counted from 1 within the block and not by sheet position:
    // 301 was bound for sheet cell (5, 1) and is reported as row 1, column 2.
    QCOMPARE(fx->modals().texts().front(),
             u8q("貼り付ける表に入力できない値があります。何も貼り付けませんでした。\n"
                 "表の 1 行目 2 列目: '301' は異常値です（300 を超えています）\n"
                 "表の 2 行目 2 列目: 'x' は整数ではありません"));
    QCOMPARE(rowsOf(sheet()), before);
    QVERIFY(!fx->state().Modified);
    fx->main().PopupMenu1Popup();
    QVERIFY(!fx->action(QStringLiteral("mnuUndo"))->isEnabled());
    // Too wide: from column 4 of a three-game sheet three columns fit.
    fx->modals().clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("1\t2\t3\t4\n"));
    QVERIFY(fx->triggerAction(QStringLiteral("mnuPasteTable"), kOK));
    QVERIFY(fx->modals().allAnswered());
    // front() is this message because the list was cleared after the previous one.
    QCOMPARE(fx->modals().texts().front(),
             u8q("貼り付ける表の列数が多すぎます。表は 4 列ありますが、この位置からは "
                 "3 列までしか貼り付けられません。"));
    // A character outside the code page, from a UTF-16 clipboard text with a lone surrogate.
    fx->modals().clear();
    QString lone = QStringLiteral("1\t");
    // Appended as a single UTF-16 unit, since half of a pair cannot be written as a character in
    // the literal.
    lone += QChar(0xD842);
    QGuiApplication::clipboard()->setText(lone);
    QVERIFY(fx->triggerAction(QStringLiteral("mnuPasteTable"), kOK));
    QVERIFY(fx->modals().allAnswered());
    QCOMPARE(fx->modals().texts().front(),
             u8q("表の 1 行目 2 列目の文字 U+D842 はシフトJISにない文字のため貼り付けできません"));
    // Compared once more after all three refusals, against the sheet as it was before the first.
    QCOMPARE(rowsOf(sheet()), before);
}

void TableClipboardWindowTest::keysOnTheSheet_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QString>("cell4"); // cell (4, 1) afterwards
    QTest::addColumn<QString>("cell5"); // cell (5, 1) afterwards
    const int ctrl = Qt::ControlModifier;
    const int ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // The expected cells may be plain literals, as Qt Test stores a const char* in a QString
    // column. Here two values land in two neighbouring cells.
    QTest::newRow("Ctrl+Shift+V, a block") << ctrlShift << QStringLiteral("120\t130\r\n") << "120"
                                           << "130";
    QTest::newRow("Ctrl+V, a block") << ctrl << QStringLiteral("120\t130\r\n") << "120"
                                     << "130";
    // One cell with a line end: the line end and the trailing blank go, the leading blank stays,
    // so " 120 \n" becomes " 120".
    QTest::newRow("Ctrl+V, one spreadsheet cell") << ctrl << QStringLiteral(" 120 \n") << " 120"
                                                  << "";
    // Any other text as "貼り付け": whole, without the score limit.
    QTest::newRow("Ctrl+V, a text") << ctrl << QStringLiteral("350") << "350"
                                    << "";
    QTest::newRow("Ctrl+Shift+V, a text: no table") << ctrlShift << QStringLiteral("350") << ""
                                                    << "";
}

void TableClipboardWindowTest::keysOnTheSheet()
{
    QFETCH(int, modifiers);
    QFETCH(QString, clip);
    QFETCH(QString, cell4);
    QFETCH(QString, cell5);
    sheet().setCurrent(4, 1);
    QGuiApplication::clipboard()->setText(clip);
    key(Qt::Key_V, Qt::KeyboardModifiers(modifiers));
    QVERIFY(fx->modals().seen().empty());
    QCOMPARE(fx->cell(4, 1), cell4);
    QCOMPARE(fx->cell(5, 1), cell5);
    // The key must act on the sheet and not start typing in the cell.
    QVERIFY(!fx->grid().cellEditor());
    // The one row that expects an empty cell (4, 1) is the one where nothing is pasted, so that
    // column also tells whether the sheet counts as modified. A new data row that fills only cell
    // (5, 1) would break this.
    QCOMPARE(fx->state().Modified, !cell4.isEmpty());
}

void TableClipboardWindowTest::editorKeepsItsKeys()
{
    sheet().setCurrent(2, 1);
    fx->typeText(QStringLiteral("Ab"));
    QVERIFY(fx->grid().cellEditor());
    QGuiApplication::clipboard()->setText(QStringLiteral("X\tY"));
    // The editor's own keys: nothing goes to the sheet as a block.
    QTest::keyClick(fx->keyTarget(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(fx->keyTarget(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    // A block paste at (2, 1) would have put Y here, in the cell to the right.
    QCOMPARE(fx->cell(3, 1), QString());
    // A table copy would have replaced this text.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("X\tY"));
    QVERIFY(fx->grid().cellEditor());
}

void TableClipboardWindowTest::pasteFromTheMenuWhileTyping()
{
    // The typing ends as it is (its own step) before the block comes, which then stays.
    sheet().setCurrent(4, 1);
    fx->typeText(QStringLiteral("17"));
    QVERIFY(fx->grid().cellEditor());
    QGuiApplication::clipboard()->setText(QStringLiteral("120\t130\n"));
    QVERIFY(fx->triggerAction(QStringLiteral("mnuPasteTable")));
    // Gives queued events time to run, so a late end of the typing that wrote 17 over the pasted
    // 120 would be noticed.
    QTest::qWait(20);
    QVERIFY(!fx->grid().cellEditor());
    QCOMPARE(fx->cell(4, 1), QStringLiteral("120"));
    QCOMPARE(fx->cell(5, 1), QStringLiteral("130"));
    // One undo takes back the block alone. If typing and paste shared a step, cell (4, 1) would be
    // empty here instead of 17.
    QVERIFY(fx->triggerAction(QStringLiteral("mnuUndo")));
    QCOMPARE(fx->cell(4, 1), QStringLiteral("17"));
    QCOMPARE(fx->cell(5, 1), QString());
}

void TableClipboardWindowTest::loneSurrogateRefusedByTheCellPaste()
{
    // Half of a surrogate pair has no character: refused, never stored as a substitute.
    sheet().setCurrent(2, 1);
    QString text = QStringLiteral("A");
    text += QChar(0xD842);
    QGuiApplication::clipboard()->setText(text);
    // The answer is set up before the action that raises the message.
    fx->modals().answerNextModal(kOK);
    QVERIFY(fx->triggerAction(QStringLiteral("mnuPasteCell")));
    QVERIFY(fx->modals().allAnswered());
    QCOMPARE(fx->modals().texts().size(), 1);
    QVERIFY(fx->modals().texts().front().endsWith(u8q("' はシフトJISにない文字のため入力できません")));
    // The valid "A" is not kept either: the text is refused as a whole.
    QCOMPARE(fx->cell(2, 1), QString());
    QVERIFY(!fx->state().Modified);
}

void TableClipboardWindowTest::copyPutsTextAndHtml()
{
    // A tab and quotes inside a cell would read as a cell border and as quoting, so this text
    // shows how both forms protect them.
    fx->setCell(1, 1, u8q("北町\t\"R\""));
    fx->setCell(2, 1, u8q("Tom Smith"));
    fx->setCell(4, 1, QStringLiteral("180"));
    key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    // The heading row comes first with its blanks kept, and CR LF ends each row, the last one too.
    // The cell with the tab is put in quotes and its own quotes are doubled, so "R" becomes ""R"".
    // Empty cells still get their tabs: six tabs for seven columns.
    QCOMPARE(data->text(), u8q("ﾚｰﾝ#\t 所　属 \t 　氏　名　\tﾊﾝﾃﾞｨ\t 1Ｇ \t 2Ｇ \t 3Ｇ \r\n"
                               "\t\"北町\t\"\"R\"\"\"\tTom Smith\t\t180\t\t\r\n"));
    QVERIFY(data->hasHtml());
    // In the HTML form the tab and the quotes are written as character references instead.
    QVERIFY(data->html().contains(
        u8q("<tr><td></td><td>北町&#9;&quot;R&quot;</td><td>Tom Smith</td><td></td><td>180</td>")));
    QVERIFY(data->html().contains(u8q("<th> 1Ｇ </th>")));
}

void TableClipboardWindowTest::copiedSheetPastesBackByteForByte()
{
    // Texts Enter would keep, also characters that share a Unicode form with another code
    // (an IBM extension, an NEC row 13 duplicate) and bytes that do not decode.
    sheet().setRowCount(4);
    // Bytes are written as hex escapes, which run on as long as hex digits follow: \x40r ends
    // before the r, but a letter from a to f there would become part of the escape.
    const std::string cells[3][7] = {
        {"1", sp::sjis("北町クラブ"), "Tom Smith", "10", "180", "195", "201"},
        {"2", "\xFA\x5B\x87\x90", sp::sjis("髙橋　①"), "-6", "$12C", "", "0"},
        {"A-3", "q\x85\x40r", "say \"hi\"\tthere", "", "300", "-5", ""},
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 7; ++c)
            sheet().setCell(c, r + 1, cells[r][c]);
    const QList<QByteArray> copied = rowsOf(sheet());
    QVERIFY(fx->triggerAction(QStringLiteral("mnuCopyTable")));
    QVERIFY(fx->newSheet(3));
    QVERIFY(fx->triggerAction(QStringLiteral("mnuPasteTable")));
    QVERIFY(fx->modals().unexpected().isEmpty());
    // Bytes that do not decode cannot come back through Unicode text, so this equality needs more
    // on the clipboard than the plain text.
    QCOMPARE(rowsOf(sheet()), copied);
    // The text form alone, as another program hands it back, gives the same texts (bytes that
    // do not decode excepted: they come as U+FFFD, which the code page has not).
    sheet().setCell(1, 3, "Q");
    QVERIFY(fx->triggerAction(QStringLiteral("mnuCopyTable")));
    const QString text = QGuiApplication::clipboard()->text();
    QVERIFY(fx->newSheet(3));
    // setText() replaces the whole clipboard content, so any other form put there by the copy is
    // gone and the paste has the text alone to work from.
    QGuiApplication::clipboard()->setText(text);
    QVERIFY(fx->triggerAction(QStringLiteral("mnuPasteTable")));
    QCOMPARE(fx->cell(2, 2), u8q("髙橋　①"));
    QCOMPARE(fx->cell(2, 3), u8q("say \"hi\"\tthere"));
    // The copied text starts with the heading row, which must not turn into a fourth player: one
    // heading row and three players remain.
    QCOMPARE(sheet().rowCount(), 4);
}

void TableClipboardWindowTest::resultsCopiedAsTheirFileCells()
{
    sheet().setRowCount(3);
    const char* rows[2][7] = {{"1", "A", "Ann", "10", "180", "190", "200"},
                              {"2", "B", "Bob", "0", "1000", "100", "100"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 7; ++c)
            fx->setCell(c, r + 1, QString::fromUtf8(rows[r][c]));
    QVERIFY(fx->triggerAction(QStringLiteral("mnuKojinSeiseki")));
    sp::TfrmKojin* kojin = fx->main().frmKojin();
    QVERIFY(kojin->isVisible());
    // The results window has its own action of this name, with Ctrl+C where the main window uses
    // Ctrl+Shift+C.
    QAction* copy = kojin->findChild<QAction*>(QStringLiteral("mnuCopyTable"));
    QVERIFY(copy);
    QCOMPARE(copy->text(), u8q("表としてコピー"));
    QCOMPARE(copy->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
    const QList<QAction*> items = kojin->PopupMenu1->actions();
    // If the action were not in this menu its index would be -1, which cannot equal another index
    // plus 1.
    QCOMPARE(items.indexOf(copy), items.indexOf(kojin->mnuCsvSave) + 1);
    // Ctrl+C on the grid: the cells of the results file, tab-separated.
    kojin->activateWindow();
    // The shortcut needs an active window, and activation may arrive later than the request.
    QVERIFY(QTest::qWaitForWindowActive(kojin));
    kojin->StringGrid1->setFocus();
    // Emptied first, so the text read below can only come from this key press.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(kojin->StringGrid1, Qt::Key_C, Qt::ControlModifier);
    // Kept in a variable because the string_view handed to parseBlock() points into its bytes.
    const QByteArray tsv = QGuiApplication::clipboard()->text().toUtf8();
    const auto copied = sp::tabletext::parseBlock(std::string_view(tsv.constData(), tsv.size())).rowsCopy();
    auto file = sp::files::parseScoreFile(sp::kojinResultsFile(kojin->table())).rowsCopy();
    // The file cells are in the code page and the clipboard cells in UTF-8, so the file side is
    // converted before comparing.
    for (auto& row : file)
        for (auto& cell : row)
            cell = sp::cp932::toUtf8(cell);
    // The comparison of both lists would also hold if the two had lost the same rows; the row
    // count of the table rules that out.
    QCOMPARE(copied.size(), std::size_t(kojin->table().rowCount()));
    QCOMPARE(copied, file);
    QVERIFY(QGuiApplication::clipboard()->mimeData()->hasHtml());
}

// Creates the application object and runs the private slots. The .moc include below is needed
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TableClipboardWindowTest)
#include "TableClipboardWindowTest.moc"

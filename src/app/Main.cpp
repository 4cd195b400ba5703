/*
 * Runs the main window: it builds the grid, status bar and menus, and turns each menu item, key
 * and mouse action into a command on the shared state m_state. Commands that can fail go through
 * runCommand, which afterwards drops the recovery copy if the sheet is unmodified. Changes of
 * cells or rows go through recordStep, so that they can be undone, and then SheetChanged, which
 * marks the sheet modified, hides the result windows and tells the recovery keeper. The result,
 * settings and board windows share the same m_state, so they are destroyed before it.
 */
#include "app/Main.h"

#include "app/Ver.h"
#include "board/Board.h"
#include "components/NewCtrls.h"
#include "components/SysCtrls.h"
#include "files/FileCommands.h"
#include "files/MainFileCommands.h"
#include "files/RecoveryKeeper.h"
#include "help/HelpWindow.h"
#include "platform/Clipboard.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/Printer.h"
#include "platform/Text.h"
#include "printing/MainPrintCommands.h"
#include "results/Dantai.h"
#include "results/Kojin.h"
#include "results/ResultsCommands.h"
#include "settings/OptionStore.h"
#include "settings/Settei2.h"
#include "settings/Store.h"
#include "sheet/CellEntry.h"
#include "sheet/Cp932.h"
#include "sheet/EditCommands.h"
#include "sheet/Failure.h"
#include "sheet/MainTableCommands.h"
#include "sheet/NewSheet.h"
#include "sheet/Settei.h"
#include "sheet/SheetHistory.h"
#include "sheet/StringGrid.h"
#include "sheet/TableUtils.h"
#include "sheet/TextTableModel.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QTimer>

#include <new>

namespace sp {

using dialogs::Answer;
using dialogs::Buttons;
using dialogs::Kind;

// The message boxes and window steps of Enter.
class TfrmMain::EntryPrompts final : public EntryUi {
  public:
    // Lets the entry code ask and report without knowing the window. One is made on the stack for
    // each Enter and holds just a reference, so it must not outlive the key handler.
    explicit EntryPrompts(TfrmMain& main) : m_main(main) {}
    void sheetChanged() override { m_main.SheetChanged(); }
    void enableMenusAfterEnter() override { m_main.enableMenusAfterEnter(); }
    void information(const std::string& text) override
    {
        dialogs::message(&m_main, Kind::Information, toQString(text), Buttons::Ok);
    }
    bool askYesNo(const std::string& text) override
    {
        // Anything but Yes counts as no, including a box closed without an answer.
        return dialogs::message(&m_main, Kind::Warning, toQString(text), Buttons::YesNo) == Answer::Yes;
    }
    void error(const std::string& text) override
    {
        dialogs::message(&m_main, Kind::Error, toQString(text), Buttons::Ok);
    }

  private:
    TfrmMain& m_main;
};

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TfrmMain"));
    setWindowTitle(u8q(" ストライクパッド"));
    setWindowIcon(programIcon());
    setFont(fonts::font(fonts::pGothic(), 12));

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(client);
    // The client area is watched, not the window, because its size is what remains after the menu
    // bar and the status bar; eventFilter passes its resizes to FormResize.
    client->installEventFilter(this);

    StringGrid1 = new StringGrid(m_state.sheet, client);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setAccessibleName(u8q("成績表"));
    StringGrid1->setGridFont(fonts::font(fonts::gothic(), 15));
    StringGrid1->move(8, 0);
    StringGrid1->setKeyPressHandler([this](QChar& key) { StringGrid1KeyPress(key); });
    StringGrid1->setDrawCellHandler(
        [this](int col, int row) { return sheetCellDrawing(m_state.sheet, col, row); });
    StringGrid1->setMouseDownHandler([this](Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos) {
        StringGrid1MouseDown(button, shift, pos);
    });
    // A game count of 0 means that no sheet has been set up, so the cells take no typing.
    StringGrid1->setEditingAllowed([this] { return m_state.GameCount != 0; });
    StringGrid1->setRefusalHandler([this](const QString& message) {
        // Out of the editor's own event first; the box takes the focus.
        QTimer::singleShot(
            0, this, [this, message] { dialogs::message(this, Kind::Information, message, Buttons::Ok); });
    });
    // Typed text is in the sheet before Enter: the sheet has changed, so a shown result window
    // no longer belongs to it, and New, Read and Exit must not discard the typing unasked.
    // The checks and the menu changes still wait for Enter.
    StringGrid1->setCellEditedHandler([this] { SheetChanged(); });
    connect(StringGrid1, &StringGrid::contextMenuWanted, this, &TfrmMain::showPopupMenu);
    StringGrid1->installEventFilter(this); // the table clipboard keys
    // The typing is one undo step with its Enter, or one of its own when the editor is left
    // otherwise: the Enter comes right after the editor closes, so the check waits for it.
    StringGrid1->setEditorOpenedHandler([this](int col, int row, const std::string& before) {
        m_state.history.typingBegan(m_state, col, row, before, sjis("入力"));
    });
    StringGrid1->setEditorClosedHandler([this] {
        // If an editor is open again on the next turn, the typing is left unfinished here and the
        // close of that editor comes back to this check.
        QTimer::singleShot(0, this, [this] {
            if (!StringGrid1->cellEditor())
                m_state.history.typingEnded(m_state);
        });
    });
    // The grid hands over the move as a function instead of doing it first, so the history can
    // take what it needs before the rows change places.
    StringGrid1->setRowMoveHandler([this](int from, int to, const std::function<void()>& move) {
        recordStep("行の移動", StepExtent::rowMoved(from, to), move);
    });
    connect(StringGrid1, &StringGrid::undoWanted, this, &TfrmMain::mnuUndoClick);
    connect(StringGrid1, &StringGrid::redoWanted, this, &TfrmMain::mnuRedoClick);

    // Every change of the cells, also one that does not mark the sheet modified (a row
    // dragged), reaches the recovery copy through the model.
    m_recovery = std::make_unique<files::RecoveryKeeper>(m_state);
    m_recovery->follow(StringGrid1->tableModel());
    m_recovery->setWindow(this);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFont(fonts::font(fonts::gothic(), 15));
    StatusBar1->setFixedHeight(23);
    StatusBar1->setSizeGripEnabled(true);
    StatusBar1Panel = new QLabel(StatusBar1);
    StatusBar1Panel->setObjectName(QStringLiteral("StatusBar1Panel0"));
    StatusBar1Panel->setMinimumWidth(50);
    StatusBar1->addWidget(StatusBar1Panel);
    setStatusBar(StatusBar1);

    buildMenus();
    buildPopupMenu();
    // The menu bar's height is added to 211: a 22-pixel menu bar gives a window 233 high. The
    // menus have to exist by now, since the size hint depends on their items.
    resize(304, 211 + menuBar()->sizeHint().height());

    WinPlace1 = new TWinPlace(this, QStringLiteral("WinPlace1"));
    WinPlace1->setKeyName(store::kProgramKey);
    AnimateForm1 = new TAnimateForm(this); // throws unless this is the program's first form

    // This sets menu marks and restores the placement, so it has to follow buildMenus,
    // buildPopupMenu and WinPlace1.
    FormCreate();

    // The other windows, in start-up order.
    m_frmSettei = std::make_unique<TfrmSettei>(m_state);
    m_frmVer = std::make_unique<TfrmVer>();
    m_frmKojin = std::make_unique<TfrmKojin>(m_state);
    m_frmDantai = std::make_unique<TfrmDantai>(m_state);
    m_frmSettei2 = std::make_unique<TfrmSettei2>(m_state);
    // A settings change can make shown results stale, so the settings window gets a way to hide
    // them without knowing this window.
    m_frmSettei2->setOnHideResults([this] { hideResultWindows(); });
    setApplicationMainForm(this);
}

TfrmMain::~TfrmMain()
{
    m_recovery.reset(); // a copy being written is finished first; an unsaved one stays
    // Reverse order of creation; the main window goes last.
    m_frmBoard.reset();
    m_frmHelp.reset();
    m_frmSettei2.reset();
    m_frmDantai.reset();
    m_frmKojin.reset();
    m_frmVer.reset();
    m_frmSettei.reset();
    // The placement can still be saved here: WinPlace1 is a child object, which Qt deletes in the
    // base class destructor, after this body has ended.
    FormDestroy();
    // The grid goes before the sheet it shows, which is a member of this window.
    delete StringGrid1;
    StringGrid1 = nullptr;
}

void TfrmMain::FormCreate()
{
    settings::readStoredOptions(m_state.options, this);
    // Houkou 0 moves the cell cursor from left to right after an entry and any other value moves
    // it downwards; the two marks always show opposite states.
    mnuLeftToRight->setChecked(m_state.options.Houkou == 0);
    mnuUpToDown->setChecked(m_state.options.Houkou != 0);
    runCommand([this] { WinPlace1->RestorePlacement(); }); // a failed restore is shown; creation goes on
    m_state.Modified = false;
    // Set after the stored options are read, so each start begins with 11.
    m_state.options.PrintFontSize = 11;
}

void TfrmMain::FormDestroy()
{
    // The direction can be changed from the context menu without the settings window, so it is
    // written at the end of the program.
    settings::writeHoukou(m_state.options);
    WinPlace1->SavePlacement();
}

QAction* TfrmMain::addItem(QMenu* menu, const char* name, const char* caption, void (TfrmMain::*slot)())
{
    QAction* action = menu->addAction(u8q(caption));
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, slot);
    return action;
}

void TfrmMain::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    auto submenu = [&](const char* name, const char* caption) {
        QMenu* menu = bar->addMenu(u8q(caption));
        menu->setObjectName(QString::fromLatin1(name));
        // The menu and its action share one name. The action is the part kept in the mnu fields,
        // because disabling it greys out the whole submenu at once.
        menu->menuAction()->setObjectName(QString::fromLatin1(name));
        return menu;
    };

    QMenu* file = submenu("mnuFile", "ファイル");
    mnuFile = file->menuAction();
    mnuShinki = addItem(file, "mnuShinki", "新規作成", &TfrmMain::mnuShinkiClick);
    mnuRead = addItem(file, "mnuRead", "読み込み", &TfrmMain::mnuReadClick);
    mnuRewrite = addItem(file, "mnuRewrite", "上書き保存", &TfrmMain::mnuRewriteClick);
    mnuWrite = addItem(file, "mnuWrite", "名前を付けて保存", &TfrmMain::mnuWriteClick);
    file->addSeparator();
    mnuEnd = addItem(file, "mnuEnd", "終 了", &TfrmMain::mnuEndClick);

    QMenu* hyouji = submenu("mnuHyouji", "表示");
    mnuHyouji = hyouji->menuAction();
    mnuFixedCols = addItem(hyouji, "mnuFixedCols", "固定列表示", &TfrmMain::mnuFixedColsClick);
    mnuFixedCols->setCheckable(true);

    QMenu* seiseki = submenu("mnuSeiseki", "成績");
    mnuSeiseki = seiseki->menuAction();
    mnuKojinSeiseki = addItem(seiseki, "mnuKojinSeiseki", "個人成績", &TfrmMain::mnuKojinSeisekiClick);
    mnuDantaiSeiseki = addItem(seiseki, "mnuDantaiSeiseki", "団体成績", &TfrmMain::mnuDantaiSeisekiClick);
    seiseki->addSeparator();
    mnuKojinCsv = addItem(seiseki, "mnuKojinCsv", "個人成績をCSVで保存", &TfrmMain::mnuKojinCsvClick);
    mnuDantaiCsv = addItem(seiseki, "mnuDantaiCsv", "団体成績をCSVで保存", &TfrmMain::mnuDantaiCsvClick);
    seiseki->addSeparator();
    mnuBoard = addItem(seiseki, "mnuBoard", "成績ボード", &TfrmMain::mnuBoardClick);

    QMenu* print = submenu("Print1", "印刷");
    Print1 = print->menuAction();
    mnuPrinterSetup = addItem(print, "mnuPrinterSetup", "プリンタの設定", &TfrmMain::mnuPrinterSetupClick);
    print->addSeparator();
    mnuProof = addItem(print, "mnuProof", "チェックリスト", &TfrmMain::mnuProofClick);
    mnuKojinPrint = addItem(print, "mnuKojinPrint", "個人成績表", &TfrmMain::mnuKojinPrintClick);
    mnuDantaiPrint = addItem(print, "mnuDantaiPrint", "団体成績表", &TfrmMain::mnuDantaiPrintClick);
    print->addSeparator();
    printing::addPreviewAndPdfMenus(*this, print);

    // "設定" is a command on the menu bar itself.
    mnuSettei = bar->addAction(u8q("設定"));
    mnuSettei->setObjectName(QStringLiteral("mnuSettei"));
    connect(mnuSettei, &QAction::triggered, this, &TfrmMain::mnuSetteiClick);

    QMenu* help = submenu("N3", "ヘルプ");
    N3 = help->menuAction();
    mnuHelp = addItem(help, "mnuHelp", "操作説明", &TfrmMain::mnuHelpClick);
    mnuVersion = addItem(help, "mnuVersion", "バージョン", &TfrmMain::mnuVersionClick);

    // The program starts with no sheet, so saving, results and printing are off, just as New
    // leaves them. The first accepted Enter, a file read or a recovered sheet turns them on.
    mnuRewrite->setEnabled(false);
    mnuWrite->setEnabled(false);
    setFileResultsPrintMenus(false);
}

void TfrmMain::buildPopupMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QMenu* m = PopupMenu1;
    mnuCopyCell = addItem(m, "mnuCopyCell", "コピー", &TfrmMain::mnuCopyCellClick);
    mnuPasteCell = addItem(m, "mnuPasteCell", "貼り付け", &TfrmMain::mnuPasteCellClick);
    m->addSeparator();
    mnuClearCell = addItem(m, "mnuClearCell", "セルの内容消去", &TfrmMain::mnuClearCellClick);
    mnuClearRow = addItem(m, "mnuClearRow", "行の内容消去", &TfrmMain::mnuClearRowClick);
    mnuClearCol = addItem(m, "mnuClearCol", "列の内容消去", &TfrmMain::mnuClearColClick);
    mnuClearAll = addItem(m, "mnuClearAll", "全セル内容消去", &TfrmMain::mnuClearAllClick);
    m->addSeparator();
    mnuInsRow = addItem(m, "mnuInsRow", "競技者（行）の追加", &TfrmMain::mnuInsRowClick);
    mnuInsRow10 = addItem(m, "mnuInsRow10", "人数を指定して競技者追加", &TfrmMain::mnuInsRow10Click);
    mnuDelRow = addItem(m, "mnuDelRow", "競技者（行）の削除", &TfrmMain::mnuDelRowClick);
    m->addSeparator();
    mnuLeftToRight = addItem(m, "mnuLeftToRight", "ｾﾙｶｰｿﾙは左から右へ移動", &TfrmMain::mnuLeftToRightClick);
    mnuUpToDown = addItem(m, "mnuUpToDown", "ｾﾙｶｰｿﾙは上から下へ移動", &TfrmMain::mnuUpToDownClick);
    // The two items are marked as a pair by their click handlers, not by an action group, so a
    // change to one handler needs the same change in the other.
    mnuLeftToRight->setCheckable(true);
    mnuUpToDown->setCheckable(true);
    m->addSeparator();
    mnuUndo = addItem(m, "mnuUndo", "元に戻す", &TfrmMain::mnuUndoClick);
    mnuRedo = addItem(m, "mnuRedo", "やり直し", &TfrmMain::mnuRedoClick);
    // The keys are the grid's (StringGrid: not while the cell editor is open); shown here, they
    // act only while the menu is open.
    mnuUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    mnuRedo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    for (QAction* a : {mnuUndo, mnuRedo}) {
        a->setShortcutContext(Qt::WidgetShortcut);
        a->setShortcutVisibleInContextMenu(true);
    }
    updateUndoItems();
    m->addSeparator();
    mnuPasteTable = addItem(m, "mnuPasteTable", "表として貼り付け", &TfrmMain::mnuPasteTableClick);
    mnuCopyTable = addItem(m, "mnuCopyTable", "表としてコピー", &TfrmMain::mnuCopyTableClick);
    // The keys are shown here and handled by the grid, where the cell editor keeps its own.
    mnuPasteTable->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
    mnuCopyTable->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    mnuPasteTable->setShortcutContext(Qt::WidgetShortcut);
    mnuCopyTable->setShortcutContext(Qt::WidgetShortcut);
    for (QAction* a : {mnuPasteTable, mnuCopyTable})
        a->setShortcutVisibleInContextMenu(true);
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TfrmMain::PopupMenu1Popup);
}

void TfrmMain::setFileResultsPrintMenus(bool enabled)
{
    // The Print menu itself is not in this list, so the printer can be set up before there is a
    // sheet.
    for (QAction* a : {mnuHyouji, mnuSeiseki, mnuProof, mnuKojinPrint, mnuDantaiPrint})
        a->setEnabled(enabled);
}

void TfrmMain::enableMenusAfterEnter()
{
    // Overwriting needs a file to overwrite: a sheet that was never read or saved has an empty
    // name and offers just the save under a name.
    if (!m_state.CurrentFileName.empty())
        mnuRewrite->setEnabled(true);
    mnuWrite->setEnabled(true);
    setFileResultsPrintMenus(true);
}

void TfrmMain::setMenusAfterRead()
{
    // Right after a read the file and the sheet agree, so overwriting stays off until the next
    // Enter.
    mnuRewrite->setEnabled(false);
    mnuWrite->setEnabled(true);
    setFileResultsPrintMenus(true);
}

void TfrmMain::setMenusAfterSave()
{
    mnuRewrite->setEnabled(false);
}

void TfrmMain::clearFixedColsMark()
{
    // setChecked does not emit triggered, so clearing the mark does not run the command and leaves
    // the fixed columns as they are.
    mnuFixedCols->setChecked(false);
}

void TfrmMain::sheetReset()
{
    // For a sheet replaced or refilled directly in m_state.sheet, past the model: the view is told
    // to take everything anew.
    StringGrid1->tableModel().refresh();
}

void TfrmMain::runCommand(const std::function<void()>& command)
{
    // A return inside a command leaves just the lambda, so followRecovery also runs for commands
    // that were cancelled or refused.
    dialogs::runCommand(this, command);
    followRecovery();
}

// Every command ends here: one that left the sheet unmodified (a save, New, Read) has no
// use for a recovery copy any more.
void TfrmMain::followRecovery()
{
    if (m_recovery && !m_state.Modified)
        m_recovery->discard();
}

void TfrmMain::SheetChanged()
{
    // The flag is set before the other steps, so a command that ends after this call keeps its
    // recovery copy: followRecovery discards it just when the flag is false.
    m_state.Modified = true;
    hideResultWindows();
    if (m_recovery)
        m_recovery->sheetChanged();
}

void TfrmMain::restoreRecoveredSheet(recovery::RecoveredSheet copy)
{
    runCommand([&] {
        // The restored sheet has to be marked modified by this call, otherwise the followRecovery
        // at the end of runCommand would discard the recovery copy though nothing has been saved
        // yet.
        files::restoreSheet(m_state, std::move(copy));
        clearFixedColsMark();
        hideResultWindows();
        sheetReset();
        if (m_state.CurrentFileName.empty())
            setCaptionNoname();
        else
            setCaptionForFile(m_state.CurrentFileName);
        updateCompetitorCount();
        enableMenusAfterEnter();
    });
}

void TfrmMain::hideResultWindows()
{
    // The windows are tested for null because they are made late in the constructor, after the
    // handlers that can lead here have been set.
    if (m_frmKojin && m_frmKojin->isVisible())
        m_frmKojin->hide();
    if (m_frmDantai && m_frmDantai->isVisible())
        m_frmDantai->hide();
    // Whatever makes the results windows stale brings the board up to date.
    if (m_frmBoard)
        m_frmBoard->sheetChanged();
}

void TfrmMain::setCaptionForFile(const std::string& pathUtf8)
{
    // The title shows the name without its folder: /data/taikai.csv becomes taikai.csv after the
    // dash.
    setWindowTitle(u8q(" ストライクパッド - ") + QFileInfo(QString::fromStdString(pathUtf8)).fileName());
}

void TfrmMain::setCaptionNoname()
{
    setWindowTitle(u8q(" ストライクパッド - noname"));
}

void TfrmMain::updateCompetitorCount()
{
    StatusBar1Panel->setText(toQString(competitorCountText(m_state.sheet.rowCount())));
}

QString TfrmMain::statusText() const
{
    return StatusBar1Panel->text();
}

// New: the steps in their order.
void TfrmMain::mnuShinkiClick()
{
    runCommand([this] {
        if (m_state.Modified && dialogs::message(this, Kind::Warning, u8q("現在の編集内容は破棄されます。"),
                                                 Buttons::OkCancel) != Answer::Ok)
            return;
        clearToSingleCell(m_state.sheet);
        // The recorded steps describe cells of the old sheet and would not fit the new one.
        m_state.history.clear();
        clearFixedColsMark();
        hideResultWindows();
        // The old sheet is given up before the settings dialog opens. Leaving that dialog without
        // a game count therefore gives an empty, unmodified sheet and not the old one back.
        m_state.Modified = false;
        m_state.CurrentFileName.clear();
        setCaptionNoname();
        mnuRewrite->setEnabled(false);
        mnuWrite->setEnabled(false);
        setFileResultsPrintMenus(false);
        dialogs::execReleasingPixels(*m_frmSettei);
        // With 0 games the sheet stays a single cell and takes no entry. Otherwise the sheet is
        // built, but the menus switched off above stay off until the first Enter.
        if (m_state.GameCount == 0)
            return;
        buildNewSheet(m_state.sheet, m_state.GameCount);
        updateCompetitorCount();
    });
}

void TfrmMain::mnuReadClick()
{
    runCommand([this] { files::mnuReadClick(*this); });
}

void TfrmMain::mnuRewriteClick()
{
    runCommand([this] { files::mnuRewriteClick(*this); });
}

void TfrmMain::mnuWriteClick()
{
    runCommand([this] { files::mnuWriteClick(*this); });
}

bool TfrmMain::askEndWithUnsaved()
{
    return dialogs::message(this, Kind::Warning, u8q("保存されていませんが終了してよいですか？"),
                            Buttons::OkCancel) == Answer::Ok;
}

void TfrmMain::mnuEndClick()
{
    if (m_state.Modified && !askEndWithUnsaved())
        return;
    // close() calls closeEvent, which would ask the same question a second time without this flag.
    // It is taken back afterwards, so that a later use of the close box asks again.
    m_endConfirmed = true;
    close();
    m_endConfirmed = false;
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // The close box asks like Exit, so unsaved changes are never lost without a question.
    if (!m_endConfirmed && m_state.Modified && !askEndWithUnsaved()) {
        event->ignore();
        return;
    }
    event->accept();
    // A normal end, or unsaved changes the operator chose to discard.
    m_recovery->discard();
    // The program ends with its main window, even while a result window is still shown.
    QCoreApplication::quit();
}

void TfrmMain::mnuFixedColsClick()
{
    runCommand([this] {
        // The mark follows the view: it moves only when the grid takes the new fixed count
        // (a triggered action has already flipped it, a direct call has not).
        const bool on = m_state.sheet.fixedCols() == 0;
        // The mark is first set to the old state, so it stays right if setFixedCols throws. With
        // no fixed columns, on is true: the mark goes off, 3 columns are fixed, then the mark goes
        // on.
        mnuFixedCols->setChecked(!on);
        m_state.sheet.setFixedCols(on ? 3 : 0);
        mnuFixedCols->setChecked(on);
    });
}

void TfrmMain::mnuKojinSeisekiClick()
{
    runCommand([this] { results::mnuKojinSeisekiClick(*m_frmKojin); });
}

void TfrmMain::mnuDantaiSeisekiClick()
{
    runCommand([this] { results::mnuDantaiSeisekiClick(*m_frmDantai); });
}

void TfrmMain::mnuKojinCsvClick()
{
    runCommand([this] { results::saveKojinCsv(*m_frmKojin, *this); });
}

void TfrmMain::mnuDantaiCsvClick()
{
    runCommand([this] { results::saveDantaiCsv(*m_frmDantai, *this); });
}

void TfrmMain::mnuBoardClick()
{
    // The board is made when it is first wanted and lives until shut-down.
    if (!m_frmBoard)
        m_frmBoard = std::make_unique<TfrmBoard>(m_state);
    m_frmBoard->showBoard();
}

void TfrmMain::mnuPrinterSetupClick()
{
    // The dialog works on the program's one printer object, so accepted choices hold for later
    // print commands and its result needs no handling here.
    QPrintDialog dialog(&programPrinter(), this);
    dialog.setObjectName(QStringLiteral("PrinterSetupDialog1"));
    dialog.exec();
}

void TfrmMain::mnuProofClick()
{
    runCommand([this] { printing::mnuProofClick(*this); });
}

void TfrmMain::mnuKojinPrintClick()
{
    runCommand([this] { printing::mnuKojinPrintClick(*this); });
}

void TfrmMain::mnuDantaiPrintClick()
{
    runCommand([this] { printing::mnuDantaiPrintClick(*this); });
}

void TfrmMain::mnuSetteiClick()
{
    dialogs::execReleasingPixels(*m_frmSettei2);
}

void TfrmMain::mnuHelpClick()
{
    // The manual's window is made when it is first wanted and lives until shut-down.
    if (!m_frmHelp)
        m_frmHelp = std::make_unique<TfrmHelp>();
    m_frmHelp->showContents();
}

void TfrmMain::mnuVersionClick()
{
    dialogs::execReleasingPixels(*m_frmVer);
}

void TfrmMain::FormResize()
{
    const QWidget* client = centralWidget();
    const int left = 8;
    // The grid leaves 8 pixels at the left, right and bottom and none at the top: a client area of
    // 304 by 200 gives a grid of 288 by 192.
    StringGrid1->setGeometry(left, 0, client->width() - 2 * left, client->height() - 8);
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        FormResize();
    // The test for the editor comes before sheetKey, so the table keys act on the sheet only while
    // no cell is being typed in. Returning true keeps a handled key from the grid.
    if (watched == StringGrid1 && event->type() == QEvent::KeyPress && !StringGrid1->cellEditor() &&
        tableclip::sheetKey(*this, *static_cast<QKeyEvent*>(event)))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

// Cell entry.

void TfrmMain::StringGrid1KeyPress(QChar& key)
{
    if (m_state.GameCount == 0) {
        // The key is passed by reference, and a null character tells the grid that it has been
        // used up. Other characters than Enter are left as they are and go on to the grid.
        key = QChar();
        return;
    }
    if (key != QChar(13))
        return;
    key = QChar();
    EntryPrompts prompts(*this);
    const TextTable& t = m_state.sheet;
    runCommand([&] {
        // The cell is read before commitEnter runs. Entry can move the cursor, and the step has to
        // name the cell that was typed in, not the next one.
        recordStep("入力", StepExtent::typedCell(t.currentCol(), t.currentRow()),
                   [&] { commitEnter(m_state, prompts); });
    });
}

void TfrmMain::StringGrid1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, QPoint pos)
{
    if (button != Qt::RightButton)
        return;
    int col = 0;
    int row = 0;
    if (!StringGrid1->mouseToCell(pos, col, row))
        return;
    const TextTable& t = m_state.sheet;
    // A right click first moves the current cell under the pointer, because the context menu's
    // commands act on the current cell. Headings and fixed columns never become current this way.
    if (col >= t.fixedCols() && row >= t.fixedRows())
        m_state.sheet.setCurrent(col, row);
}

void TfrmMain::showPopupMenu(QPoint globalPos)
{
    // A Menu key can come as a key and again as a context menu request: one menu.
    if (!PopupMenu1->isVisible())
        PopupMenu1->popup(globalPos);
}

void TfrmMain::PopupMenu1Popup()
{
    // The clipboard can change at any time through other programs, so what can be pasted is
    // decided each time the menu opens.
    mnuPasteCell->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
    mnuPasteTable->setEnabled(tableclip::canPasteTable(m_state));
    updateUndoItems();
}

void TfrmMain::updateUndoItems()
{
    const SheetHistory& h = m_state.history;
    const auto caption = [](const char* command, std::string_view step) {
        return step.empty() ? u8q(command)
                            : u8q(command) + u8q("（") + toQString(std::string(step)) + u8q("）");
    };
    // With a column clearing as the last step the item reads 元に戻す（列の内容消去）; with no step to name,
    // the caption stands alone. Step names are stored in code page 932 and converted for display.
    mnuUndo->setText(caption("元に戻す", h.undoName()));
    mnuUndo->setEnabled(h.canUndo());
    mnuRedo->setText(caption("やり直し", h.redoName()));
    mnuRedo->setEnabled(h.canRedo());
}

bool TfrmMain::recordStep(const char* caption, const StepExtent& extent, const std::function<void()>& change)
{
    // The change is passed in, not made beforehand, so the history can see the sheet both before
    // and after it. The extent says which cells or rows the step covers and has to match what the
    // change touches.
    const bool kept = m_state.history.record(m_state, sjis(caption), extent, change);
    // A reset of the view (rows, order, the whole sheet) ends the editor without closing it.
    if (!StringGrid1->cellEditor())
        m_state.history.typingEnded(m_state);
    updateUndoItems();
    return kept;
}

void TfrmMain::undoRedo(bool undo)
{
    runCommand([this, undo] {
        // The editor's typing first becomes a step of its own.
        StringGrid1->closeCellEditor();
        // Closing the editor ends the typing step only on the next event-loop turn, which would be
        // too late. Ending it here makes half-typed text the newest step, so undo takes that back
        // first.
        m_state.history.typingEnded(m_state);
        SheetHistory& h = m_state.history;
        const bool done = (undo ? h.undo(m_state) : h.redo(m_state)).has_value();
        updateUndoItems();
        if (!done)
            return;
        // A step can add or remove rows and move the current cell, so the count and the scroll
        // position follow it. The sheet then counts as modified even if undo has brought it back
        // to what was saved.
        updateCompetitorCount();
        StringGrid1->scrollToCurrent();
        SheetChanged();
    });
}

void TfrmMain::mnuUndoClick()
{
    undoRedo(true);
}

void TfrmMain::mnuRedoClick()
{
    undoRedo(false);
}

void TfrmMain::mnuCopyCellClick()
{
    const TextTable& t = m_state.sheet;
    QGuiApplication::clipboard()->setText(toQString(t.cell(t.currentCol(), t.currentRow())));
}

void TfrmMain::mnuPasteCellClick()
{
    runCommand([this] {
        const QString clip = QGuiApplication::clipboard()->text();
        // Cells hold code page 932 text, so a clipboard text with a character outside it is
        // refused whole, naming that character, and is not pasted with parts missing.
        const QString bad = firstUnmappableInput(clip);
        if (!bad.isEmpty()) {
            dialogs::message(this, Kind::Information, unmappableMessage(bad), Buttons::Ok);
            return;
        }
        TextTable& t = m_state.sheet;
        // What may be pasted depends on the column. The text stored is check.text, the form the
        // check gives back, not the raw clipboard text.
        const PasteCheck check = checkPaste(toCp932Input(clip).value_or(std::string()), t.currentCol());
        if (!check.accepted) {
            dialogs::message(this, Kind::Information, toQString(check.message), Buttons::Ok);
            return;
        }
        recordStep("貼り付け", StepExtent::cell(t.currentCol(), t.currentRow()),
                   [&] { t.setCell(t.currentCol(), t.currentRow(), check.text); });
        SheetChanged();
    });
}

void TfrmMain::mnuClearCellClick()
{
    TextTable& t = m_state.sheet;
    // The extent is given as first column, first row, number of columns and number of rows.
    recordStep("セルの内容消去", StepExtent::cleared(t.currentCol(), t.currentRow(), 1, 1),
               [&] { clearCurrentCell(t); });
    SheetChanged();
}

void TfrmMain::mnuClearRowClick()
{
    TextTable& t = m_state.sheet;
    // Fixed columns are left out: with 3 of 10 columns fixed, the step starts at column 3 and is 7
    // cells wide.
    recordStep("行の内容消去",
               StepExtent::cleared(t.fixedCols(), t.currentRow(), t.colCount() - t.fixedCols(), 1),
               [&] { clearCurrentRow(t); });
    SheetChanged();
}

void TfrmMain::mnuClearColClick()
{
    TextTable& t = m_state.sheet;
    // The headings are left out: with 1 fixed row of 101, the step starts at row 1 and is 100
    // cells high.
    recordStep("列の内容消去",
               StepExtent::cleared(t.currentCol(), t.fixedRows(), 1, t.rowCount() - t.fixedRows()),
               [&] { clearCurrentCol(t); });
    SheetChanged();
}

void TfrmMain::mnuClearAllClick()
{
    if (dialogs::message(this, Kind::Warning, u8q("全セルの内容消去を実行してよいですか？"),
                         Buttons::OkCancel) == Answer::Ok) {
        TextTable& t = m_state.sheet;
        // The step covers the area inside both fixed parts. With 3 of 10 columns and 1 of 101 rows
        // fixed, that is 7 by 100 cells from column 3, row 1.
        recordStep("全セル内容消去",
                   StepExtent::cleared(t.fixedCols(), t.fixedRows(), t.colCount() - t.fixedCols(),
                                       t.rowCount() - t.fixedRows()),
                   [&] { clearAllCells(t); });
    }
    SheetChanged();
}

void TfrmMain::mnuInsRowClick()
{
    runCommand([this] {
        TextTable& t = m_state.sheet;
        // New rows go below the current one, so with row 4 current the step begins at row 5. The
        // status bar is updated only if a row was really added.
        recordStep("競技者（行）の追加", StepExtent::rowsInserted(t.currentRow() + 1), [&] {
            if (insertBelowCurrent(t, 1))
                updateCompetitorCount();
        });
        SheetChanged();
    });
}

void TfrmMain::mnuInsRow10Click()
{
    runCommand([this] {
        const QString answer = dialogs::inputBox(
            this, u8q(" 入 力"), u8q("追加する競技者数を入力してください。(max 20)"), u8q("1"));
        // A character the code page cannot hold makes no integer either: one row.
        const int count = competitorsToAdd(toCp932(answer).value_or(std::string("?")));
        // The step names only where the rows begin; the number comes from the answer and is used
        // by the insertion itself.
        TextTable& t = m_state.sheet;
        recordStep("人数を指定して競技者追加", StepExtent::rowsInserted(t.currentRow() + 1), [&] {
            if (insertBelowCurrent(t, count))
                updateCompetitorCount();
        });
        SheetChanged();
    });
}

void TfrmMain::mnuDelRowClick()
{
    runCommand([this] {
        TextTable& t = m_state.sheet;
        // The extent takes a first and a last row; giving the current row twice means that one
        // row.
        recordStep("競技者（行）の削除", StepExtent::rowsDeleted(t.currentRow(), t.currentRow()), [&] {
            if (deleteCurrentRow(t))
                updateCompetitorCount();
        });
        SheetChanged();
    });
}

void TfrmMain::mnuLeftToRightClick()
{
    // Qt has already flipped the mark of the clicked item, so clicking the direction in use would
    // clear it. Setting both marks outright keeps exactly one on.
    mnuLeftToRight->setChecked(true);
    mnuUpToDown->setChecked(false);
    m_state.options.Houkou = 0;
}

void TfrmMain::mnuUpToDownClick()
{
    mnuLeftToRight->setChecked(false);
    mnuUpToDown->setChecked(true);
    m_state.options.Houkou = 1;
}

void TfrmMain::mnuPasteTableClick()
{
    // The paste gets the whole window, not just the sheet, and runs inside runCommand, so an
    // unmodified sheet is followed by the same recovery clean-up as after the other commands.
    runCommand([this] { tableclip::pasteTable(*this); });
}

void TfrmMain::mnuCopyTableClick()
{
    runCommand([this] { clipboard::setTable(m_state.sheet); });
}

} // namespace sp

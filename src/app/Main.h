#pragma once

#include "sheet/SheetState.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <string>

class QAction;
class QLabel;
class QMenu;
class QStatusBar;

namespace sp {

class StringGrid;
class TAnimateForm;
class TfrmBoard;
class TfrmDantai;
class TfrmHelp;
class TfrmKojin;
class TfrmSettei;
class TfrmSettei2;
class TfrmVer;
class TWinPlace;
namespace files {
class RecoveryKeeper;
}
namespace recovery {
struct RecoveredSheet;
}

// The main window: the score sheet, its menus and status bar, and the program's other five
// windows, created after it in start-up order and destroyed before it in reverse order.
class TfrmMain : public QMainWindow {
    Q_OBJECT
  public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    SheetState& state() { return m_state; }
    StringGrid& grid() { return *StringGrid1; }
    TfrmSettei* frmSettei() const { return m_frmSettei.get(); }
    TfrmVer* frmVer() const { return m_frmVer.get(); }
    TfrmKojin* frmKojin() const { return m_frmKojin.get(); }
    TfrmDantai* frmDantai() const { return m_frmDantai.get(); }
    TfrmSettei2* frmSettei2() const { return m_frmSettei2.get(); }
    // The manual's window, made on the first "操作説明"; nullptr until then.
    TfrmHelp* frmHelp() const { return m_frmHelp.get(); }
    // The standings board, made on the first "成績ボード"; nullptr until then.
    TfrmBoard* frmBoard() const { return m_frmBoard.get(); }
    files::RecoveryKeeper& recovery() { return *m_recovery; }

    // Runs a command; a Failure ends it and shows the error box.
    void runCommand(const std::function<void()>& command);

    // Modified = true and both result windows hidden.
    void SheetChanged();
    void hideResultWindows();
    // " ストライクパッド - " and the file's name without its folder (path in UTF-8).
    void setCaptionForFile(const std::string& pathUtf8);
    // " ストライクパッド - noname".
    void setCaptionNoname();
    // The status bar's "競技者数： n人" from the sheet's rows.
    void updateCompetitorCount();
    QString statusText() const;
    // Menu states at the successful end of Read, and of Overwrite save and Save As.
    void setMenusAfterRead();
    void setMenusAfterSave();
    // The menus an Enter in a cell enables.
    void enableMenusAfterEnter();
    // Takes the check mark off "固定列表示" (New and Read end the fixed-columns view).
    void clearFixedColsMark();
    // The view follows a sheet that was replaced whole (assigned or rebuilt).
    void sheetReset();
    // The sheet of a recovery copy, with the caption of its session and the menus as after
    // an Enter.
    void restoreRecoveredSheet(recovery::RecoveredSheet copy);

    // The menu bar.
    QAction* mnuFile;
    QAction* mnuShinki;
    QAction* mnuRead;
    QAction* mnuRewrite;
    QAction* mnuWrite;
    QAction* mnuEnd;
    QAction* mnuHyouji;
    QAction* mnuFixedCols;
    QAction* mnuSeiseki;
    QAction* mnuKojinSeiseki;
    QAction* mnuDantaiSeiseki;
    QAction* mnuKojinCsv;
    QAction* mnuDantaiCsv;
    QAction* mnuBoard;
    QAction* Print1;
    QAction* mnuPrinterSetup;
    QAction* mnuProof;
    QAction* mnuKojinPrint;
    QAction* mnuDantaiPrint;
    QAction* mnuSettei;
    QAction* N3;
    QAction* mnuHelp;
    QAction* mnuVersion;

    // The score sheet's context menu.
    QMenu* PopupMenu1;
    QAction* mnuCopyCell;
    QAction* mnuPasteCell;
    QAction* mnuClearCell;
    QAction* mnuClearRow;
    QAction* mnuClearCol;
    QAction* mnuClearAll;
    QAction* mnuInsRow;
    QAction* mnuInsRow10;
    QAction* mnuDelRow;
    QAction* mnuLeftToRight;
    QAction* mnuUpToDown;
    QAction* mnuUndo;
    QAction* mnuRedo;
    QAction* mnuPasteTable;
    QAction* mnuCopyTable;

    StringGrid* StringGrid1;
    QStatusBar* StatusBar1;
    QLabel* StatusBar1Panel;
    TWinPlace* WinPlace1 = nullptr;       // the main window's placement memory
    TAnimateForm* AnimateForm1 = nullptr; // minimise and restore sounds

  public slots:
    // Read, the saves, results and print are filled in by their subsystems.
    void mnuShinkiClick();
    void mnuReadClick();
    void mnuRewriteClick();
    void mnuWriteClick();
    void mnuEndClick();
    void mnuFixedColsClick();
    void mnuKojinSeisekiClick();
    void mnuDantaiSeisekiClick();
    void mnuKojinCsvClick();
    void mnuDantaiCsvClick();
    void mnuBoardClick();
    void mnuPrinterSetupClick();
    void mnuProofClick();
    void mnuKojinPrintClick();
    void mnuDantaiPrintClick();
    void mnuSetteiClick();
    void mnuHelpClick();
    void mnuVersionClick();

    // The context menu: the sheet's editing commands.
    void PopupMenu1Popup();
    void mnuCopyCellClick();
    void mnuPasteCellClick();
    void mnuClearCellClick();
    void mnuClearRowClick();
    void mnuClearColClick();
    void mnuClearAllClick();
    void mnuInsRowClick();
    void mnuInsRow10Click();
    void mnuDelRowClick();
    void mnuLeftToRightClick();
    void mnuUpToDownClick();
    void mnuUndoClick();
    void mnuRedoClick();
    // Tables through the clipboard.
    void mnuPasteTableClick();
    void mnuCopyTableClick();

  public:
    // Runs change as one undo step called caption (the command's caption).
    bool recordStep(const char* caption, const StepExtent& extent, const std::function<void()>& change);

    // The grid's handlers.
    void StringGrid1KeyPress(QChar& key);
    void StringGrid1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos);
    void FormResize();

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FormCreate();
    void FormDestroy();
    void buildMenus();
    void buildPopupMenu();
    QAction* addItem(QMenu* menu, const char* name, const char* caption, void (TfrmMain::*slot)());
    void setFileResultsPrintMenus(bool enabled);
    bool askEndWithUnsaved();
    void followRecovery();
    void showPopupMenu(QPoint globalPos);
    // Undo (true) or redo of one step, then SheetChanged and the view as after an edit.
    void undoRedo(bool undo);
    // The names and states of "元に戻す" and "やり直し" from the history.
    void updateUndoItems();

    class EntryPrompts;

    SheetState m_state;
    bool m_endConfirmed = false;
    std::unique_ptr<TfrmSettei> m_frmSettei;
    std::unique_ptr<TfrmVer> m_frmVer;
    std::unique_ptr<TfrmKojin> m_frmKojin;
    std::unique_ptr<TfrmDantai> m_frmDantai;
    std::unique_ptr<TfrmSettei2> m_frmSettei2;
    std::unique_ptr<TfrmHelp> m_frmHelp;
    std::unique_ptr<TfrmBoard> m_frmBoard;
    std::unique_ptr<files::RecoveryKeeper> m_recovery;
};

} // namespace sp

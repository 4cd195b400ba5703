#pragma once

#include "results/CellLook.h"
#include "sheet/SheetState.h"
#include "sheet/TextTable.h"

#include <QMainWindow>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace sp {

class ResultGrid;
class TWinPlace;

// What the two results windows share: the title label, the close button "閉じる", the grid
// over the window's own results table, the placement memory, the resize rule and the
// activation hook. The first activation after each computation is the subclass's work.
class ResultWindow : public QMainWindow {
    Q_OBJECT
  public:
    ~ResultWindow() override;

    const TextTable& table() const { return m_table; }
    TextTable& table() { return m_table; }
    bool isShown() const { return isVisible(); }

    virtual void FormActivate() = 0;
    void FormResize();
    void btnOKClick();

    // The grid's context menu: the results saved as a file for spreadsheets, and copied as a
    // table (Ctrl+C in the window) with the same cells.
    void mnuCsvSaveClick();
    void mnuCopyTableClick();

    QLabel* Label1;
    QPushButton* btnOK;
    ResultGrid* StringGrid1;
    QMenu* PopupMenu1;
    QAction* mnuCsvSave;
    QAction* mnuCopyTable;

  protected:
    struct Design {
        const char* objectName;
        const char* caption; // UTF-8
        const char* label;   // UTF-8
        QRect labelRect;
        QRect okRect;
        QRect gridRect;
        QSize clientSize;
        const char* placeName;  // the placement component's name
        const char* csvCaption; // UTF-8
    };
    ResultWindow(SheetState& state, QWidget* parent, const Design& design);

    // Computes the table (a Failure changes nothing), then shows the window in front and
    // runs its activation, so the command ends with the table finished whenever the
    // platform activates the window.
    void showAfter(const std::function<void()>& compute);
    // Saves the table as shown to a file chosen in a save dialog; throws Failure.
    virtual void saveCsv() = 0;
    // The cells of the table's results file (results/ResultsFile.h).
    virtual TextTable fileCells() const = 0;
    // Height below the grid that belongs to other controls (the status bar).
    virtual int heightBelowGrid() const { return 0; }
    // The placement kept at creation and saved at destruction.
    TWinPlace& placement() { return *m_place; }

    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    SheetState& m_state;
    TextTable m_table;

  private:
    TWinPlace* m_place;
};

} // namespace sp

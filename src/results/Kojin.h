#pragma once

#include "results/KojinResults.h"
#include "sheet/SheetState.h"
#include "sheet/TextTable.h"

#include <QMainWindow>

#include <array>

class QLabel;
class QPushButton;
class QStatusBar;

namespace sp {

class ResultGrid;
class TWinPlace;

// The individual results window: the results table as its activation run leaves it, the
// high game and high series in the status bar.
class TfrmKojin : public QMainWindow {
    Q_OBJECT
  public:
    explicit TfrmKojin(SheetState& state, QWidget* parent = nullptr);
    ~TfrmKojin() override;

    const TextTable& table() const { return m_table; }
    TextTable& table() { return m_table; }
    const KojinMarks& marks() const { return m_marks; }
    bool isShown() const { return isVisible(); }

    // The results command: computes the table from the sheet (a refused game count throws
    // Failure and changes nothing), shows the window in front and runs its activation.
    void showResults();

    void FormActivate();
    void FormResize();
    void btnOKClick();

    QLabel* Label1;
    QPushButton* btnOK;
    ResultGrid* StringGrid1;
    QStatusBar* StatusBar1;
    std::array<QLabel*, 3> StatusBar1Panels;
    TWinPlace* WinPlace2;

  protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void FormCreate();
    void FormDestroy();

    SheetState& m_state;
    TextTable m_table;
    KojinMarks m_marks;
};

} // namespace sp

#pragma once

#include "results/DantaiResults.h"
#include "sheet/SheetState.h"
#include "sheet/TextTable.h"

#include <QMainWindow>

class QLabel;
class QPushButton;

namespace sp {

class ResultGrid;
class TWinPlace;

// The team results window: the team results table as its activation run leaves it.
class TfrmDantai : public QMainWindow {
    Q_OBJECT
  public:
    explicit TfrmDantai(SheetState& state, QWidget* parent = nullptr);
    ~TfrmDantai() override;

    const TextTable& table() const { return m_table; }
    TextTable& table() { return m_table; }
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
    TWinPlace* WinPlace3;

  protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void FormCreate();
    void FormDestroy();

    SheetState& m_state;
    TextTable m_table;
};

} // namespace sp

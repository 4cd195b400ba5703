#pragma once

#include "results/KojinResults.h"
#include "results/ResultWindow.h"

#include <array>

class QStatusBar;

namespace sp {

// The individual results window: the results table as its activation run leaves it, the
// high game and high series in the status bar.
class TfrmKojin : public ResultWindow {
    Q_OBJECT
  public:
    explicit TfrmKojin(SheetState& state, QWidget* parent = nullptr);
    ~TfrmKojin() override;

    const KojinMarks& marks() const { return m_marks; }

    // The results command: computes the table from the sheet (a refused game count throws
    // Failure and changes nothing), shows the window in front and runs its activation.
    void showResults();

    void FormActivate() override;
    CellLook StringGrid1DrawCell(int col, int row) const;

    QStatusBar* StatusBar1;
    std::array<QLabel*, 3> StatusBar1Panels;
    TWinPlace* WinPlace2;

  protected:
    void saveCsv() override;
    TextTable fileCells() const override;
    int heightBelowGrid() const override;

  private:
    void FormCreate();
    void FormDestroy();

    KojinMarks m_marks;
};

} // namespace sp

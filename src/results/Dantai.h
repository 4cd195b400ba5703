#pragma once

#include "results/DantaiResults.h"
#include "results/ResultWindow.h"

namespace sp {

// The team results window: the team results table as its activation run leaves it.
class TfrmDantai : public ResultWindow {
    Q_OBJECT
  public:
    explicit TfrmDantai(SheetState& state, QWidget* parent = nullptr);
    ~TfrmDantai() override;

    // The results command: computes the table from the sheet (a refused game count throws
    // Failure and changes nothing), shows the window in front and runs its activation.
    void showResults();

    void FormActivate() override;
    CellLook StringGrid1DrawCell(int col, int row) const;

    TWinPlace* WinPlace3;

  protected:
    void saveCsv() override;
    TextTable fileCells() const override;

  private:
    void FormCreate();
    void FormDestroy();
};

} // namespace sp

#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace sp {

struct SheetState;

// The options dialog: the three check-box options and the print font size. Created at
// start-up, hidden between uses; each opening shows the options as they are.
class TfrmSettei2 : public QDialog {
    Q_OBJECT

  public:
    explicit TfrmSettei2(SheetState& state, QWidget* parent = nullptr);

    // Called by OK to hide the two result windows (the main window connects it).
    void setOnHideResults(std::function<void()> onHideResults);

    void FormActivate();
    void chkHDmushiClick();
    void btnOKClick();

    QCheckBox* chkHandy;
    QCheckBox* chkHDmushi;
    QCheckBox* chkHG;
    QLineEdit* edtPoint;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QLabel* Label1;
    QLabel* Label2;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    SheetState& m_state;
    std::function<void()> m_onHideResults;
};

} // namespace sp

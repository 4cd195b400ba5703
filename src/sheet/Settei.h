#pragma once

#include "sheet/SheetState.h"

#include <QDialog>

#include <array>

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace sp {

// The game count dialog of New: 2, 3, 4 or 6 games into GameCount; Cancel gives 0, the close
// box leaves GameCount as it was.
class TfrmSettei : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmSettei(SheetState& state, QWidget* parent = nullptr);

    int selectedItem() const;
    void selectItem(int item);
    QRadioButton* item(int i) const { return m_items[static_cast<std::size_t>(i)]; }

    QGroupBox* grpGameSuu;
    QPushButton* btnOK;
    QPushButton* btnCancel;

  public slots:
    void FormActivate();
    void btnOKClick();
    void btnCancelClick();

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void followCheckedItem();

    SheetState& m_state;
    std::array<QRadioButton*, 4> m_items{};
};

} // namespace sp

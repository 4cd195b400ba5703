#pragma once

#include <QDialog>

#include <functional>

namespace sp {
struct SheetState;
}

// The options dialog: the three check-box options and the print font size.
class TfrmSettei2 : public QDialog {
    Q_OBJECT

  public:
    explicit TfrmSettei2(sp::SheetState& state, QWidget* parent = nullptr);

    // Called by OK to hide the two result windows (the main window connects it).
    void setOnHideResults(std::function<void()> onHideResults);

  private:
    sp::SheetState& m_state;
    std::function<void()> m_onHideResults;
};

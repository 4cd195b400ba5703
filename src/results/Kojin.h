#pragma once

#include "sheet/SheetState.h"
#include "sheet/TextTable.h"

#include <QMainWindow>

namespace sp {

// The individual standings window.
class TfrmKojin : public QMainWindow {
    Q_OBJECT
  public:
    explicit TfrmKojin(SheetState& state, QWidget* parent = nullptr);

    const TextTable& table() const { return m_table; }
    TextTable& table() { return m_table; }
    bool isShown() const { return isVisible(); }

  private:
    SheetState& m_state;
    TextTable m_table;
};

} // namespace sp

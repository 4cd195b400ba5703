#pragma once

#include "results/CellLook.h"
#include "sheet/TextTable.h"

#include <QTableView>

#include <functional>

namespace sp {

class GridHeader;
class TextTableModel;

// The read-only grid of a results window over its table: row 0 as the heading, columns
// resizable from the heading (the widths are the table's), range selection, no editing.
// Each competitor or team cell is drawn as the window's look handler says.
class ResultGrid final : public QTableView {
    Q_OBJECT
  public:
    using LookHandler = std::function<CellLook(int col, int row)>;

    explicit ResultGrid(TextTable& table, QWidget* parent = nullptr);
    ~ResultGrid() override;

    TextTable& table() { return m_table; }
    TextTableModel& tableModel() { return *m_model; }

    // Sets the font and the table's fixed-pitch unit a from it.
    void setGridFont(const QFont& font);
    void setLookHandler(LookHandler handler) { m_look = std::move(handler); }
    // The look of cell (col, table row).
    CellLook look(int col, int row) const;

  protected:
    // The context menu keys (the Menu key, Shift+F10) and a window system's keyboard request
    // open the grid's context menu at the current cell.
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void openMenuAtCurrentCell();
    void followTable();
    void followWidth(int col);
    void headerResized(int col, int oldSize, int newSize);

    TextTable& m_table;
    TextTableModel* m_model;
    GridHeader* m_header;
    LookHandler m_look;
    bool m_syncing = false;
};

} // namespace sp

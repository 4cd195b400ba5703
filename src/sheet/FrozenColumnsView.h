#pragma once

#include <QTableView>

namespace sp {

class StringGrid;

// The fixed columns of a StringGrid: a second view over the same model laid over the grid's
// left edge, showing only the fixed columns, scrolling vertically with the grid. Its cells
// never become current; dragging one of them moves its row.
class FrozenColumnsView final : public QTableView {
    Q_OBJECT
  public:
    explicit FrozenColumnsView(StringGrid& grid);

    // Shows the first count columns (hidden when count is 0) and places the view.
    void follow(int count);
    void place();

  signals:
    void rowDragged(int fromModelRow, int toModelRow);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    int dropRowAt(int y) const;

    void share(bool shared);

    StringGrid& m_grid;
    int m_count = 0;
    bool m_following = false; // taking the grid's widths, not the user's
    int m_dragRow = -1;
    int m_dropRow = -1;
};

} // namespace sp

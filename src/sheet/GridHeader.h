#pragma once

#include <QHeaderView>

namespace sp {

class TextTableModel;

// The heading row of a grid (row 0 while it is fixed): the style's header background and
// the heading's plain text from the left on the fixed-pitch unit.
class GridHeader final : public QHeaderView {
    Q_OBJECT
  public:
    GridHeader(TextTableModel& model, QWidget* parent);

  protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

  private:
    TextTableModel& m_model;
};

} // namespace sp

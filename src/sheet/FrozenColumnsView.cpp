#include "sheet/FrozenColumnsView.h"

#include "sheet/GridDelegate.h"
#include "sheet/GridHeader.h"
#include "sheet/StringGrid.h"
#include "sheet/TextTableModel.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>

namespace sp {

FrozenColumnsView::FrozenColumnsView(StringGrid& grid) : QTableView(&grid), m_grid(grid)
{
    setHorizontalHeader(new GridHeader(grid.tableModel(), this));
    setModel(&grid.tableModel());
    setSelectionModel(grid.selectionModel());
    // A delegate of its own: an editor's signals must reach only the grid.
    setItemDelegate(new GridDelegate(grid));
    setFocusPolicy(Qt::NoFocus);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(grid.verticalScrollMode());
    setWordWrap(false);
    setFrameShape(QFrame::NoFrame);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(grid.verticalHeader()->defaultSectionSize());
    horizontalHeader()->setFixedHeight(grid.horizontalHeader()->height());
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setStyleSheet(QString());

    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, grid.verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(grid.verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    hide();
}

void FrozenColumnsView::follow(int count)
{
    m_count = count;
    // A reset of the shared model may have replaced the grid's selection model.
    if (selectionModel() != m_grid.selectionModel())
        setSelectionModel(m_grid.selectionModel());
    const int cols = model()->columnCount();
    for (int c = 0; c < cols; ++c) {
        setColumnHidden(c, c >= count);
        if (c < count)
            setColumnWidth(c, m_grid.columnWidth(c));
    }
    horizontalHeader()->setVisible(m_grid.horizontalHeader()->isVisible());
    setVisible(count > 0);
    place();
}

void FrozenColumnsView::place()
{
    if (m_count <= 0)
        return;
    int width = 0;
    for (int c = 0; c < m_count; ++c)
        width += m_grid.columnWidth(c);
    const int header = m_grid.horizontalHeader()->isVisible() ? m_grid.horizontalHeader()->height() : 0;
    const int frame = m_grid.frameWidth();
    setGeometry(frame, frame, width, m_grid.viewport()->height() + header);
    verticalScrollBar()->setValue(m_grid.verticalScrollBar()->value());
}

void FrozenColumnsView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    m_dragRow = index.isValid() ? index.row() : -1;
    if (m_dragRow >= 0)
        viewport()->setCursor(Qt::SizeVerCursor);
    event->accept();
}

void FrozenColumnsView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

void FrozenColumnsView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_dragRow < 0) {
        event->ignore();
        return;
    }
    viewport()->unsetCursor();
    const int y = event->position().toPoint().y();
    int to = rowAt(y);
    if (to < 0)
        to = y < 0 ? rowAt(0) : model()->rowCount() - 1;
    const int from = m_dragRow;
    m_dragRow = -1;
    if (to >= 0 && to != from)
        emit rowDragged(from, to);
    event->accept();
}

} // namespace sp

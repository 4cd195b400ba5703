#include "sheet/FrozenColumnsView.h"

#include "sheet/GridDelegate.h"
#include "sheet/GridHeader.h"
#include "sheet/StringGrid.h"
#include "sheet/TextTableModel.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace sp {

FrozenColumnsView::FrozenColumnsView(StringGrid& grid) : QTableView(&grid), m_grid(grid)
{
    setHorizontalHeader(new GridHeader(grid.tableModel(), this));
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
    // Its heading lies over the grid's: dragging a border there resizes the grid's column.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int size) {
        if (!m_following && col < m_count)
            m_grid.setColumnWidth(col, size);
    });
    setStyleSheet(QString());

    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, grid.verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(grid.verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    hide();
}

// The view takes the shared model only while it shows columns: its row heading holds an
// entry per row of the sheet.
void FrozenColumnsView::share(bool shared)
{
    QAbstractItemModel* const wanted = shared ? &m_grid.tableModel() : nullptr;
    if (shared == (model() == &m_grid.tableModel()))
        return;
    QItemSelectionModel* const before = selectionModel();
    setModel(wanted);
    // The view makes a selection model of its own for every model it takes.
    if (before && before != m_grid.selectionModel() && before->parent() == this)
        delete before;
}

void FrozenColumnsView::follow(int count)
{
    m_count = count;
    m_following = true;
    share(count > 0);
    // A reset of the shared model may have replaced the grid's selection model.
    if (count > 0 && selectionModel() != m_grid.selectionModel()) {
        QItemSelectionModel* const own = selectionModel();
        setSelectionModel(m_grid.selectionModel());
        if (own && own->parent() == this)
            delete own;
    }
    const int cols = count > 0 ? model()->columnCount() : 0;
    for (int c = 0; c < cols; ++c) {
        setColumnHidden(c, c >= count);
        if (c < count)
            setColumnWidth(c, m_grid.columnWidth(c));
    }
    m_following = false;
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

int FrozenColumnsView::dropRowAt(int y) const
{
    const int row = rowAt(y);
    if (row >= 0)
        return row;
    return y < 0 ? rowAt(0) : model()->rowCount() - 1;
}

void FrozenColumnsView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (m_dragRow < 0)
        return;
    const int y = event->position().toPoint().y();
    // Past the top or bottom edge the sheet scrolls on, a row at a time.
    QScrollBar* bar = m_grid.verticalScrollBar();
    if (y < 0)
        bar->setValue(bar->value() - 1);
    else if (y > viewport()->height())
        bar->setValue(bar->value() + 1);
    const int drop = dropRowAt(std::clamp(y, 0, viewport()->height() - 1));
    if (drop != m_dropRow) {
        m_dropRow = drop;
        viewport()->update();
    }
}

void FrozenColumnsView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_dragRow < 0) {
        event->ignore();
        return;
    }
    viewport()->unsetCursor();
    const int to = dropRowAt(event->position().toPoint().y());
    const int from = m_dragRow;
    m_dragRow = -1;
    m_dropRow = -1;
    viewport()->update();
    if (to >= 0 && to != from)
        emit rowDragged(from, to);
    event->accept();
}

void FrozenColumnsView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    if (m_dragRow < 0 || m_dropRow < 0 || m_dropRow == m_dragRow)
        return;
    // Where the dragged row will stand: above the row it is dropped on when moving up,
    // below it when moving down.
    const QRect r = visualRect(model()->index(m_dropRow, 0));
    const int y = m_dropRow < m_dragRow ? r.top() : r.bottom();
    QPainter painter(viewport());
    painter.fillRect(QRect(0, y - 1, viewport()->width(), 3), palette().color(QPalette::Highlight));
}

} // namespace sp

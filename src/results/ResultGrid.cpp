/*
 * Shows a text table as a read-only grid and paints each cell in the colours the owner's look
 * handler chooses. The delegate turns a view row into a table row, asks the grid for that cell's
 * look and draws it in the table's character unit. Column widths exist twice, in the table and in
 * the header: two slots carry them from table to view, one carries them back, and a shared flag
 * stops each direction from echoing into the other. Keyboard menu requests become a context menu
 * event at the current cell.
 */
#include "results/ResultGrid.h"

#include "platform/Fonts.h"
#include "sheet/GridHeader.h"
#include "sheet/GridMenuKeys.h"
#include "sheet/GridPaint.h"
#include "sheet/TextTableModel.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace sp {
namespace {

QColor toColor(CellColour c)
{
    switch (c) {
    case CellColour::White:
        return {255, 255, 255};
    case CellColour::Black:
        return {0, 0, 0};
    case CellColour::Red:
        return {255, 0, 0};
    case CellColour::Yellow:
        return {255, 255, 0};
    case CellColour::Silver:
        return {192, 192, 192};
    }
    // A value matching none of the cases is drawn white.
    return {255, 255, 255};
}

// Fills the cell with the look's colour and draws its text on the fixed-pitch unit; the
// focused cell keeps a focus frame.
class ResultDelegate final : public QStyledItemDelegate {
  public:
    explicit ResultDelegate(ResultGrid& grid) : QStyledItemDelegate(&grid), m_grid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int col = index.column();
        // The heading is not among the view's rows, so the view row must be translated before
        // look(), which counts table rows.
        const int row = m_grid.tableModel().tableRow(index.row());
        const CellLook look = m_grid.look(col, row);
        painter->save();
        painter->setFont(option.font);
        painter->fillRect(option.rect, toColor(look.fill));
        paintFixedPitchText(*painter, option.rect, look.text, m_grid.table().charWidth(), toColor(look.ink));
        if (option.state & QStyle::State_HasFocus) {
            // Assigning through the QStyleOption base copies just the common part (rectangle,
            // state, palette), because the item's option is of a different derived type.
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(option);
            focus.backgroundColor = toColor(look.fill);
            m_grid.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, &m_grid);
        }
        painter->restore();
    }

  private:
    ResultGrid& m_grid;
};

} // namespace

// The header is built from *m_model, so m_model must stay declared before m_header.
ResultGrid::ResultGrid(TextTable& table, QWidget* parent)
    : QTableView(parent), m_table(table), m_model(new TextTableModel(table, this)),
      m_header(new GridHeader(*m_model, this))
{
    setHorizontalHeader(m_header);
    setModel(m_model);
    setItemDelegate(new ResultDelegate(*this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setTabKeyNavigation(false);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(20);
    m_header->setFixedHeight(20);

    connect(m_model, &TextTableModel::tableWasReset, this, &ResultGrid::followTable);
    connect(m_model, &TextTableModel::columnWidthSet, this, &ResultGrid::followWidth);
    connect(m_header, &QHeaderView::sectionResized, this, &ResultGrid::headerResized);
    // Columns the table already has were announced before the connections above existed, so their
    // widths are fetched once by hand.
    followTable();
}

ResultGrid::~ResultGrid()
{
    // The view lets go of the model before it is deleted. Deleting it here, not in QObject's later
    // child clean-up, ends its watch on the table by the time this body returns.
    setModel(nullptr);
    delete m_model;
}

void ResultGrid::setGridFont(const QFont& font)
{
    setFont(font);
    m_header->setFont(font);
    // The delegate spaces characters by the table's unit, so font and unit must change together;
    // otherwise text is spaced for the old font.
    m_table.setCharWidth(fonts::charWidth(font));
    viewport()->update();
}

CellLook ResultGrid::look(int col, int row) const
{
    if (m_look)
        return m_look(col, row);
    // With no handler set, the cell shows its plain table text, and the rest of the look is left
    // at its defaults.
    return {std::string(m_table.cell(col, row))};
}

void ResultGrid::keyPressEvent(QKeyEvent* event)
{
    if (isContextMenuKey(*event)) {
        event->accept();
        openMenuAtCurrentCell();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool ResultGrid::event(QEvent* event)
{
    if (event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        event->accept();
        openMenuAtCurrentCell();
        return true;
    }
    return QTableView::event(event);
}

// The point is in viewport coordinates and the event goes to the viewport, so the receiver handles
// it like a mouse request.
void ResultGrid::openMenuAtCurrentCell()
{
    // A request over the cell, as a right click there makes it: whatever menu the grid has
    // opens there.
    const QPoint at = currentCellMenuPoint(*this);
    QContextMenuEvent request(QContextMenuEvent::Keyboard, at, viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(viewport(), &request);
}

void ResultGrid::followTable()
{
    // setColumnWidth makes the header report sectionResized at once; without the flag,
    // headerResized would write each width straight back into the table.
    m_syncing = true;
    m_header->setVisible(m_model->headingRows() > 0);
    for (int c = 0; c < m_table.colCount(); ++c)
        setColumnWidth(c, m_table.colWidth(c));
    m_syncing = false;
}

void ResultGrid::followWidth(int col)
{
    if (m_syncing)
        return;
    m_syncing = true;
    setColumnWidth(col, m_table.colWidth(col));
    m_syncing = false;
}

// If the user drags column 2 from 60 to 75, this stores 75 in the table with the flag set, and the
// width notice that comes back through followWidth is dropped. A width set in the table takes the
// opposite path, and this slot drops the echo.
void ResultGrid::headerResized(int col, int, int newSize)
{
    // The user's widths are the table's, which printing uses as the window shows them.
    if (m_syncing)
        return;
    m_syncing = true;
    m_table.setColWidth(col, newSize);
    m_syncing = false;
}

} // namespace sp

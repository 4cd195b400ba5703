/*
 * Keeps a Qt table view and a TextTable in step. Changes in the table arrive as model signals and
 * are taken over by the follow methods, while moves and resizes made in the view go back through
 * currentChanged and headerResized. Both directions share the flag m_syncing, raised around a
 * write so that its echo is not written back. A second view lies over the left edge for the fixed
 * columns, and scrolling, cursor moves and hit tests allow for it. Keys, right clicks and editor
 * events pass through handlers that the owner may leave unset.
 */
#include "sheet/StringGrid.h"

#include "platform/Fonts.h"
#include "sheet/FrozenColumnsView.h"
#include "sheet/GridDelegate.h"
#include "sheet/GridHeader.h"
#include "sheet/TextTableModel.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>

namespace sp {

StringGrid::StringGrid(TextTable& table, QWidget* parent)
    : QTableView(parent), m_table(table), m_model(new TextTableModel(table, this)),
      m_delegate(new GridDelegate(*this)), m_header(new GridHeader(*m_model, this))
{
    setHorizontalHeader(m_header);
    setModel(m_model);
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::DoubleClicked);
    // With pixel steps the bar's value is in pixels, so scrollTo can subtract a width from it
    // directly.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setTabKeyNavigation(false);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(20);
    m_header->setFixedHeight(20);

    // Until this line m_frozen is null, and the set-up calls above can already lead to
    // updateGeometries, which therefore checks the pointer.
    m_frozen = new FrozenColumnsView(*this);
    viewport()->stackUnder(m_frozen);
    watch(viewport());
    watch(m_header->viewport());
    watch(m_frozen->viewport());
    watch(m_frozen->horizontalHeader()->viewport());

    connect(m_model, &TextTableModel::tableWasReset, this, &StringGrid::followTable);
    connect(m_model, &TextTableModel::fixedCountsChanged, this, &StringGrid::scrollHome);
    connect(m_model, &TextTableModel::currentCellChanged, this, &StringGrid::followCurrent);
    connect(m_model, &TextTableModel::columnWidthSet, this, &StringGrid::followWidth);
    connect(m_header, &QHeaderView::sectionResized, this, &StringGrid::headerResized);
    connect(m_frozen, &FrozenColumnsView::rowDragged, this, [this](int from, int to) {
        // Both view rows become table rows now, and move holds them by value, so a handler may run
        // it after this slot has returned.
        const int fromRow = m_model->tableRow(from);
        const int toRow = m_model->tableRow(to);
        const std::function<void()> move = [this, fromRow, toRow] {
            m_table.moveRow(fromRow, toRow);
            m_table.setCurrent(m_table.currentCol(), toRow);
        };
        if (m_rowMove)
            m_rowMove(fromRow, toRow, move);
        else
            move();
    });
    // The signals report later changes only; what the table holds already is taken over here.
    followTable();
}

StringGrid::~StringGrid()
{
    // The model stops listening before the table's other users go on with it.
    delete m_frozen;
    // Taking the model away lays the view out again, which can call updateGeometries; the null
    // pointer keeps it from placing the deleted view.
    m_frozen = nullptr;
    // The view lets go of the model before the model is deleted.
    setModel(nullptr);
    delete m_model;
}

void StringGrid::watch(QWidget* widget)
{
    widget->installEventFilter(this);
}

void StringGrid::setGridFont(const QFont& font)
{
    setFont(font);
    m_header->setFont(font);
    m_frozen->setFont(font);
    m_frozen->horizontalHeader()->setFont(font);
    // FitColWidth and FitColWidths multiply by this unit, so the font has to be set before columns
    // are fitted.
    m_table.setCharWidth(fonts::charWidth(font));
    viewport()->update();
}

void StringGrid::followTable()
{
    // Each setColumnWidth below makes the header report a resize; with the flag up, headerResized
    // does not store it in the table again.
    m_syncing = true;
    m_header->setVisible(m_model->headingRows() > 0);
    for (int c = 0; c < m_table.colCount(); ++c)
        setColumnWidth(c, m_table.colWidth(c));
    m_frozen->follow(m_table.fixedCols());
    m_syncing = false;
    // Comes after the flag is cleared, because followCurrent returns at once while it is up.
    followCurrent();
}

void StringGrid::followCurrent()
{
    if (m_syncing)
        return;
    const QModelIndex want = m_model->indexOfCell(m_table.currentCol(), m_table.currentRow());
    // Stopping when the cell is current already also spares a selected range, which ClearAndSelect
    // would shrink to that one cell.
    if (!want.isValid() || want == currentIndex())
        return;
    m_syncing = true;
    selectionModel()->setCurrentIndex(want, QItemSelectionModel::ClearAndSelect);
    m_syncing = false;
}

// Carries a width set in the table to the view. The frozen view is brought up to date last, once
// the grid's own column has its new width.
void StringGrid::followWidth(int col)
{
    if (m_syncing)
        return;
    m_syncing = true;
    setColumnWidth(col, m_table.colWidth(col));
    m_syncing = false;
    m_frozen->follow(m_table.fixedCols());
}

void StringGrid::headerResized(int col, int, int newSize)
{
    // A resize made in the view is stored in the table. The flag keeps the table's answering
    // signal from coming back through followWidth.
    if (!m_syncing) {
        m_syncing = true;
        m_table.setColWidth(col, newSize);
        m_syncing = false;
    }
    // Stands outside the guard, so a fixed column's new width reaches the frozen view during a
    // sync too.
    if (col < m_table.fixedCols())
        m_frozen->follow(m_table.fixedCols());
}

void StringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (m_syncing || !current.isValid())
        return;
    m_syncing = true;
    m_table.setCurrent(current.column(), m_model->tableRow(current.row()));
    m_syncing = false;
    // The table keeps its current cell off the fixed cells.
    followCurrent();
}

void StringGrid::scrollHome()
{
    scrollToTop();
    horizontalScrollBar()->setValue(0);
}

// Returns false when the key is to be dropped. The handler may change key through the reference;
// without a handler any key but the null character passes.
bool StringGrid::passKey(QChar& key)
{
    if (m_keyPress)
        m_keyPress(key);
    return !key.isNull();
}

void StringGrid::refuseText(const QString& message)
{
    if (m_refusal)
        m_refusal(message);
}

void StringGrid::cellEdited()
{
    if (m_cellEdited)
        m_cellEdited();
}

CellDrawing StringGrid::drawing(int col, int row) const
{
    if (m_drawCell)
        return m_drawCell(col, row);
    return {std::string(m_table.cell(col, row)), false};
}

QLineEdit* StringGrid::cellEditor() const
{
    // A closed editor is hidden at once and deleted later: skip those.
    for (QLineEdit* editor : viewport()->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
        if (!editor->isHidden())
            return editor;
    return nullptr;
}

QPoint StringGrid::currentCellMenuPos()
{
    const QModelIndex current = currentIndex();
    QRect cell;
    if (current.isValid()) {
        scrollTo(current);
        // A cell partly out of view is cut to its visible part, so the menu opens at a corner that
        // can be seen. With no current cell, or none of it visible, the viewport's top left corner
        // is used.
        cell = visualRect(current).intersected(viewport()->rect());
    }
    const QPoint at = cell.isEmpty() ? QPoint(0, 0) : cell.bottomLeft();
    return viewport()->mapToGlobal(at);
}

void StringGrid::keyPressEvent(QKeyEvent* event)
{
    // The context menu keys (the Menu key, Shift+F10) open the context menu at the current
    // cell. In the cell editor they stay the editor's.
    const bool menuKey = (event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier) ||
                         (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (menuKey && !cellEditor()) {
        event->accept();
        emit contextMenuWanted(currentCellMenuPos());
        return;
    }
    // The keypad flag is taken out because the modifiers are compared for equality below.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool undo = event->key() == Qt::Key_Z && mods == Qt::ControlModifier;
    const bool redo = (event->key() == Qt::Key_Y && mods == Qt::ControlModifier) ||
                      (event->key() == Qt::Key_Z && mods == (Qt::ControlModifier | Qt::ShiftModifier));
    // Tested before the key handler, since a Ctrl key can carry a control character as its text
    // and would be handed over as typing.
    if ((undo || redo) && !cellEditor()) {
        event->accept();
        if (undo)
            emit undoWanted();
        else
            emit redoWanted();
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter || !event->text().isEmpty()) {
        QChar key = enter ? QChar(13) : event->text().at(0);
        // Enter ends here whatever the handler makes of it, so the base class never sees it. Other
        // keys go on as the original event; from the handler's change only a null character has an
        // effect.
        if (!passKey(key) || enter) {
            event->accept();
            return;
        }
    }
    // An editor opened by this key is opened inside the base call, so the flag covers that whole
    // stretch.
    m_forwardingKey = true;
    QTableView::keyPressEvent(event);
    m_forwardingKey = false;
}

bool StringGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (m_editingAllowed && !m_editingAllowed())
        return false;
    const QLineEdit* open = cellEditor();
    const int col = index.column();
    const int row = m_model->tableRow(index.row());
    // The key that opens the editor is typed into the cell before the call returns.
    const std::string before(m_table.cell(col, row));
    const bool editing = QTableView::edit(index, trigger, event);
    const QLineEdit* opened = cellEditor();
    // An editor that was open before the call is not reported again; the handler runs just for a
    // newly opened one.
    if (editing && opened && opened != open && m_editorOpened)
        m_editorOpened(col, row, before);
    return editing;
}

void StringGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableView::closeEditor(editor, hint);
    if (m_editorClosed)
        m_editorClosed();
}

void StringGrid::scrollToCurrent()
{
    // Makes sure the view's current cell is the table's before scrolling to it.
    followCurrent();
    scrollTo(currentIndex());
}

void StringGrid::closeCellEditor()
{
    if (QLineEdit* editor = cellEditor()) {
        // The text is committed first, while the editor is still open; NoHint then closes it
        // without moving on to another cell.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

QModelIndex StringGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    QModelIndex next = QTableView::moveCursor(cursorAction, modifiers);
    const int fixed = m_table.fixedCols();
    // Keys stop at the first column that is not fixed: with 2 fixed columns, a move that would
    // land in column 0 or 1 goes to column 2 of the same row.
    if (next.isValid() && next.column() < fixed)
        next = m_model->index(next.row(), fixed);
    return next;
}

int StringGrid::frozenWidth() const
{
    int width = 0;
    for (int c = 0; c < m_table.fixedCols(); ++c)
        width += columnWidth(c);
    return width;
}

void StringGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // Fixed columns are shown by the frozen view, so the grid is left where it is, its rows
    // included.
    if (index.isValid() && index.column() < m_table.fixedCols())
        return;
    QTableView::scrollTo(index, hint);
    // Keep the cell out from under the frozen columns.
    const int hidden = frozenWidth() - visualRect(index).left();
    if (index.isValid() && m_table.fixedCols() > 0 && hidden > 0)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - hidden);
}

void StringGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    if (m_frozen)
        m_frozen->place();
}

void StringGrid::updateGeometries()
{
    QTableView::updateGeometries();
    if (m_frozen)
        m_frozen->place();
}

// Each view is tried heading first, then cells, with pos mapped into the part tested. A point
// inside a part but on no cell gives false at once, so a grid cell covered by the frozen view is
// not reported. On false, col and row stay as they were.
bool StringGrid::mouseToCell(QPoint pos, int& col, int& row) const
{
    // The frozen columns lie over the grid's left edge, so they are asked first.
    const QTableView* views[] = {m_frozen, this};
    for (const QTableView* view : views) {
        if (!view->isVisible())
            continue;
        const QHeaderView* header = view->horizontalHeader();
        if (header->isVisible()) {
            const QPoint at = header->viewport()->mapFrom(this, pos);
            if (header->viewport()->rect().contains(at)) {
                const int c = header->logicalIndexAt(at.x());
                if (c < 0)
                    return false;
                col = c;
                row = 0;
                return true;
            }
        }
        const QPoint at = view->viewport()->mapFrom(this, pos);
        if (view->viewport()->rect().contains(at)) {
            const QModelIndex index = view->indexAt(at);
            if (!index.isValid())
                return false;
            col = index.column();
            row = m_model->tableRow(index.row());
            return true;
        }
    }
    return false;
}

bool StringGrid::eventFilter(QObject* watched, QEvent* event)
{
    // The second press of a quick pair arrives as a double click, so both types count as a mouse
    // down.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            const QPoint pos = static_cast<QWidget*>(watched)->mapTo(this, mouse->position().toPoint());
            if (m_mouseDown)
                m_mouseDown(mouse->button(), mouse->modifiers(), pos);
            // Swallowing the right press keeps the view from moving the current cell or the
            // selection; that is left to the handler.
            return true;
        }
    } else if (event->type() == QEvent::ContextMenu) {
        // Requests from the four watched viewports all end in the one contextMenuWanted signal.
        contextMenuEvent(static_cast<QContextMenuEvent*>(event));
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

void StringGrid::contextMenuEvent(QContextMenuEvent* event)
{
    // A window system that turns the Menu key into a context menu request sends it here.
    const bool keyboard = event->reason() == QContextMenuEvent::Keyboard;
    emit contextMenuWanted(keyboard ? currentCellMenuPos() : event->globalPos());
    event->accept();
}

} // namespace sp

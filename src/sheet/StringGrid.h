#pragma once

#include "sheet/CellEntry.h"
#include "sheet/TextTable.h"

#include <QTableView>

#include <functional>

class QLineEdit;

namespace sp {

class FrozenColumnsView;
class GridDelegate;
class GridHeader;
class TextTableModel;

// A grid of text cells over a TextTable: row 0 as the heading while it is fixed, fixed
// columns frozen at the left, columns resizable from the heading, range selection, in-place
// editing of the current cell. The table's current cell and the view's follow each other;
// column widths are the table's. The owner hooks in the key press, cell drawing and mouse
// button handlers of its form.
class StringGrid : public QTableView {
    Q_OBJECT
  public:
    // key is one character; the handler drops it by setting it to the null character.
    // Enter comes as character 13.
    using KeyPressHandler = std::function<void(QChar& key)>;
    using DrawCellHandler = std::function<CellDrawing(int col, int row)>;
    // pos in this widget's coordinates; called before the context menu opens.
    using MouseDownHandler = std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, QPoint pos)>;

    explicit StringGrid(TextTable& table, QWidget* parent = nullptr);
    ~StringGrid() override;

    TextTable& table() { return m_table; }
    TextTableModel& tableModel() { return *m_model; }
    FrozenColumnsView& frozenView() { return *m_frozen; }

    // Sets the font and the table's fixed-pitch unit a from it.
    void setGridFont(const QFont& font);

    void setKeyPressHandler(KeyPressHandler handler) { m_keyPress = std::move(handler); }
    void setDrawCellHandler(DrawCellHandler handler) { m_drawCell = std::move(handler); }
    void setMouseDownHandler(MouseDownHandler handler) { m_mouseDown = std::move(handler); }
    // Where a text refused by the cell editor is reported (a character the code page cannot
    // hold, a line break).
    void setRefusalHandler(std::function<void(const QString&)> handler) { m_refusal = std::move(handler); }
    // Called after the cell editor wrote a change into the cell (typing, before any Enter).
    void setCellEditedHandler(std::function<void()> handler) { m_cellEdited = std::move(handler); }
    // Whether the cells can be edited at all now.
    void setEditingAllowed(std::function<bool()> allowed) { m_editingAllowed = std::move(allowed); }
    // Called when the cell editor opens on a cell, with the cell's text from before (the editor
    // writes every change into the cell at once), and when it closes.
    void setEditorOpenedHandler(std::function<void(int col, int row, const std::string& textBefore)> handler)
    {
        m_editorOpened = std::move(handler);
    }
    void setEditorClosedHandler(std::function<void()> handler) { m_editorClosed = std::move(handler); }
    // A row dragged by a fixed cell: the handler runs move, which moves the row and makes its
    // new place current. Without a handler the row just moves.
    using RowMoveHandler = std::function<void(int from, int to, const std::function<void()>& move)>;
    void setRowMoveHandler(RowMoveHandler handler) { m_rowMove = std::move(handler); }
    // Ends the open cell editor as leaving the cell does (its text stays in the cell).
    void closeCellEditor();
    // Scrolls the current cell into view.
    void scrollToCurrent();

    // The cell (column, table row) under pos, in this widget's coordinates; false outside
    // the cells. The heading row is row 0.
    bool mouseToCell(QPoint pos, int& col, int& row) const;

    // The open cell editor, or nullptr.
    QLineEdit* cellEditor() const;

    // For the delegate and the frozen view.
    CellDrawing drawing(int col, int row) const;
    bool passKey(QChar& key);
    void refuseText(const QString& message);
    void cellEdited();
    void scrollHome();
    // True while a key typed on the grid is passed on to the editor it opens.
    bool isForwardingKey() const { return m_forwardingKey; }

  signals:
    // A right click (after the mouse down handler) or a context menu key; globalPos is the
    // pointer, or the current cell's lower left corner for a key.
    void contextMenuWanted(QPoint globalPos);
    // Ctrl+Z, and Ctrl+Y or Ctrl+Shift+Z, while no cell editor is open (the editor keeps its own).
    void undoWanted();
    void redoWanted();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

  private:
    void followTable();
    void followCurrent();
    void followWidth(int col);
    void headerResized(int col, int oldSize, int newSize);
    int frozenWidth() const;
    // Where a context menu opened from the keyboard goes: the current cell, scrolled into view.
    QPoint currentCellMenuPos();
    void watch(QWidget* widget);

    TextTable& m_table;
    TextTableModel* m_model;
    GridDelegate* m_delegate;
    GridHeader* m_header;
    FrozenColumnsView* m_frozen = nullptr;
    KeyPressHandler m_keyPress;
    DrawCellHandler m_drawCell;
    MouseDownHandler m_mouseDown;
    std::function<void(const QString&)> m_refusal;
    std::function<void()> m_cellEdited;
    std::function<bool()> m_editingAllowed;
    std::function<void(int, int, const std::string&)> m_editorOpened;
    std::function<void()> m_editorClosed;
    RowMoveHandler m_rowMove;
    bool m_syncing = false;
    bool m_forwardingKey = false;
};

} // namespace sp

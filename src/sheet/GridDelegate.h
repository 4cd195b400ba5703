#pragma once

#include <QStyledItemDelegate>

class QLineEdit;

namespace sp {

class StringGrid;

// Paints a cell of a StringGrid: the background of its state (normal, selected or fixed)
// by the style, then the grid's drawing text on the fixed-pitch unit. Its editor is a line
// edit that writes every change into the cell at once and hands the keys to the grid.
class GridDelegate final : public QStyledItemDelegate {
    Q_OBJECT
  public:
    explicit GridDelegate(StringGrid& grid);

    // The input method's composition (preedit) the editor shows now; empty when none.
    static QString composition(const QWidget* editor);
    // Commits that composition into the editor as it stands, and the input method forgets it.
    static void commitComposition(QLineEdit* editor);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

  protected:
    bool eventFilter(QObject* object, QEvent* event) override;

  private:
    void editorTextEdited(QWidget* editor);

    StringGrid& m_grid;
};

} // namespace sp

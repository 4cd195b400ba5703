#include "sheet/GridDelegate.h"

#include "platform/Text.h"
#include "sheet/GridPaint.h"
#include "sheet/StringGrid.h"
#include "sheet/TextTableModel.h"

#include <QApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>
#include <limits>

namespace sp {
namespace {

const char* const kPreedit = "spPreedit"; // the input method's composition shown in the editor

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// A spreadsheet puts one line break after a copied cell. Pasted into the editor, it stands
// just before the cursor; when it is the text's only one, it is dropped, as the Paste command
// drops it. Typing cannot make a line break, so any other one is refused as before.
void dropPastedLineBreak(QLineEdit& edit)
{
    const QString text = edit.text();
    const int cursor = static_cast<int>(edit.cursorPosition());
    int length = 0;
    if (cursor >= 2 && text.mid(cursor - 2, 2) == QLatin1String("\r\n"))
        length = 2;
    else if (cursor >= 1 && isLineBreak(text.at(cursor - 1)))
        length = 1;
    if (length == 0)
        return;
    const QString without = QString(text).remove(cursor - length, length);
    if (std::any_of(without.begin(), without.end(), isLineBreak))
        return;
    edit.setText(without);
    edit.setCursorPosition(cursor - length);
}

} // namespace

GridDelegate::GridDelegate(StringGrid& grid) : QStyledItemDelegate(&grid), m_grid(grid) {}

QString GridDelegate::composition(const QWidget* editor)
{
    return editor ? editor->property(kPreedit).toString() : QString();
}

void GridDelegate::commitComposition(QLineEdit* editor)
{
    const QString left = composition(editor);
    if (left.isEmpty())
        return;
    QInputMethodEvent commit;
    commit.setCommitString(left);
    QCoreApplication::sendEvent(editor, &commit);
    QGuiApplication::inputMethod()->reset();
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.text.clear();
    TextTableModel& model = m_grid.tableModel();
    const TextTable& table = model.table();
    const int col = index.column();
    const int row = model.tableRow(index.row());
    const bool fixed = col < table.fixedCols() || row < table.fixedRows();
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    QColor textColor;
    if (fixed) {
        painter->fillRect(opt.rect, opt.palette.brush(QPalette::Button));
        textColor = opt.palette.color(QPalette::ButtonText);
    } else {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        textColor = opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                         : QPalette::Text);
    }
    const CellDrawing drawing = m_grid.drawing(col, row);
    if (drawing.red)
        textColor = QColor(255, 0, 0);
    painter->save();
    painter->setFont(opt.font);
    paintFixedPitchText(*painter, opt.rect, drawing.text, table.charWidth(), textColor);
    painter->restore();
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex&) const
{
    auto* editor = new QLineEdit(parent);
    editor->setObjectName(QStringLiteral("InplaceEditor"));
    editor->setFrame(false);
    // A cell holds any length: the default limit of 32767 would cut a long one.
    editor->setMaxLength(std::numeric_limits<int>::max());
    editor->setFont(option.font);
    editor->setAttribute(Qt::WA_InputMethodEnabled, true);
    editor->installEventFilter(const_cast<GridDelegate*>(this));
    connect(editor, &QLineEdit::textEdited, this,
            [self = const_cast<GridDelegate*>(this), editor] { self->editorTextEdited(editor); });
    return editor;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    // The editor writes every change into the cell; what comes back is a change from
    // elsewhere or a typed look-alike stored as the code page's character. The cursor stays.
    if (edit && edit->text() != text) {
        const int cursor = static_cast<int>(edit->cursorPosition());
        edit->setText(text);
        edit->setCursorPosition(std::min(cursor, static_cast<int>(text.size())));
    }
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        model->setData(index, edit->text(), Qt::EditRole);
}

void GridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                        const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

void GridDelegate::editorTextEdited(QWidget* editor)
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit)
        return;
    dropPastedLineBreak(*edit);
    const QString text = edit->text();
    const QModelIndex index = m_grid.currentIndex();
    const TextTableModel& model = m_grid.tableModel();
    const std::string_view cell = model.table().cell(index.column(), model.tableRow(index.row()));
    QString refusal;
    const QString bad = firstUnmappableEdit(cell, text);
    if (!bad.isEmpty())
        refusal = unmappableMessage(bad);
    else if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
        refusal = toQString(lineBreakMessage());
    else if (text.contains(QChar(char16_t(kEndOfFile))))
        refusal = toQString(endOfFileMessage());
    if (refusal.isEmpty()) {
        emit commitData(editor);
        m_grid.cellEdited();
        return;
    }
    // Back to the cell's text, which holds every accepted change.
    const int cursor = edit->cursorPosition();
    edit->setText(index.data(Qt::EditRole).toString());
    edit->setCursorPosition(std::min<int>(cursor, static_cast<int>(edit->text().size())));
    m_grid.refuseText(refusal);
}

bool GridDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* editor = qobject_cast<QLineEdit*>(object);
    if (!editor)
        return QStyledItemDelegate::eventFilter(object, event);
    if (event->type() == QEvent::InputMethod) {
        auto* im = static_cast<QInputMethodEvent*>(event);
        // Input method text reaches the key handler like typed keys, which may drop it.
        if (!im->commitString().isEmpty()) {
            QChar c = im->commitString().at(0);
            if (!m_grid.passKey(c)) {
                editor->setProperty(kPreedit, QString());
                event->accept();
                return true;
            }
        }
        editor->setProperty(kPreedit, im->preeditString());
        return false;
    }
    if (event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        // The editor closes now. An input method commits its composition as the focus
        // leaves; when none did, the text it showed goes in as it stands.
        commitComposition(editor);
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter) {
            // The Enter that confirms a composition belongs to the input method; it must not
            // reach the grid either, which would take it for the commit Enter.
            if (!composition(editor).isEmpty())
                return true;
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            QChar c(13);
            m_grid.passKey(c);
            return true;
        }
        if (!key->text().isEmpty() && !m_grid.isForwardingKey()) {
            QChar c = key->text().at(0);
            if (!m_grid.passKey(c))
                return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace sp

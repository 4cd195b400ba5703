/*
 * Builds a results window from a subclass's design record and runs what such windows have in
 * common. A subclass supplies the computation, the activation hook and the cells for saving or
 * copying. Showing results means computing first, then raising the window, then running the hook;
 * later activations by the platform run the hook again. The grid draws from the window's own
 * table, so the two must be taken down in the right order.
 */
#include "results/ResultWindow.h"

#include "components/NewCtrls.h"
#include "platform/Clipboard.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/Memory.h"
#include "platform/Text.h"
#include "results/ResultGrid.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace sp {

ResultWindow::ResultWindow(SheetState& state, QWidget* parent, const Design& design)
    : QMainWindow(parent), m_state(state)
{
    setObjectName(QString::fromUtf8(design.objectName));
    setWindowTitle(QString::fromUtf8(design.caption));
    setFont(fonts::font(fonts::pGothic(), 12));
    // Closing the main window ends the program even while this one is shown.
    setAttribute(Qt::WA_QuitOnClose, false);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(client);

    Label1 = new QLabel(QString::fromUtf8(design.label), client);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(fonts::font(fonts::pGothic(), 16, true));
    Label1->setGeometry(design.labelRect);

    btnOK = new QPushButton(u8q("閉じる"), client);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(design.okRect);
    // In a QMainWindow this does not make Enter press the button as it would in a QDialog;
    // keyPressEvent does that.
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &ResultWindow::btnOKClick);

    StringGrid1 = new ResultGrid(m_table, client);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setAccessibleName(Label1->text());
    StringGrid1->setGridFont(fonts::font(fonts::gothic(), 15));
    StringGrid1->setGeometry(design.gridRect);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    mnuCsvSave = PopupMenu1->addAction(QString::fromUtf8(design.csvCaption));
    mnuCsvSave->setObjectName(QStringLiteral("mnuCsvSave"));
    connect(mnuCsvSave, &QAction::triggered, this, &ResultWindow::mnuCsvSaveClick);
    mnuCopyTable = PopupMenu1->addAction(u8q("表としてコピー"));
    mnuCopyTable->setObjectName(QStringLiteral("mnuCopyTable"));
    mnuCopyTable->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    mnuCopyTable->setShortcutContext(Qt::WindowShortcut);
    mnuCopyTable->setShortcutVisibleInContextMenu(true);
    addAction(mnuCopyTable); // the key works anywhere in the window
    connect(mnuCopyTable, &QAction::triggered, this, &ResultWindow::mnuCopyTableClick);
    // Under this policy the grid emits a signal for a menu request, whether from mouse or
    // keyboard. The position is relative to the viewport, not to the grid's frame or header, so
    // the viewport maps it to the screen.
    StringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(StringGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(StringGrid1->viewport()->mapToGlobal(pos)); });

    m_place = new TWinPlace(this, QString::fromUtf8(design.placeName));
    m_place->setKeyName(u8q("Software\\Kelvora\\Bowling"));

    // Resize handling reads StringGrid1, so the grid has to exist before a resize event can
    // arrive.
    resize(design.clientSize);
}

ResultWindow::~ResultWindow()
{
    // The grid's model watches m_table, which goes before the base class deletes children.
    delete StringGrid1;
}

// If compute throws, nothing after it runs and the window stays as hidden or shown as it was.
void ResultWindow::showAfter(const std::function<void()>& compute)
{
    compute();
    show();
    raise();
    activateWindow();
    // Called directly because an activation event may come later, or not at all when the window is
    // already active. The hook can therefore run twice for one computation and has to bear that.
    FormActivate();
    // The old results and the computation's work tables are freed by now.
    releaseFreedMemory();
}

void ResultWindow::FormResize()
{
    const int left = StringGrid1->x();
    const int top = StringGrid1->y();
    // The left margin is repeated on the right, and 8 pixels stay free below. With a 640 by 480
    // window, the grid at (8, 48) and nothing beneath it, the grid becomes 624 by 424. The lower
    // bound of 0 covers windows smaller than the margins.
    StringGrid1->resize(std::max(width() - 2 * left, 0), std::max(height() - top - heightBelowGrid() - 8, 0));
}

void ResultWindow::mnuCsvSaveClick()
{
    dialogs::runCommand(this, [this] { saveCsv(); });
}

void ResultWindow::mnuCopyTableClick()
{
    // The cells are built inside the command, so an exception from fileCells() passes through
    // runCommand before it could reach Qt's signal code.
    dialogs::runCommand(this, [this] { clipboard::setTable(fileCells()); });
}

void ResultWindow::btnOKClick()
{
    // This class does not set WA_DeleteOnClose, so closing hides the window and its table stays
    // for the next showing.
    close();
}

bool ResultWindow::event(QEvent* event)
{
    // The base class handles the event first and its answer is returned unchanged; the hook runs
    // at every activation, not just the first.
    const bool done = QMainWindow::event(event);
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return done;
}

void ResultWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void ResultWindow::keyPressEvent(QKeyEvent* event)
{
    // Enter presses the default button, wherever the focus is.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Reached when the focused child has not consumed the key. Clicking the button takes the
        // same path as the mouse, through btnOKClick.
        btnOK->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

} // namespace sp

#include "results/Kojin.h"

#include "components/NewCtrls.h"
#include "platform/Fonts.h"
#include "platform/Text.h"
#include "printing/PrintCommands.h"
#include "results/ResultGrid.h"
#include "settings/Store.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

namespace sp {

TfrmKojin::TfrmKojin(SheetState& state, QWidget* parent) : QMainWindow(parent), m_state(state)
{
    setObjectName(QStringLiteral("TfrmKojin"));
    setWindowTitle(u8q(" ボウリング個人成績"));
    setFont(fonts::font(fonts::pGothic(), 12));
    // Closing the main window ends the program even while this one is shown.
    setAttribute(Qt::WA_QuitOnClose, false);

    m_table.setSize(5, 2);
    m_table.setFixedRows(1);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(client);

    Label1 = new QLabel(u8q("個人成績表"), client);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(fonts::font(fonts::pGothic(), 16, true));
    Label1->setGeometry(216, 12, 86, 16);

    btnOK = new QPushButton(u8q("閉じる"), client);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(448, 8, 57, 25);
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &TfrmKojin::btnOKClick);

    StringGrid1 = new ResultGrid(m_table, client);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setGridFont(fonts::font(fonts::gothic(), 15));
    StringGrid1->setGeometry(8, 40, 385, 145);
    StringGrid1->setLookHandler([this](int col, int row) {
        return kojinCellLook(m_table, col, row, m_marks, printing::localeSeparators());
    });

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFont(fonts::font(fonts::mincho(), 12));
    StatusBar1->setFixedHeight(23);
    for (std::size_t i = 0; i < StatusBar1Panels.size(); ++i) {
        auto* panel = new QLabel(StatusBar1);
        panel->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        panel->setMinimumWidth(50);
        if (i + 1 < StatusBar1Panels.size())
            panel->setFixedWidth(50);
        StatusBar1->addWidget(panel, i + 1 < StatusBar1Panels.size() ? 0 : 1);
        StatusBar1Panels[i] = panel;
    }
    setStatusBar(StatusBar1);

    WinPlace2 = new TWinPlace(this, QStringLiteral("WinPlace2"));
    WinPlace2->setKeyName(u8q("Software\\Kelvora\\Bowling"));

    resize(514, 261);
    FormCreate();
    FormResize();
}

TfrmKojin::~TfrmKojin()
{
    FormDestroy();
    // The grid's model watches m_table, which goes before the base class deletes children.
    delete StringGrid1;
}

void TfrmKojin::FormCreate()
{
    // A stored value of the wrong type is shown in the error box; creation goes on.
    store::carryOn(nullptr, [this] { WinPlace2->RestorePlacement(); });
}

void TfrmKojin::FormDestroy()
{
    WinPlace2->SavePlacement();
}

void TfrmKojin::showResults()
{
    kojinSeiseki(m_state, m_table);
    show();
    raise();
    activateWindow();
    // The first activation sorts and ranks; run it now so the command ends with the table
    // finished (the print command prints it next), whenever the platform activates.
    FormActivate();
}

void TfrmKojin::FormActivate()
{
    if (!kojinFormActivate(m_state, m_table, m_marks))
        return;
    for (std::size_t i = 0; i < StatusBar1Panels.size(); ++i)
        StatusBar1Panels[i]->setText(toQString(m_marks.panels[i]));
    StringGrid1->viewport()->update();
}

void TfrmKojin::FormResize()
{
    const int left = StringGrid1->x();
    const int top = StringGrid1->y();
    StringGrid1->resize(std::max(width() - 2 * left, 0),
                        std::max(height() - top - StatusBar1->height() - 8, 0));
}

void TfrmKojin::btnOKClick()
{
    close();
}

bool TfrmKojin::event(QEvent* event)
{
    const bool done = QMainWindow::event(event);
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return done;
}

void TfrmKojin::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TfrmKojin::keyPressEvent(QKeyEvent* event)
{
    // Enter presses the default button, wherever the focus is.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        btnOK->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

} // namespace sp

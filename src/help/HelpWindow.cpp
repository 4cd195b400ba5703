/*
 * Shows the manual's HTML pages in a text browser with back, forward and contents actions. Each
 * showContents asks the manual module anew for the contents page and keeps its address in
 * m_contents, then opens that page or builds one listing the folders searched. An empty m_contents
 * marks the missing manual, and goToContents then does nothing. The placement is restored through
 * the store after construction and saved on destruction.
 */
#include "help/HelpWindow.h"

#include "components/NewCtrls.h"
#include "help/Manual.h"
#include "platform/Fonts.h"
#include "platform/Text.h"
#include "settings/Store.h"

#include <QAction>
#include <QDir>
#include <QScrollBar>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>

namespace sp {

TfrmHelp::TfrmHelp(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TfrmHelp"));
    setWindowTitle(u8q(" 操作説明"));
    setFont(fonts::font(fonts::pGothic(), 12));
    // Closing the main window ends the program even while the manual is open.
    setAttribute(Qt::WA_QuitOnClose, false);

    ToolBar1 = addToolBar(u8q("操作"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    actBack = ToolBar1->addAction(style()->standardIcon(QStyle::SP_ArrowBack), u8q("戻る"));
    actBack->setObjectName(QStringLiteral("actBack"));
    actBack->setShortcut(QKeySequence::Back);
    actForward = ToolBar1->addAction(style()->standardIcon(QStyle::SP_ArrowForward), u8q("進む"));
    actForward->setObjectName(QStringLiteral("actForward"));
    actForward->setShortcut(QKeySequence::Forward);
    actContents = ToolBar1->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), u8q("目次"));
    actContents->setObjectName(QStringLiteral("actContents"));

    Browser = new QTextBrowser(this);
    Browser->setObjectName(QStringLiteral("Browser"));
    Browser->setAccessibleName(u8q("操作説明"));
    Browser->setFont(fonts::font(fonts::pGothic(), 15));
    Browser->setOpenExternalLinks(true); // pages of the manual open here, anything else on the desktop
    setCentralWidget(Browser);

    // The browser's signals report later changes, so both start disabled to match the empty
    // history.
    actBack->setEnabled(false);
    actForward->setEnabled(false);
    connect(actBack, &QAction::triggered, Browser, &QTextBrowser::backward);
    connect(actForward, &QAction::triggered, Browser, &QTextBrowser::forward);
    connect(actContents, &QAction::triggered, this, &TfrmHelp::goToContents);
    connect(Browser, &QTextBrowser::backwardAvailable, actBack, &QAction::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, actForward, &QAction::setEnabled);

    actClose = new QAction(u8q("閉じる"), this);
    actClose->setObjectName(QStringLiteral("actClose"));
    actClose->setShortcut(QKeySequence(Qt::Key_Escape));
    actClose->setShortcutContext(Qt::WindowShortcut);
    // The action is on no toolbar; adding it to the window is what makes Esc work.
    addAction(actClose);
    connect(actClose, &QAction::triggered, this, &QWidget::close);

    // The default size comes first, so that a placement restored afterwards is not overwritten by
    // it.
    resize(760, 560);
    WinPlace4 = new TWinPlace(this, QStringLiteral("WinPlace4"));
    WinPlace4->setKeyName(store::kProgramKey);
    store::carryOn(this, [this] { WinPlace4->RestorePlacement(); });
}

TfrmHelp::~TfrmHelp()
{
    // Saved in the destructor's body, while the window and its child objects still exist.
    WinPlace4->SavePlacement();
}

void TfrmHelp::showContents()
{
    m_contents = manual::contentsUrl();
    if (m_contents.isEmpty())
        showNotFound();
    else
        goToContents();
    show();
    raise();
    activateWindow();
}

void TfrmHelp::goToContents()
{
    if (m_contents.isEmpty())
        return;
    // A page already open is not loaded again, only scrolled to its top. A link to a section of it
    // has a different URL, so from there the page is set again.
    if (Browser->source() != m_contents)
        Browser->setSource(m_contents);
    Browser->verticalScrollBar()->setValue(0);
}

void TfrmHelp::showNotFound()
{
    // The names are escaped because a folder may contain characters such as & or <, which would
    // otherwise be read as HTML.
    QString html = u8q("<h2>操作説明が見つかりません</h2><p>次の場所に %1 がありませんでした。</p><ul>")
                       .arg(manual::kContentsPage.toHtmlEscaped());
    for (const QString& folder : manual::searchFolders())
        html += QStringLiteral("<li>%1</li>").arg(QDir::toNativeSeparators(folder).toHtmlEscaped());
    html += u8q("</ul><p>プログラムを入れ直すか、操作説明のフォルダをこのどれかに置いてください。</p>");
    // Back and forward must not lead to pages of a manual that is no longer found.
    Browser->clearHistory();
    Browser->setHtml(html);
}

} // namespace sp

#include "board/Board.h"

#include "board/BoardTable.h"
#include "components/NewCtrls.h"
#include "platform/Fonts.h"
#include "platform/Text.h"
#include "printing/PrintCommands.h"
#include "settings/Store.h"
#include "web/StandingsPublisher.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <exception>

namespace sp {

using board::BoardTable;
using board::Refresh;
using board::RefreshInput;

namespace {

// A title in code page 932: a character it cannot hold shows as "?".
std::string cp932Title(const QString& title)
{
    if (auto bytes = toCp932(title))
        return *std::move(bytes);
    std::string out;
    for (const QChar ch : title)
        out += toCp932(QString(ch)).value_or(std::string("?"));
    return out;
}

} // namespace

TfrmBoard::TfrmBoard(SheetState& state, QWidget* parent) : QWidget(parent, Qt::Window), m_state(state)
{
    setObjectName(QStringLiteral("TfrmBoard"));
    setWindowTitle(u8q("成績ボード"));
    setAttribute(Qt::WA_QuitOnClose, false);
    setFont(fonts::font(fonts::pGothic(), 12));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x0b, 0x1e, 0x3a));
    pal.setColor(QPalette::WindowText, QColor(0xf4, 0xf6, 0xfa));
    setPalette(pal);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->setSpacing(6);

    auto* header = new QHBoxLayout;
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lblUpdated = new QLabel(this);
    lblUpdated->setObjectName(QStringLiteral("lblUpdated"));
    lblUpdated->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    header->addWidget(lblTitle, 1);
    header->addWidget(lblUpdated);
    layout->addLayout(header);

    // The tables are placed by arrange(): side by side, or each over the whole body in turn.
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("BoardBody"));
    m_body->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_kojin = new BoardTable(BoardTable::Kind::Kojin, m_body);
    m_dantai = new BoardTable(BoardTable::Kind::Dantai, m_body);
    m_dantai->hide();
    m_body->installEventFilter(this);
    layout->addWidget(m_body, 1);

    auto* footer = new QHBoxLayout;
    PublishArea = new QWidget(this);
    PublishArea->setObjectName(QStringLiteral("PublishArea"));
    auto* publish = new QHBoxLayout(PublishArea);
    publish->setContentsMargins(0, 0, 0, 0);
    PublishPanel1 = new web::PublishPanel(PublishArea);
    publish->addWidget(PublishPanel1);
    if (auto* check = PublishPanel1->findChild<QCheckBox*>(QStringLiteral("chkPublish")))
        connect(check, &QCheckBox::toggled, this, &TfrmBoard::publishingToggled);
    footer->addWidget(PublishArea);
    footer->addStretch(1);
    btnOK = new QPushButton(u8q("閉じる"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setFocusPolicy(Qt::NoFocus);
    connect(btnOK, &QPushButton::clicked, this, &QWidget::close);
    footer->addWidget(btnOK);
    layout->addLayout(footer);

    m_pool.setMaxThreadCount(1);
    m_debounce.setSingleShot(true);
    connect(&m_debounce, &QTimer::timeout, this, &TfrmBoard::startRefresh);
    m_pageTimer.setInterval(kPageMs);
    connect(&m_pageTimer, &QTimer::timeout, this, &TfrmBoard::nextPage);
    m_markTimer.setInterval(1000);
    connect(&m_markTimer, &QTimer::timeout, this, [this] {
        // A table is drawn again when a mark on its page ends.
        if (m_shown && board::steadyMs() < m_shown->lastMarkEnd + 2000) {
            m_kojin->followMarks();
            m_dantai->followMarks();
        }
        // Save As names the competition without changing the sheet.
        if (m_shown && !isRefreshing() && cp932Title(titleText()) != m_shown->standings.title)
            startRefresh();
    });

    WinPlace4 = new TWinPlace(this, QStringLiteral("WinPlace4"));
    WinPlace4->setKeyName(store::kProgramKey);
    resize(960, 600);
    m_lastChange = QDateTime::currentDateTime();
    // The unit of the results windows' grids, so that the tables' widths are theirs too.
    m_gridCharWidth = fonts::charWidth(fonts::font(fonts::gothic(), 15));
    FormCreate();
}

TfrmBoard::~TfrmBoard()
{
    // A refresh under way finishes first; its hand-over to this window is dropped.
    m_pool.waitForDone();
    FormDestroy();
}

void TfrmBoard::FormCreate()
{
    // A stored placement of the wrong type is shown; the window's creation goes on.
    store::carryOn(this, [this] { WinPlace4->RestorePlacement(); });
}

void TfrmBoard::FormDestroy()
{
    WinPlace4->SavePlacement();
}

void TfrmBoard::showBoard()
{
    if (!isVisible()) {
        // Full screen on the screen its placement puts it on.
        if (QScreen* screen = QGuiApplication::screenAt(geometry().center()))
            setScreen(screen);
        showFullScreen();
    }
    raise();
    activateWindow();
    m_pageTimer.start();
    m_markTimer.start();
    if (m_stale || !m_shown) {
        m_debounce.stop();
        startRefresh();
    }
}

void TfrmBoard::sheetChanged()
{
    m_lastChange = QDateTime::currentDateTime();
    m_stale = true;
    if (!following())
        return;
    // A second after the last change, and no later than kLongestWaitMs after the first while
    // changes keep coming.
    if (!m_pendingSince.isValid())
        m_pendingSince.start();
    const qint64 left = std::min<qint64>(kDebounceMs, kLongestWaitMs - m_pendingSince.elapsed());
    m_debounce.start(static_cast<int>(std::max<qint64>(left, 0)));
}

bool TfrmBoard::following() const
{
    return isVisible() || PublishPanel1->isPublishing();
}

void TfrmBoard::publishingToggled(bool on)
{
    if (!on || !PublishPanel1->isPublishing())
        return;
    // The page starts with the standings the board shows, or with new ones.
    if (m_shown && !m_stale)
        publish();
    else if (!m_debounce.isActive())
        startRefresh();
}

void TfrmBoard::publish()
{
    // The standings shown, shared with the page: never copied, never changed once handed over.
    if (m_shown && PublishPanel1->isPublishing())
        PublishPanel1->publish(std::shared_ptr<const web::Standings>(m_shown, &m_shown->standings));
}

void TfrmBoard::setPageInterval(int ms)
{
    m_pageTimer.setInterval(ms);
}

QString TfrmBoard::titleText() const
{
    if (m_state.CurrentFileName.empty())
        return QStringLiteral("noname");
    return QFileInfo(QString::fromStdString(m_state.CurrentFileName)).fileName();
}

void TfrmBoard::startRefresh()
{
    m_pendingSince.invalidate();
    if (m_busy) {
        m_again = true;
        return;
    }
    QElapsedTimer step;
    step.start();
    m_busy = true;
    m_again = false;
    m_stale = false;

    auto input = std::make_shared<RefreshInput>();
    input->title = cp932Title(titleText());
    input->updated = m_lastChange.toString(QStringLiteral("hh:mm:ss")).toStdString();
    // Into the room of the copy before: no fresh pages to touch for most of it.
    m_sheetRoom = m_state.sheet;
    input->sheet = std::move(m_sheetRoom);
    input->sheet.setListener(nullptr); // the copy is no grid's
    input->gameCount = m_state.GameCount;
    input->options = m_state.options;
    input->seps = printing::localeSeparators();
    input->charWidth = m_gridCharWidth;
    input->now = board::steadyMs();
    input->markMs = m_markMs;
    input->kojinRanks = std::move(m_kojinRanks);
    input->dantaiRanks = std::move(m_dantaiRanks);
    m_pool.start([this, input] {
        auto result = std::make_shared<Refresh>();
        try {
            *result = board::refresh(std::move(*input));
        } catch (const std::exception& e) {
            // Out of memory, say: the board shows why instead of the tables.
            result->kojinFailure = result->dantaiFailure = e.what();
        }
        QMetaObject::invokeMethod(
            this, [this, result] { refreshDone(result); }, Qt::QueuedConnection);
    });
    m_longestStartUs = std::max(m_longestStartUs, step.nsecsElapsed() / 1000);
}

void TfrmBoard::refreshDone(std::shared_ptr<Refresh> result)
{
    QElapsedTimer step;
    step.start();
    m_busy = false;
    ++m_refreshCount;
    m_kojinRanks = std::move(result->kojinRanks);
    m_dantaiRanks = std::move(result->dantaiRanks);
    m_sheetRoom = std::move(result->sheetRoom);
    std::shared_ptr<const Refresh> previous = std::move(m_shown);
    m_shown = std::move(result);

    const NumberSeparators seps = printing::localeSeparators();
    m_kojin->setRefresh(m_shown, seps);
    m_dantai->setRefresh(m_shown, seps);
    publish();
    lblTitle->setText(toQString(m_shown->standings.title));
    lblUpdated->setText(u8q("最終更新 ") + toQString(m_shown->standings.updated));
    arrange();
    // The tables before are freed off this thread: a large sheet's take a while.
    if (previous)
        m_pool.start([previous = std::move(previous)]() mutable { previous.reset(); });
    m_longestHandOverUs = std::max(m_longestHandOverUs, step.nsecsElapsed() / 1000);

    if (m_again && following())
        startRefresh();
}

void TfrmBoard::arrange()
{
    const QRect area = m_body->rect();
    // The row height, and so the wanted widths, follow the body's height and the longer
    // table: a few rows in larger type, many a page of 32.
    const int lines = std::max(m_kojin->rowCount(), m_dantai->rowCount()) + 2;
    for (BoardTable* t : {m_kojin, m_dantai}) {
        t->resize(t->width(), area.height());
        t->setLines(lines);
    }
    const int kojinWidth = m_kojin->wantedWidth();
    const int dantaiWidth = m_dantai->wantedWidth();
    const bool both = m_kojin->hasRows() && m_dantai->hasRows();
    m_sideBySide = both && kojinWidth + dantaiWidth + kGap <= area.width();
    if (m_sideBySide) {
        // The room beyond what both want shared in their proportion.
        const int left = (area.width() - kGap) * kojinWidth / (kojinWidth + dantaiWidth);
        m_kojin->setGeometry(0, 0, left, area.height());
        m_dantai->setGeometry(left + kGap, 0, area.width() - left - kGap, area.height());
    } else {
        m_kojin->setGeometry(area);
        m_dantai->setGeometry(area);
        // Taking turns: a table without rows gives way to one with rows.
        if (!m_showingDantai && !m_kojin->hasContent() && m_dantai->hasContent())
            m_showingDantai = true;
        if (m_showingDantai && !m_dantai->hasContent() && m_kojin->hasContent())
            m_showingDantai = false;
    }
    m_kojin->setVisible(m_sideBySide || !m_showingDantai);
    m_dantai->setVisible(m_sideBySide || m_showingDantai);
}

void TfrmBoard::nextPage()
{
    if (m_sideBySide) {
        for (BoardTable* t : {m_kojin, m_dantai})
            t->setPage((t->page() + 1) % t->pageCount());
        return;
    }
    BoardTable* current = m_showingDantai ? m_dantai : m_kojin;
    BoardTable* other = m_showingDantai ? m_kojin : m_dantai;
    if (current->page() + 1 < current->pageCount()) {
        current->setPage(current->page() + 1);
    } else if (other->hasContent()) {
        other->setPage(0);
        m_showingDantai = !m_showingDantai;
        arrange();
    } else {
        current->setPage(0);
    }
}

void TfrmBoard::toggleFullScreen()
{
    if (isFullScreen())
        showNormal();
    else
        showFullScreen();
}

void TfrmBoard::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F11) {
        toggleFullScreen();
        return;
    }
    if (event->key() == Qt::Key_Escape && isFullScreen()) {
        showNormal();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TfrmBoard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Type scaled to the window: the title a twentieth of its height.
    const int h = std::max(height(), 200);
    lblTitle->setFont(fonts::font(fonts::pGothic(), h / 20, true));
    lblUpdated->setFont(fonts::font(fonts::pGothic(), h / 36));
}

void TfrmBoard::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A hidden board follows the sheet only for the network page; else it refreshes when
    // shown again.
    if (!following())
        m_debounce.stop();
    m_pageTimer.stop();
    m_markTimer.stop();
}

bool TfrmBoard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_body && event->type() == QEvent::Resize)
        arrange();
    return QWidget::eventFilter(watched, event);
}

} // namespace sp

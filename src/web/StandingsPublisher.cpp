/*
 * Turns the publish switch into a running HTTP server and keeps it fed with the newest standings.
 * publish() stores a shared snapshot and raises a serial; buildLatest() sets the page at once and
 * makes the JSON on a pool thread, and the watcher's finished handler passes the result to the
 * server and builds again if the serial has moved on. The server object exists only while the
 * switch is on, so a null m_server means "off" throughout. Widgets, server and serials are used on
 * the user interface thread; the worker reads nothing but its own snapshot.
 */
#include "web/StandingsPublisher.h"

#include "platform/Dialogs.h"
#include "platform/Text.h"
#include "settings/OptionStore.h"
#include "web/QrCode.h"
#include "web/StandingsPage.h"
#include "web/StandingsServer.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHostInfo>
#include <QImage>
#include <QLabel>
#include <QNetworkInterface>
#include <QPixmap>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace sp::web {
namespace {

// The addresses of this machine that players on the centre's network can reach: the IPv4
// addresses of the interfaces that are up, loopback left out.
QStringList reachableHosts()
{
    QStringList hosts;
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        const auto flags = iface.flags();
        // Both flags are needed: an interface can be enabled and still have no working link.
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
            (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : iface.addressEntries())
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                hosts << entry.ip().toString();
    }
    return hosts;
}

// Draws one pixel per module and then enlarges: a code of 25 modules gives a side of 25 + 2 * 4 =
// 33, and at scale 4 a pixmap of 132 by 132. In the mono format 1 is white and 0 black, so the
// fill supplies the margin. A code of size 0 gives a null pixmap.
QPixmap qrPixmap(const QString& text, int scale)
{
    const QrCode code = qrCode(text.toStdString());
    if (code.size == 0)
        return {};
    const int quiet = 4; // the white margin the readers need
    const int side = code.size + 2 * quiet;
    QImage image(side, side, QImage::Format_Mono);
    image.fill(1);
    for (int y = 0; y < code.size; ++y)
        for (int x = 0; x < code.size; ++x)
            if (code.isDark(x, y))
                image.setPixel(x + quiet, y + quiet, 0);
    return QPixmap::fromImage(image.scaled(side * scale, side * scale));
}

} // namespace

PublishPanel::PublishPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PublishPanel"));
    chkPublish = new QCheckBox(u8q("ネットワークで公開"), this);
    chkPublish->setObjectName(QStringLiteral("chkPublish"));
    auto* portLabel = new QLabel(u8q("ポート"), this);
    spnPort = new QSpinBox(this);
    spnPort->setObjectName(QStringLiteral("spnPort"));
    spnPort->setRange(1, 65535);
    portLabel->setBuddy(spnPort);
    lblAddress = new QLabel(this);
    lblAddress->setObjectName(QStringLiteral("lblAddress"));
    lblAddress->setTextInteractionFlags(Qt::TextSelectableByMouse);
    imgQrCode = new QLabel(this);
    imgQrCode->setObjectName(QStringLiteral("imgQrCode"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(chkPublish, 0, 0);
    layout->addWidget(portLabel, 0, 1);
    layout->addWidget(spnPort, 0, 2);
    layout->addWidget(lblAddress, 1, 0, 1, 3);
    layout->addWidget(imgQrCode, 2, 0, 1, 3, Qt::AlignLeft);
    layout->setColumnStretch(0, 1);

    const settings::PublishSettings stored = settings::readPublishSettings();
    spnPort->setValue(stored.port);
    // Connected before the stored switch is restored below, so that ticking the box there runs the
    // same path as a click.
    connect(chkPublish, &QCheckBox::toggled, this, &PublishPanel::chkPublishToggled);
    connect(spnPort, &QSpinBox::editingFinished, this, &PublishPanel::spnPortEditingFinished);
    connect(&m_build, &QFutureWatcher<StandingsServer::Resource>::finished, this, [this] {
        if (m_server)
            m_server->setStandings(m_build.result());
        // The result belongs to the serial noted when the build began. If serials 5, 6 and 7
        // arrive while 4 is being made, 4 is served first, then 7 is built; 5 and 6 are skipped.
        // published() waits until the two serials agree.
        m_servedSerial = m_buildingSerial;
        if (m_servedSerial != m_latestSerial)
            buildLatest();
        else
            emit published();
    });
    showAddress();
    if (stored.publish)
        chkPublish->setChecked(true); // switches on, or tells why it cannot
}

PublishPanel::~PublishPanel()
{
    m_build.waitForFinished();
}

void PublishPanel::publish(const Standings& standings)
{
    publish(Standings(standings));
}

void PublishPanel::publish(Standings&& standings)
{
    publish(std::make_shared<const Standings>(std::move(standings)));
}

// The other overloads end here. A null pointer is ignored and the previous standings stay in use.
void PublishPanel::publish(std::shared_ptr<const Standings> standings)
{
    if (!standings)
        return;
    // Tables of 100,000 competitors take a while to free: not on this thread.
    if (std::shared_ptr<const Standings> old = std::exchange(m_latest, std::move(standings)))
        QThreadPool::globalInstance()->start([old = std::move(old)]() mutable { old.reset(); });
    ++m_latestSerial;
    // While a build runs nothing is started: its finished handler finds the raised serial and goes
    // on from there. While off, the standings are only kept for switchOn().
    if (m_server && !m_build.isRunning())
        buildLatest();
}

void PublishPanel::buildLatest()
{
    if (!m_server || !m_latest)
        return;
    m_buildingSerial = m_latestSerial;
    // The task holds its own reference, so publish() may replace m_latest during the build without
    // freeing what the worker reads.
    const std::shared_ptr<const Standings> standings = m_latest;
    m_server->setPage(QByteArray::fromStdString(standingsPageHtml(standings->title)));
    m_build.setFuture(QtConcurrent::run([standings] {
        return StandingsServer::standingsResource(QByteArray::fromStdString(standingsJson(*standings)));
    }));
}

bool PublishPanel::isPublishing() const
{
    return m_server && m_server->isListening();
}

quint16 PublishPanel::servingPort() const
{
    return isPublishing() ? m_server->port() : 0;
}

bool PublishPanel::isUpToDate() const
{
    // The serial alone would not do: a running build means that the result has yet to reach the
    // server.
    return !m_server || (!m_build.isRunning() && m_servedSerial == m_latestSerial);
}

QString PublishPanel::addressText() const
{
    return lblAddress->text();
}

void PublishPanel::setListenAddress(const QHostAddress& address, quint16 portOverride)
{
    // Read only by switchOn(), so a server already running keeps its address and port until it is
    // switched off and on again.
    m_listenAddress = address;
    m_portOverride = portOverride;
    m_overridePort = true;
}

void PublishPanel::chkPublishToggled(bool on)
{
    if (on && !switchOn()) {
        // Without the blocker, unticking the box would call this slot again. remember() then
        // stores the switch as off after a failed start.
        const QSignalBlocker block(chkPublish);
        chkPublish->setChecked(false);
    } else if (!on) {
        switchOff();
    }
    remember();
}

void PublishPanel::spnPortEditingFinished()
{
    remember();
    // editingFinished also comes when the box merely loses focus, so an unchanged port must not
    // restart the server and cut its connections.
    if (!m_server || m_overridePort || m_server->port() == spnPort->value())
        return;
    switchOff();
    if (!switchOn()) {
        const QSignalBlocker block(chkPublish);
        chkPublish->setChecked(false);
        remember();
    }
}

bool PublishPanel::switchOn()
{
    if (m_server)
        return true;
    auto server = std::make_unique<StandingsServer>();
    const quint16 port = m_overridePort ? m_portOverride : static_cast<quint16>(spnPort->value());
    if (!server->start(m_listenAddress, port)) {
        dialogs::message(this, dialogs::Kind::Error,
                         u8q("ポート %1 で公開を始められませんでした。\n%2\n\n"
                             "ほかのプログラムがこのポートを使っていないか確かめるか、"
                             "別のポート番号（1024 以上）にしてください。")
                             .arg(port)
                             .arg(server->errorString()),
                         dialogs::Buttons::Ok);
        return false;
    }
    // Taken over only after a successful start; on failure the local server is destroyed and the
    // panel stays off.
    m_server = std::move(server);
    if (m_latest) {
        m_server->setPage(QByteArray::fromStdString(standingsPageHtml(m_latest->title)));
        // The new server still holds empty standings. Serials count from 1, so 0 marks it as
        // behind until a build delivers; one already running will deliver to this server.
        m_servedSerial = 0;
        if (!m_build.isRunning())
            buildLatest();
    }
    showAddress();
    return true;
}

void PublishPanel::switchOff()
{
    m_server.reset();
    showAddress();
}

void PublishPanel::remember() const
{
    settings::writePublishSettings({chkPublish->isChecked(), spnPort->value()});
}

void PublishPanel::showAddress()
{
    if (!isPublishing()) {
        lblAddress->setText(u8q("公開していません"));
        imgQrCode->clear();
        imgQrCode->hide();
        return;
    }
    QStringList hosts = reachableHosts();
    if (hosts.isEmpty())
        hosts << QHostInfo::localHostName();
    QStringList urls;
    // The port is asked of the server, not the spin box: with an override of 0 only the server
    // knows which one the system picked.
    for (const QString& host : hosts)
        urls << QStringLiteral("http://%1:%2/").arg(host).arg(m_server->port());
    lblAddress->setText(urls.join(QLatin1Char('\n')));
    // The code carries the first address only; with several interfaces the others are shown as
    // text alone.
    imgQrCode->setPixmap(qrPixmap(urls.first(), 4));
    imgQrCode->show();
}

} // namespace sp::web

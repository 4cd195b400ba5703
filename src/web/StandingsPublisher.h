#pragma once

#include "web/Standings.h"
#include "web/StandingsServer.h"

#include <QFutureWatcher>
#include <QHostAddress>
#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QSpinBox;

// The network page's panel in the board window: the switch "ネットワークで公開" with its port,
// the address to give the players as text and QR code. It owns the server, which listens on
// all interfaces only while the switch is on, and serves the standings handed to publish().
namespace sp::web {

class PublishPanel final : public QWidget {
    Q_OBJECT
  public:
    // Reads the remembered switch and port; switches on when the switch was left on.
    explicit PublishPanel(QWidget* parent = nullptr);
    ~PublishPanel() override;

    // The standings to serve from now on. The JSON is made off the user interface thread;
    // the newest standings win when several arrive while one is being made.
    void publish(const Standings& standings);
    void publish(Standings&& standings);
    // Shared with the caller, never copied: the standings must not change after the call.
    void publish(std::shared_ptr<const Standings> standings);

    bool isPublishing() const;
    // The port served on (0 while off).
    quint16 servingPort() const;
    // The addresses shown, one a line ("http://192.168.1.20:8080/").
    QString addressText() const;
    StandingsServer* server() const { return m_server.get(); }
    // True once the standings last handed over are the ones served (always while off).
    bool isUpToDate() const;

    // Where the server listens when switched on: all interfaces, unless a test or a tool asks
    // for another address (then also a port of 0 picks a free one).
    void setListenAddress(const QHostAddress& address, quint16 portOverride = 0);

  signals:
    // The served standings changed (the JSON of the newest standings is in place).
    void published();

  private:
    void chkPublishToggled(bool on);
    void spnPortEditingFinished();
    bool switchOn();
    void switchOff();
    void remember() const;
    void showAddress();
    void buildLatest();

    QCheckBox* chkPublish = nullptr;
    QSpinBox* spnPort = nullptr;
    QLabel* lblAddress = nullptr;
    QLabel* imgQrCode = nullptr;

    std::unique_ptr<StandingsServer> m_server;
    QHostAddress m_listenAddress = QHostAddress::Any;
    quint16 m_portOverride = 0;
    bool m_overridePort = false;

    std::shared_ptr<const Standings> m_latest;
    quint64 m_latestSerial = 0;
    quint64 m_servedSerial = 0;
    quint64 m_buildingSerial = 0;
    QFutureWatcher<StandingsServer::Resource> m_build;
};

} // namespace sp::web

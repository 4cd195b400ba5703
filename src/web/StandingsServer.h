#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHostAddress>
#include <QPointer>
#include <QTimer>

#include <vector>

class QTcpSocket;

// The read-only HTTP server of the network page, on Qt HttpServer. It serves GET and HEAD of
// the page, its script and the standings JSON from bodies made beforehand, so a request costs
// no computation; everything else is 404 or 405. Connections are counted and bounded, a
// request may not outgrow a fixed size, and a connection that neither sends a request nor
// takes its answer within the idle time is closed: a client that reads slowly or never holds
// only its own connection.
namespace sp::web {

class ConnectionGate;

class StandingsServer final : public QAbstractHttpServer {
    Q_OBJECT
  public:
    struct Limits {
        int maxConnections = 500;
        qint64 maxRequestBytes = 16 * 1024;  // the request line and headers (a body is refused)
        qint64 maxUnsentBytes = 1024 * 1024; // answers waiting for a client before it is dropped
        int idleMilliseconds = 20000;
    };

    explicit StandingsServer(QObject* parent = nullptr);
    StandingsServer(const Limits& limits, QObject* parent = nullptr);
    ~StandingsServer() override;

    // Listens on address and port (0: a free port the system picks). False when the port
    // cannot be opened; errorString() then says why.
    bool start(const QHostAddress& address, quint16 port);
    bool isListening() const;
    quint16 port() const;
    QString errorString() const { return m_error; }

    // A body with its entity tag, made once for every answer (off the user interface thread
    // for the standings: the tag of a large body takes a while).
    struct Resource {
        QByteArray body;
        QByteArray etag;
        QByteArray contentType;
    };
    static Resource pageResource(const QByteArray& html);
    static Resource standingsResource(const QByteArray& json);

    // The bodies served from now on (UTF-8).
    void setPage(const QByteArray& html);
    void setStandings(const QByteArray& json);
    void setStandings(Resource json);

    int openConnections() const;
    qint64 requestsServed() const { return m_served; }
    qint64 connectionsRefused() const;

  signals:
    // After each answer: the request's path and the status sent.
    void served(const QString& path, int status);

  protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

  private:
    static Resource resource(const QByteArray& body, const char* contentType);
    const Resource* find(const QString& path) const;

    Limits m_limits;
    ConnectionGate* m_gate = nullptr;
    QString m_error;
    Resource m_page;
    Resource m_script;
    Resource m_json;
    qint64 m_served = 0;
};

} // namespace sp::web

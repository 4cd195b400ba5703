/*
 * Answers HTTP requests from three ready-made resources, the page, its script and the JSON, each
 * held with its entity tag. ConnectionGate accepts or refuses sockets and closes idle ones; Qt's
 * server parses what arrives and calls handleRequest(), which picks a resource by path and sends
 * it whole, as headers only, or as 304. Both sides share the GuardedSocket, whose time stamp is
 * renewed by requests and written bytes and read by the gate's sweep. No lock guards the
 * resources, so the setters must run on the thread that handles requests.
 */
#include "web/StandingsServer.h"

#include "web/StandingsPage.h"

#include <QDateTime>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

namespace sp::web {

namespace {

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// A connection with the time it last made progress: a request answered or bytes taken.
class GuardedSocket final : public QTcpSocket {
  public:
    using QTcpSocket::QTcpSocket;
    // Incoming bytes alone do not count as progress: a client that trickles in an unfinished
    // request still becomes idle.
    void touch() { m_lastActive = nowMs(); }
    qint64 lastActive() const { return m_lastActive; }

  private:
    // Starts at the creation time, so a connection that never sends anything also runs out.
    qint64 m_lastActive = nowMs();
};

} // namespace

// The listening socket: refuses connections beyond the limit, bounds each connection's read
// buffer (so a request never outgrows it) and closes idle connections.
class ConnectionGate final : public QTcpServer {
  public:
    ConnectionGate(const StandingsServer::Limits& limits, QObject* parent)
        : QTcpServer(parent), m_limits(limits)
    {
        // Four looks per idle period: 20000 ms gives a sweep every 5000 ms, so an idle connection
        // goes after roughly 20 to 25 seconds. The floor of 50 ms keeps a very short limit from
        // making the timer spin.
        m_sweep.setInterval(std::max(50, limits.idleMilliseconds / 4));
        QObject::connect(&m_sweep, &QTimer::timeout, this, [this] { sweep(); });
        m_sweep.start();
    }

    int open()
    {
        // Dead entries go first, so that closed connections do not use up the limit.
        prune();
        return static_cast<int>(m_sockets.size());
    }
    qint64 refused() const { return m_refused; }

    void closeAll()
    {
        for (const QPointer<GuardedSocket>& s : m_sockets)
            if (s)
                s->abort();
        m_sockets.clear();
    }

  protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new GuardedSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        // The new socket is not in the list yet: with a limit of 500 and 500 open, this one is the
        // 501st and is refused. It never reaches addPendingConnection(), so the HTTP server does
        // not see it.
        if (open() >= m_limits.maxConnections) {
            ++m_refused;
            socket->abort();
            delete socket;
            return;
        }
        // Reading stops once the buffer is full: a request that does not fit never completes
        // and its connection is closed as idle.
        socket->setReadBufferSize(m_limits.maxRequestBytes);
        // A large answer to a slow client stays alive as long as some of it keeps leaving; only a
        // full idle period without progress ends it.
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [socket] { socket->touch(); });
        m_sockets.emplace_back(socket);
        addPendingConnection(socket);
    }

  private:
    void prune()
    {
        // The HTTP server may delete a socket at any time; the QPointer is then null. A socket
        // that is disconnected but not yet deleted is dropped too.
        std::erase_if(m_sockets, [](const QPointer<GuardedSocket>& s) {
            return !s || s->state() == QAbstractSocket::UnconnectedState;
        });
    }

    void sweep()
    {
        const qint64 limit = nowMs() - m_limits.idleMilliseconds;
        for (const QPointer<GuardedSocket>& s : m_sockets)
            if (s && s->lastActive() < limit)
                s->abort(); // emits disconnected: the server lets the socket go
        // Entries are removed only after the loop, because erasing inside it would invalidate the
        // iteration.
        prune();
    }

    StandingsServer::Limits m_limits;
    // Watches the sockets without owning them.
    std::vector<QPointer<GuardedSocket>> m_sockets;
    QTimer m_sweep;
    qint64 m_refused = 0;
};

StandingsServer::StandingsServer(QObject* parent) : StandingsServer(Limits{}, parent) {}

StandingsServer::StandingsServer(const Limits& limits, QObject* parent)
    : QAbstractHttpServer(parent), m_limits(limits)
{
    // Each path has a valid answer from the start: an untitled page and empty standings, until the
    // setters replace them. The script stays the same for the server's lifetime.
    m_page = pageResource(QByteArray::fromStdString(standingsPageHtml({})));
    const std::string_view script = standingsPageScript();
    m_script = resource(QByteArray(script.data(), static_cast<qsizetype>(script.size())),
                        "text/javascript; charset=utf-8");
    m_json =
        resource(QByteArray::fromStdString(standingsJson(Standings{})), "application/json; charset=utf-8");
}

StandingsServer::~StandingsServer()
{
    // Each connection goes through its disconnection, so the server frees what it holds for it.
    if (m_gate)
        m_gate->closeAll();
}

bool StandingsServer::start(const QHostAddress& address, quint16 port)
{
    // A second call changes nothing, even with another address or port; moving to another port
    // takes a new server.
    if (m_gate)
        return true;
    auto* gate = new ConnectionGate(m_limits, this);
    if (!gate->listen(address, port)) {
        // The text is copied before the gate that holds it is deleted. m_gate stays null, so
        // start() can be tried again.
        m_error = gate->errorString();
        delete gate;
        return false;
    }
    m_gate = gate;
    bind(gate);
    return true;
}

bool StandingsServer::isListening() const
{
    return m_gate && m_gate->isListening();
}

quint16 StandingsServer::port() const
{
    return m_gate ? m_gate->serverPort() : 0;
}

int StandingsServer::openConnections() const
{
    return m_gate ? m_gate->open() : 0;
}

qint64 StandingsServer::connectionsRefused() const
{
    return m_gate ? m_gate->refused() : 0;
}

StandingsServer::Resource StandingsServer::resource(const QByteArray& body, const char* contentType)
{
    // The tag is computed over the whole body here, once, so that requests only compare it.
    const std::string tag =
        entityTag(std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
    return {body, QByteArray::fromStdString(tag), QByteArray(contentType)};
}

StandingsServer::Resource StandingsServer::pageResource(const QByteArray& html)
{
    return resource(html, "text/html; charset=utf-8");
}

StandingsServer::Resource StandingsServer::standingsResource(const QByteArray& json)
{
    return resource(json, "application/json; charset=utf-8");
}

void StandingsServer::setPage(const QByteArray& html)
{
    m_page = pageResource(html);
}

void StandingsServer::setStandings(const QByteArray& json)
{
    m_json = standingsResource(json);
}

void StandingsServer::setStandings(Resource json)
{
    // Answers still being sent keep the old body: QByteArray is shared by reference count, and
    // replacing the member leaves their copy intact.
    m_json = std::move(json);
}

const StandingsServer::Resource* StandingsServer::find(const QString& path) const
{
    // Paths must match exactly, case included. The caller passes the path without the query, so
    // "/standings.json?x=1" still finds the JSON.
    const QByteArray p = path.toUtf8();
    if (p == QByteArray(kPagePath.data(), kPagePath.size()))
        return &m_page;
    if (p == QByteArray(kJsonPath.data(), kJsonPath.size()))
        return &m_json;
    if (p == QByteArray(kScriptPath.data(), kScriptPath.size()))
        return &m_script;
    return nullptr;
}

namespace {

// If-None-Match: a list of tags (weak ones compare by their opaque part) or "*".
bool matchesTag(const QByteArray& ifNoneMatch, const QByteArray& etag)
{
    // For the etag "b", the header W/"a", W/"b" matches on its second piece once the W/ is
    // removed. A request without the header gives one empty piece, which matches no non-empty tag.
    for (QByteArray tag : ifNoneMatch.split(',')) {
        tag = tag.trimmed();
        if (tag.startsWith("W/"))
            tag = tag.mid(2);
        if (tag == "*" || tag == etag)
            return true;
    }
    return false;
}

using Status = QHttpServerResponder::StatusCode;

// length -1: no Content-Length (a 304 answer).
void writeHeaders(QHttpServerResponder& responder, Status status, const QByteArray& contentType,
                  qsizetype length)
{
    // The status line has to come first. The header block is left open, so callers can add their
    // own headers until they write the body.
    responder.writeStatusLine(status);
    responder.writeHeader("Content-Type", contentType);
    if (length >= 0)
        responder.writeHeader("Content-Length", QByteArray::number(length));
    responder.writeHeader("X-Content-Type-Options", "nosniff");
    responder.writeHeader("Referrer-Policy", "no-referrer");
}

void writeError(QHttpServerResponder& responder, Status status, bool head, const QByteArray& allow = {})
{
    const QByteArray body = status == Status::NotFound           ? QByteArray("Not Found\n")
                            : status == Status::MethodNotAllowed ? QByteArray("Method Not Allowed\n")
                                                                 : QByteArray("Bad Request\n");
    // The length is that of the full text even for HEAD, which announces the size but gets no
    // body.
    writeHeaders(responder, status, "text/plain; charset=utf-8", body.size());
    if (!allow.isEmpty())
        responder.writeHeader("Allow", allow);
    responder.writeBody(head ? QByteArray() : body);
}

} // namespace

bool StandingsServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    auto* guarded = dynamic_cast<GuardedSocket*>(socket);
    if (guarded)
        guarded->touch();
    // A client that lets its answers pile up is dropped rather than fed more.
    if (socket->bytesToWrite() > m_limits.maxUnsentBytes) {
        // Queued, because Qt's server is still working with this socket further up the call stack.
        // Returning true marks the request as handled; it is neither counted nor reported through
        // served().
        QMetaObject::invokeMethod(socket, &QTcpSocket::abort, Qt::QueuedConnection);
        return true;
    }
    ++m_served;
    QHttpServerResponder responder = makeResponder(request, socket);
    const auto method = request.method();
    const bool head = method == QHttpServerRequest::Method::Head;
    const QString path = request.url().path();
    // The path is judged before the method: a POST to an unknown path gets 404, a POST to "/" gets
    // 405.
    const Resource* r = find(path);
    if (!r) {
        writeError(responder, Status::NotFound, head);
        emit served(path, int(Status::NotFound));
        return true;
    }
    if (method != QHttpServerRequest::Method::Get && !head) {
        writeError(responder, Status::MethodNotAllowed, false, "GET, HEAD");
        emit served(path, int(Status::MethodNotAllowed));
        return true;
    }
    const bool notModified = matchesTag(request.value("If-None-Match"), r->etag);
    const Status status = notModified ? Status::NotModified : Status::Ok;
    // HEAD gets the real body size as its length, while 304 gets none.
    writeHeaders(responder, status, r->contentType, notModified ? -1 : r->body.size());
    responder.writeHeader("ETag", r->etag);
    // no-cache lets the browser store the answer but makes it ask again before each use; an
    // unchanged body then costs only a 304.
    responder.writeHeader("Cache-Control", "no-cache");
    // Script and JSON may come only from this server, and inline script is blocked, so the page's
    // code has to stay in its own resource. Inline styles are allowed.
    if (r == &m_page)
        responder.writeHeader("Content-Security-Policy",
                              "default-src 'none'; script-src 'self'; connect-src 'self'; "
                              "style-src 'unsafe-inline'; img-src 'self'; base-uri 'none'; form-action "
                              "'none'; frame-ancestors 'none'");
    // The headers end here; the body goes to the socket as the shared array it is, so that
    // many clients of a large body hold one copy of it between them.
    responder.writeBody(QByteArray());
    // Must follow the end of the headers, or the body would land among them. Its size has to equal
    // the Content-Length sent above, since the client finds the end of the answer by it.
    if (!head && !notModified)
        socket->write(r->body);
    emit served(path, int(status));
    return true;
}

void StandingsServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    // Sends a plain 404 that is neither counted in m_served nor reported through served().
    QHttpServerResponder responder = makeResponder(request, socket);
    writeError(responder, Status::NotFound, request.method() == QHttpServerRequest::Method::Head);
}

} // namespace sp::web

// The network page through real HTTP clients on loopback: routes and status codes, entity tags,
// the JSON against the result windows' cells, escaping, the switch and its port, and the
// bounds that keep slow, greedy or silent clients from holding the program or the others.

#include "web/StandingsServer.h"
#include "ResultsTestSheets.h"
#include "StandingsFromSheet.h"
#include "UiFixture.h"
#include "app/Main.h"
#include "platform/Text.h"
#include "results/Dantai.h"
#include "results/Kojin.h"
#include "settings/OptionStore.h"
#include "sheet/SheetState.h"
#include "web/StandingsPage.h"
#include "web/StandingsPublisher.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using sp::sjis;
using sp::u8q;
using sp::test::Entry;
using sp::web::PublishPanel;
using sp::web::StandingsServer;

namespace {

// Names and affiliations holding markup and quotes.
const std::vector<Entry> kMarkup = {
    {"1", "<b>倶楽部</b>", "山田 & \"太郎\"", "", {"200", "190", "180"}},
    {"2", "O'Neil's", "</script><script>x()</script>", "12", {"150", "300", "100"}},
    {"3", "<b>倶楽部</b>", "佐藤　花子", "", {"210", "200", "190"}},
};

// A status of 0 means that no HTTP answer came, as the attribute is then unset and toInt() gives
// 0. The header names are stored in lower case.
struct Reply {
    int status = 0;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QHash<QByteArray, QByteArray> headers;
};

// One request on loopback, answered within 5 s or failed.
Reply fetch(QNetworkAccessManager& nam, quint16 port, const QByteArray& verb, const QString& path,
            const QList<QPair<QByteArray, QByteArray>>& headers = {})
{
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path)));
    // Shorter than the 6 s wait below, so that a stalled request is ended by Qt, with its error
    // set, before the wait gives up.
    request.setTransferTimeout(5000);
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    // HEAD goes through its own call so that Qt expects no body after the Content-Length. The
    // other verbs, GET included, are sent as given.
    QNetworkReply* reply = verb == "HEAD" ? nam.head(request) : nam.sendCustomRequest(request, verb);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // A reply that has already finished would not emit the signal again, and the wait would run
    // its full time.
    if (!reply->isFinished())
        finished.wait(6000);
    Reply out;
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.body = reply->readAll();
    out.error = reply->error();
    // HTTP header names have no fixed case; with lower case here the tests can look each one up in
    // one spelling.
    for (const auto& [name, value] : reply->rawHeaderPairs())
        out.headers.insert(name.toLower(), value);
    reply->deleteLater();
    return out;
}

// A socket of the system's own, for a client that never reads what it is sent.
class RawClient {
  public:
    // Connects with a blocking call. The system completes the handshake from the listen queue, so
    // this returns even before the server has accepted the connection.
    explicit RawClient(quint16 port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A small window, set before connecting, makes unread answers back up at the server early
        // instead of vanishing into this socket's buffer.
        int small = 4096;
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~RawClient() { ::close(m_fd); }
    bool connected() const { return m_connected; }
    // True only when the system took all the bytes. The call blocks and no events of this thread
    // are handled meanwhile, so large amounts rely on the socket buffers.
    bool send(const QByteArray& bytes)
    {
        return ::send(m_fd, bytes.constData(), bytes.size(), MSG_NOSIGNAL) == bytes.size();
    }
    // Reads what has come; true once the server closed the connection (within ms).
    bool closedByServer(int ms)
    {
        QElapsedTimer t;
        t.start();
        char buf[65536];
        // Bytes that have come are dropped and the next read follows at once. With nothing to
        // read, qWait() runs the event loop, so that a server living in this thread can go on and
        // close the connection.
        while (t.elapsed() < ms) {
            const ssize_t n = ::recv(m_fd, buf, sizeof buf, MSG_DONTWAIT);
            // A return of 0 is an orderly end. An error other than "nothing there yet", such as a
            // reset, also means that the connection is gone.
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
                return true;
            if (n < 0)
                QTest::qWait(10);
        }
        return false;
    }

  private:
    int m_fd = -1;
    bool m_connected = false;
};

} // namespace

// QtTest calls init() and cleanup() around each test function and around each row of a data table,
// so every row of the routes gets a panel of its own.
class StandingsServerTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void routesAndStatusCodes_data();
    void routesAndStatusCodes();
    void headAnswersLikeGetWithoutBody();
    void entityTagsAndNotModified();
    void jsonEqualsTheResultWindowsCells();
    void pageEscapesTheTitle();
    void panelShowsAddressAndRemembersPort();
    void portInUseIsShownInABox();
    void connectionsBeyondTheLimitAreRefused();
    void oversizedAndUnfinishedRequestsAreClosed();
    void aClientThatNeverReadsHoldsNobodyUp();

  private:
    // The panel serving on loopback, port picked by the system, with sheet's standings.
    void startPanel(const sp::TextTable& sheet, int G);

    // Declared before the panel, so it is also destroyed after it.
    std::unique_ptr<sp::uitest::TempSettingsStore> store;
    std::unique_ptr<PublishPanel> panel;
    QNetworkAccessManager nam;
    quint16 port = 0;
};

void StandingsServerTest::init()
{
    // Fresh settings for each test: the port and the switch saved by one must not show up in the
    // next, where the defaults are expected.
    store = std::make_unique<sp::uitest::TempSettingsStore>();
    QVERIFY(store->isValid());
    // The manager lives through all tests and keeps connections open; none of them may be used
    // again for a server that has since gone.
    nam.clearConnectionCache();
}

void StandingsServerTest::cleanup()
{
    // The panel goes first, while the settings it works with still exist.
    panel.reset();
    store.reset();
}

void StandingsServerTest::startPanel(const sp::TextTable& sheet, int G)
{
    panel = std::make_unique<PublishPanel>();
    // The address has to be known before the box is checked, because checking it starts the server
    // at once.
    panel->setListenAddress(QHostAddress::LocalHost);
    panel->publish(sp::webtest::standingsFromSheet(sheet, G, {}, sjis("<春季>大会.csv")));
    panel->findChild<QCheckBox*>(QStringLiteral("chkPublish"))->setChecked(true);
    QVERIFY(panel->isPublishing());
    // The port is known only once the server listens, so it is read after the switch and kept for
    // the fetches of the test.
    port = panel->servingPort();
    QVERIFY(port != 0);
    // publish() returns before its standings are served. Without this wait a fetch could still
    // meet the earlier content.
    QTRY_VERIFY_WITH_TIMEOUT(panel->isUpToDate(), 5000);
}

// Each row is a request and the status and type it must get. The path is judged before the verb: a
// wrong verb on a known path gives 405, but on an unknown path 404.
void StandingsServerTest::routesAndStatusCodes_data()
{
    QTest::addColumn<QByteArray>("verb");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");
    const QByteArray html = "text/html; charset=utf-8";
    const QByteArray json = "application/json; charset=utf-8";
    const QByteArray js = "text/javascript; charset=utf-8";
    const QByteArray text = "text/plain; charset=utf-8";
    QTest::newRow("page") << QByteArray("GET") << QStringLiteral("/") << 200 << html;
    // The query is not part of the route, so this is the same page as "/".
    QTest::newRow("page with a query") << QByteArray("GET") << QStringLiteral("/?name=x") << 200 << html;
    QTest::newRow("json") << QByteArray("GET") << QStringLiteral("/standings.json") << 200 << json;
    QTest::newRow("script") << QByteArray("GET") << QStringLiteral("/standings.js") << 200 << js;
    QTest::newRow("unknown") << QByteArray("GET") << QStringLiteral("/index.html") << 404 << text;
    // Paths must match exactly; a slash at the end already makes another path.
    QTest::newRow("trailing slash") << QByteArray("GET") << QStringLiteral("/standings.json/") << 404 << text;
    // The percent signs stand for dots. Paths that look like files get the plain 404 of any
    // unknown path.
    QTest::newRow("file system") << QByteArray("GET") << QStringLiteral("/%2e%2e/%2e%2e/etc/passwd") << 404
                                 << text;
    QTest::newRow("file url") << QByteArray("GET") << QStringLiteral("//etc/passwd") << 404 << text;
    QTest::newRow("post") << QByteArray("POST") << QStringLiteral("/") << 405 << text;
    QTest::newRow("put") << QByteArray("PUT") << QStringLiteral("/standings.json") << 405 << text;
    QTest::newRow("delete") << QByteArray("DELETE") << QStringLiteral("/standings.js") << 405 << text;
    QTest::newRow("options") << QByteArray("OPTIONS") << QStringLiteral("/") << 405 << text;
    QTest::newRow("post elsewhere") << QByteArray("POST") << QStringLiteral("/upload") << 404 << text;
}

void StandingsServerTest::routesAndStatusCodes()
{
    QFETCH(QByteArray, verb);
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    startPanel(sp::test::makeSheet(3, kMarkup), 3);
    const Reply r = fetch(nam, port, verb, path);
    QCOMPARE(r.status, status);
    QCOMPARE(r.headers.value("content-type"), contentType);
    QCOMPARE(r.headers.value("x-content-type-options"), QByteArray("nosniff"));
    // HTTP asks a 405 to name the verbs that would work. The braces are left off because QCOMPARE
    // expands to a single statement.
    if (status == 405)
        QCOMPARE(r.headers.value("allow"), QByteArray("GET, HEAD"));
    if (status == 200)
        QVERIFY(!r.body.isEmpty());
}

void StandingsServerTest::headAnswersLikeGetWithoutBody()
{
    startPanel(sp::test::makeSheet(3, kMarkup), 3);
    // The last path is unknown, so the rule is tested on a 404 as well as on the two pages that
    // exist.
    for (const QString& path :
         {QStringLiteral("/"), QStringLiteral("/standings.json"), QStringLiteral("/nothing")}) {
        const Reply get = fetch(nam, port, "GET", path);
        const Reply head = fetch(nam, port, "HEAD", path);
        QCOMPARE(head.status, get.status);
        QVERIFY(head.body.isEmpty());
        // The length is that of the body GET would send, although none follows. A header missing
        // from both answers compares equal, since value() gives an empty array for it.
        QCOMPARE(head.headers.value("content-length"), QByteArray::number(get.body.size()));
        QCOMPARE(head.headers.value("etag"), get.headers.value("etag"));
    }
}

void StandingsServerTest::entityTagsAndNotModified()
{
    // Kept in a variable because a score is changed in it further down and the standings are
    // computed again.
    sp::TextTable sheet = sp::test::makeSheet(3, kMarkup);
    startPanel(sheet, 3);
    const Reply first = fetch(nam, port, "GET", QStringLiteral("/standings.json"));
    const QByteArray tag = first.headers.value("etag");
    QVERIFY(tag.startsWith('"') && tag.endsWith('"'));
    // "no-cache" lets a browser keep the answer but makes it ask again each time, which is what
    // brings the tag back in If-None-Match.
    QCOMPARE(first.headers.value("cache-control"), QByteArray("no-cache"));

    struct Case {
        QByteArray ifNoneMatch;
        int status;
    };
    // A match is found for the tag itself, for its weak form with W/, inside a list and for the
    // star. A tag that is not the current one gets the full answer.
    for (const Case& c : {Case{tag, 304}, Case{"W/" + tag, 304}, Case{"\"other\", " + tag, 304},
                          Case{"*", 304}, Case{"\"other\"", 200}}) {
        const Reply r =
            fetch(nam, port, "GET", QStringLiteral("/standings.json"), {{"If-None-Match", c.ifNoneMatch}});
        QCOMPARE(r.status, c.status);
        // A 304 has no body and a 200 has one; both carry the current tag.
        QCOMPARE(r.body.isEmpty(), c.status == 304);
        QCOMPARE(r.headers.value("etag"), tag);
    }

    // A new score: new standings, a new tag, and the old tag no longer matches.
    sheet.setCell(4, 3, "300");
    // wait() counts only signals that arrive while it waits, so the test relies on publish()
    // returning first and the signal following from the event loop.
    QSignalSpy published(panel.get(), &PublishPanel::published);
    // Handed over shared, as the board does: served as it is, never copied.
    const auto shared = std::make_shared<const sp::web::Standings>(sp::webtest::standingsFromSheet(sheet, 3));
    panel->publish(shared);
    QVERIFY(published.wait(5000));
    // The request carries the tag of the former standings and must now get 200 with the new
    // content.
    const Reply changed =
        fetch(nam, port, "GET", QStringLiteral("/standings.json"), {{"If-None-Match", tag}});
    QCOMPARE(changed.status, 200);
    QVERIFY(changed.headers.value("etag") != tag);
    QVERIFY(changed.body.contains("300"));
    // The body is compared byte for byte with the JSON made here from the same object, which shows
    // that nothing is added or changed on the way.
    QCOMPARE(changed.body, QByteArray::fromStdString(sp::web::standingsJson(*shared)));
}

// Takes the tables from the opened result windows, publishes them, parses the JSON that comes back
// and compares it cell by cell with what the windows draw.
void StandingsServerTest::jsonEqualsTheResultWindowsCells()
{
    sp::uitest::MainWindowFixture fx(store->path());
    QVERIFY(fx.newSheet(3));
    fx.enterCell(0, 1, QStringLiteral("1"));
    // The sheet is exchanged directly in the state, and its game count is set along with it,
    // before the result windows are opened on it.
    fx.state().sheet = sp::test::makeSheet(3, kMarkup);
    fx.state().GameCount = 3;
    fx.main().sheetReset();
    QVERIFY(fx.triggerAction(QStringLiteral("mnuKojinSeiseki")));
    QVERIFY(fx.triggerAction(QStringLiteral("mnuDantaiSeiseki")));
    const sp::TfrmKojin& kojin = *fx.main().frmKojin();
    const sp::TfrmDantai& dantai = *fx.main().frmDantai();

    sp::web::Standings s;
    s.title = sjis("大会.csv");
    s.updated = "09:41:00";
    // Tables and marks are taken from the windows rather than computed again, so a difference
    // found below comes from publishing alone.
    s.kojin = kojin.table();
    s.marks = kojin.marks();
    s.dantai = dantai.table();
    s.hasKojin = s.hasDantai = true;
    panel = std::make_unique<PublishPanel>();
    panel->setListenAddress(QHostAddress::LocalHost);
    // Here the box is checked before anything is published, the reverse of startPanel(); both
    // orders must end with the standings served.
    panel->findChild<QCheckBox*>(QStringLiteral("chkPublish"))->setChecked(true);
    panel->publish(s);
    QTRY_VERIFY_WITH_TIMEOUT(panel->isUpToDate(), 5000);

    const Reply r = fetch(nam, panel->servingPort(), "GET", QStringLiteral("/standings.json"));
    QCOMPARE(r.status, 200);
    QJsonParseError error;
    const QJsonObject doc = QJsonDocument::fromJson(r.body, &error).object();
    // A broken document would give an empty object; checking the parse error first shows the real
    // cause instead of a missing title.
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(doc.value(QStringLiteral("title")).toString(), u8q("大会.csv"));
    QCOMPARE(doc.value(QStringLiteral("updated")).toString(), QStringLiteral("09:41:00"));

    // Serves both tables; cellText is the function with which the window in question forms its
    // texts, so formatting is compared and not just the raw cells.
    const auto compareTable = [](const QJsonObject& table, const sp::TextTable& shown, auto cellText) {
        const QJsonArray columns = table.value(QStringLiteral("columns")).toArray();
        const QJsonArray rows = table.value(QStringLiteral("rows")).toArray();
        QCOMPARE(columns.size(), shown.colCount());
        // The headings have an array of their own, so the rows are one fewer than in the table: 4
        // table rows give 3 JSON rows, and table row 1 is JSON row 0.
        QCOMPARE(rows.size(), shown.rowCount() - 1);
        for (int c = 0; c < shown.colCount(); ++c)
            QCOMPARE(columns[c].toString(), sp::toQString(shown.cell(c, 0)));
        for (int r = 1; r < shown.rowCount(); ++r)
            for (int c = 0; c < shown.colCount(); ++c)
                QCOMPARE(rows[r - 1].toArray()[c].toString(), sp::toQString(cellText(shown, c, r)));
    };
    compareTable(doc.value(QStringLiteral("kojin")).toObject(), kojin.table(),
                 [](const sp::TextTable& t, int c, int r) { return sp::kojinCellText(t, c, r); });
    compareTable(doc.value(QStringLiteral("dantai")).toObject(), dantai.table(),
                 [](const sp::TextTable& t, int c, int r) { return sp::dantaiCellText(t, c, r); });
    // The names with markup came through whole; the status texts too.
    const QJsonObject k = doc.value(QStringLiteral("kojin")).toObject();
    QStringList names;
    // The column of the names is taken from the JSON itself, as the "name" entry gives its index.
    for (const QJsonValue& row : k.value(QStringLiteral("rows")).toArray())
        names << row.toArray()[k.value(QStringLiteral("name")).toInt()].toString();
    QVERIFY2(names.contains(QStringLiteral("</script><script>x()</script>")), qPrintable(names.join(u'|')));
    QVERIFY(names.contains(u8q("山田 & \"太郎\"")));
    QCOMPARE(k.value(QStringLiteral("notes")).toArray()[0].toString(),
             sp::toQString(kojin.marks().panels[0]));
    QVERIFY(!r.body.contains('<') && !r.body.contains('&'));
}

void StandingsServerTest::pageEscapesTheTitle()
{
    startPanel(sp::test::makeSheet(3, kMarkup), 3);
    // The title comes from startPanel(), which publishes it with the angle brackets around the
    // first word.
    const Reply r = fetch(nam, port, "GET", QStringLiteral("/"));
    QCOMPARE(r.status, 200);
    QVERIFY(r.body.contains(u8q("<h1 id=\"title\">&lt;春季&gt;大会.csv</h1>").toUtf8()));
    QVERIFY(!r.body.contains(u8q("<春季>").toUtf8()));
    // Each directive is looked for on its own, so their order and additional ones do not matter.
    // Scripts are allowed from the server itself because the page loads /standings.js.
    const QByteArray policy = r.headers.value("content-security-policy");
    QVERIFY(policy.contains("default-src 'none'") && policy.contains("script-src 'self'") &&
            policy.contains("frame-ancestors 'none'"));
}

void StandingsServerTest::panelShowsAddressAndRemembersPort()
{
    {
        // The inner block destroys the first panel, so the second one can know the port only from
        // the settings.
        PublishPanel first;
        auto* chk = first.findChild<QCheckBox*>(QStringLiteral("chkPublish"));
        auto* spn = first.findChild<QSpinBox*>(QStringLiteral("spnPort"));
        QCOMPARE(chk->text(), u8q("ネットワークで公開"));
        QVERIFY(!chk->isChecked()); // off by default
        QCOMPARE(spn->value(), 8080);
        QVERIFY(!first.isPublishing());
        QCOMPARE(first.addressText(), u8q("公開していません"));
        // setValue() alone does not emit editingFinished, which a user's input would; the test
        // emits it by hand so that the port is saved.
        spn->setValue(8123);
        emit spn->editingFinished();
    }
    QCOMPARE(sp::settings::readPublishSettings().port, 8123);
    // Choosing a port must not switch publishing on.
    QVERIFY(!sp::settings::readPublishSettings().publish);

    PublishPanel panel2;
    QCOMPARE(panel2.findChild<QSpinBox*>(QStringLiteral("spnPort"))->value(), 8123);
    panel2.setListenAddress(QHostAddress::LocalHost);
    auto* chk = panel2.findChild<QCheckBox*>(QStringLiteral("chkPublish"));
    chk->setChecked(true);
    QVERIFY(panel2.isPublishing());
    QVERIFY(sp::settings::readPublishSettings().publish);
    const QString address = panel2.addressText();
    // The address has to name the port really served, so it is compared with servingPort() and not
    // with the number in the box. Only the first line counts, as others may follow.
    QVERIFY2(address.startsWith(QStringLiteral("http://")) &&
                 address.section(QLatin1Char('\n'), 0, 0)
                     .endsWith(QStringLiteral(":%1/").arg(panel2.servingPort())),
             qPrintable(address));
    const QLabel* qr = panel2.findChild<QLabel*>(QStringLiteral("imgQrCode"));
    QVERIFY(!qr->pixmap().isNull());
    QVERIFY(qr->pixmap().width() >= 100);
    // Switching off has to undo all three: the server stops, the setting is saved as off, and the
    // text is again the one shown at the start.
    chk->setChecked(false);
    QVERIFY(!panel2.isPublishing());
    QVERIFY(!sp::settings::readPublishSettings().publish);
    QCOMPARE(panel2.addressText(), u8q("公開していません"));
}

void StandingsServerTest::portInUseIsShownInABox()
{
    QTcpServer taken;
    // Port 0 lets the system pick a free one, which this server then occupies for the length of
    // the test.
    QVERIFY(taken.listen(QHostAddress::LocalHost, 0));
    sp::uitest::ModalAnswerer modals;
    // The answer is arranged beforehand, because the message box opens inside setChecked() and
    // that call returns only once the box is closed.
    modals.answerNextModal(QStringLiteral("OK"));
    PublishPanel p;
    p.setListenAddress(QHostAddress::LocalHost, taken.serverPort());
    auto* chk = p.findChild<QCheckBox*>(QStringLiteral("chkPublish"));
    chk->setChecked(true);
    QVERIFY(modals.allAnswered());
    // Exactly one box: the failure must not be reported a second time when the check mark is taken
    // back.
    QCOMPARE(modals.seen().size(), std::size_t(1));
    QCOMPARE(modals.seen()[0].title, u8q("ｴﾗｰ"));
    QVERIFY2(modals.seen()[0].text.startsWith(
                 u8q("ポート %1 で公開を始められませんでした。").arg(taken.serverPort())),
             qPrintable(modals.seen()[0].text));
    // A failed start leaves no trace: the box is cleared again and the setting stays off, so the
    // switch and the server agree.
    QVERIFY(!chk->isChecked());
    QVERIFY(!p.isPublishing());
    QVERIFY(!sp::settings::readPublishSettings().publish);
}

void StandingsServerTest::connectionsBeyondTheLimitAreRefused()
{
    StandingsServer::Limits limits;
    limits.maxConnections = 3;
    StandingsServer server(limits);
    // The server is used without a panel here, since the limits are given to its constructor.
    QVERIFY(server.start(QHostAddress::LocalHost, 0));
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<QTcpSocket>());
        held.back()->connectToHost(QHostAddress::LocalHost, server.port());
        // This shows only that the system completed the connection. The server counts it when it
        // handles the event, hence the retrying comparison after the loop.
        QVERIFY(held.back()->waitForConnected(2000));
    }
    QTRY_COMPARE_WITH_TIMEOUT(server.openConnections(), 3, 2000);
    QTcpSocket extra;
    extra.connectToHost(QHostAddress::LocalHost, server.port());
    // The fourth connection may succeed at first on the level of TCP; what counts is that the
    // server ends it soon after.
    QTRY_COMPARE_WITH_TIMEOUT(extra.state(), QAbstractSocket::UnconnectedState, 2000);
    QCOMPARE(server.connectionsRefused(), 1);
    // A place that comes free serves again.
    held.pop_back();
    // The server learns of the close through its event loop. Only when the count is down to 2 is
    // there surely room for the fetch.
    QTRY_COMPARE_WITH_TIMEOUT(server.openConnections(), 2, 2000);
    QCOMPARE(fetch(nam, server.port(), "GET", QStringLiteral("/standings.json")).status, 200);
}

void StandingsServerTest::oversizedAndUnfinishedRequestsAreClosed()
{
    // Two bounds are set low: 4096 bytes for a request and 300 ms without progress. The three
    // clients below each break at least one of them.
    StandingsServer::Limits limits;
    limits.maxRequestBytes = 4096;
    limits.idleMilliseconds = 300;
    StandingsServer server(limits);
    QVERIFY(server.start(QHostAddress::LocalHost, 0));

    RawClient huge(server.port());
    QVERIFY(huge.connected());
    // The header line is 64 KiB long and never ends, sixteen times what a request may hold.
    QVERIFY(huge.send("GET / HTTP/1.1\r\nHost: a\r\nX-Long: " + QByteArray(64 * 1024, 'a')));
    RawClient unfinished(server.port());
    QVERIFY(unfinished.connected());
    // The blank line that ends the headers is missing. The request is far below the size limit, so
    // only the idle time can end it.
    QVERIFY(unfinished.send("GET / HTTP/1.1\r\nHost: a\r\n"));
    RawClient body(server.port());
    // Announces 100,000,000 bytes and sends 32 KiB of them, already eight times the limit; the
    // server must give up without waiting for the rest.
    QVERIFY(body.send("POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 100000000\r\n\r\n" +
                      QByteArray(32 * 1024, 'b')));

    // The others are answered meanwhile.
    QCOMPARE(fetch(nam, server.port(), "GET", QStringLiteral("/")).status, 200);
    QVERIFY(huge.closedByServer(3000));
    QVERIFY(unfinished.closedByServer(3000));
    QVERIFY(body.closedByServer(3000));
    // One connection may remain: the one that the network manager keeps open after its fetch.
    QTRY_VERIFY_WITH_TIMEOUT(server.openConnections() <= 1, 2000);
}

void StandingsServerTest::aClientThatNeverReadsHoldsNobodyUp()
{
    // Standings of 3,000 competitors: a JSON of some hundreds of kilobytes.
    std::vector<Entry> many;
    // The remainders spread the competitors over 30 clubs of 100 each and over first scores from
    // 100 to 299; the names are all different.
    for (int i = 0; i < 3000; ++i)
        many.push_back({std::to_string(i % 40 + 1),
                        "倶楽部" + std::to_string(i % 30),
                        "選手" + std::to_string(i),
                        "",
                        {std::to_string(100 + i % 200), "150", "180"}});
    StandingsServer::Limits limits;
    // One answer alone is larger than these 64 KiB. The bound must stop a client that does not
    // read, yet leave a reading one its 200.
    limits.maxUnsentBytes = 64 * 1024;
    limits.idleMilliseconds = 500;
    StandingsServer server(limits);
    QVERIFY(server.start(QHostAddress::LocalHost, 0));
    server.setStandings(QByteArray::fromStdString(
        sp::web::standingsJson(sp::webtest::standingsFromSheet(sp::test::makeSheet(3, many), 3))));

    RawClient silent(server.port());
    QVERIFY(silent.connected());
    QByteArray requests;
    // All 40 requests are sent on one connection without waiting for an answer. At 41 bytes each
    // they make 1640 bytes, so sending them is no obstacle, while the answers run to megabytes.
    for (int i = 0; i < 40; ++i)
        requests += "GET /standings.json HTTP/1.1\r\nHost: a\r\n\r\n";
    QVERIFY(silent.send(requests));

    QElapsedTimer t;
    t.start();
    // The silent client is still connected with its answers outstanding when these begin; each one
    // must be served all the same.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(fetch(nam, server.port(), "GET", QStringLiteral("/standings.json")).status, 200);
    // The 2 s cover all five answers together, so a server that waited for the silent client in
    // between would show here.
    QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
    // Only now does the client read: first what its small buffer had taken, then the end of the
    // connection.
    QVERIFY(silent.closedByServer(5000));
}

// The panels, windows and message boxes are widgets, so the tests need the application object that
// this macro creates.
QTEST_MAIN(StandingsServerTest)
#include "StandingsServerTest.moc"

// A short, bounded load run of the network page: polling clients and clients that never read
// while scores are typed into the main window. Its full form (200 clients for 60 s, with the
// latencies and the longest event-loop turn) is bench_web_load.

#include "TypingUnderLoad.h"

#include <QTest>

using sp::uitest::MainWindowFixture;

class LoadTest : public QObject {
    Q_OBJECT
  private slots:
    void pollingClientsAreServedWhileTyping();
};

void LoadTest::pollingClientsAreServedWhileTyping()
{
    MainWindowFixture fx;
    QVERIFY(fx.newSheet(6));
    fx.enterCell(0, 1, QStringLiteral("1"));
    fx.state().sheet = sp::webtest::loadSheet(300);
    fx.main().sheetReset();
    sp::web::PublishPanel panel;
    panel.setListenAddress(QHostAddress::LocalHost);
    panel.findChild<QCheckBox*>(QStringLiteral("chkPublish"))->setChecked(true);
    QVERIFY(panel.isPublishing());

    sp::webtest::LoadOptions options;
    options.clients = 40;
    options.silentClients = 5;
    options.period = std::chrono::milliseconds(500);
    options.duration = std::chrono::milliseconds(4000);
    const sp::webtest::TypingLoadResult r = sp::webtest::typeUnderLoad(fx, panel, options);
    const sp::webtest::LoadReport& load = r.load;
    qInfo("requests %ld (200: %ld, 304: %ld), fewest per client %ld, failures %ld, p50 %.2f ms, p99 %.2f ms, "
          "longest turn %.2f ms, enters %d, publications %d",
          load.requests, load.ok, load.notModified, load.fewestPerClient, load.failures, load.p50Ms,
          load.p99Ms, r.longestTurnMs, r.enters, r.publications);
    QCOMPARE(load.failures, 0L);
    QCOMPARE(load.otherStatus, 0L);
    // Every client was answered throughout, the silent ones notwithstanding.
    QVERIFY(load.fewestPerClient >= 6);
    QVERIFY(load.requests >= 40 * 6);
    QVERIFY(r.served >= load.requests);
    // The standings changed under the clients, and unchanged ones came as 304.
    QVERIFY(r.enters >= 10);
    QVERIFY(r.publications >= 3);
    QVERIFY(load.ok > 40);
    QVERIFY(load.notModified > 0);
    // Keep-alive: far fewer connections than requests.
    QVERIFY2(load.connections < load.requests / 2, qPrintable(QString::number(load.connections)));
}

QTEST_MAIN(LoadTest)
#include "LoadTest.moc"

// The page in a real browser: headless Chromium loads it from the program on loopback, the
// standings appear, and after an Enter in the sheet the page shows the new standings by
// itself, without being loaded again.

#include "ResultsTestSheets.h"
#include "StandingsFromSheet.h"
#include "UiFixture.h"
#include "app/Main.h"
#include "platform/Text.h"
#include "sheet/SheetState.h"
#include "web/StandingsPublisher.h"
#include "web/StandingsServer.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using sp::sjis;
using sp::u8q;
using sp::test::Entry;

namespace {

const char* const kChromium = "/usr/bin/chromium";

const std::vector<Entry> kEntries = {
    {"1", "<b>倶楽部</b>", "山田　太郎", "", {"200", "190", "180"}},
    {"2", "O'Neil's", "</script><p id=\"x\">注入</p>", "", {"150", "160", "170"}},
    {"3", "<b>倶楽部</b>", "佐藤 & \"花子\"", "", {"210", "200", "190"}},
};

// The text of the element with id in a dumped DOM (its tags removed), or empty.
QString elementText(const QString& dom, const QString& id)
{
    const QRegularExpression re(QStringLiteral("<(\\w+)[^>]*id=\"%1\"[^>]*>(.*?)</\\1>").arg(id),
                                QRegularExpression::DotMatchesEverythingOption);
    QString inner = re.match(dom).captured(2);
    inner.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    return inner;
}

// The name cells of the individual table in order (the name without the affiliation below it).
QStringList shownNames(const QString& dom)
{
    QStringList names;
    const QString table =
        dom.section(QStringLiteral("id=\"kojin-table\""), 1).section(QStringLiteral("</table>"), 0, 0);
    const QRegularExpression re(QStringLiteral("<td class=\"name\">(.*?)<small>"));
    for (auto it = re.globalMatch(table); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

} // namespace

class BrowserTest : public QObject {
    Q_OBJECT
  private slots:
    void pageFollowsAnEnterWithoutReload();
};

void BrowserTest::pageFollowsAnEnterWithoutReload()
{
    QVERIFY2(QFileInfo(QString::fromLatin1(kChromium)).isExecutable(),
             "headless Chromium (Debian package chromium, in scripts/deps.sh) is needed for this test");
    sp::uitest::MainWindowFixture fx;
    QVERIFY(fx.newSheet(3));
    fx.enterCell(0, 1, QStringLiteral("1"));
    fx.state().sheet = sp::test::makeSheet(3, kEntries);
    fx.state().GameCount = 3;
    fx.main().sheetReset();

    // What the board hands the panel after each change: the standings of the sheet.
    sp::web::PublishPanel panel;
    const auto publishSheet = [&](const std::string& updated) {
        panel.publish(
            sp::webtest::standingsFromSheet(fx.state().sheet, 3, fx.state().options, "taikai.csv", updated));
    };
    publishSheet("10:00:00");
    panel.setListenAddress(QHostAddress::LocalHost);
    panel.findChild<QCheckBox*>(QStringLiteral("chkPublish"))->setChecked(true);
    QVERIFY(panel.isPublishing());
    QTRY_VERIFY_WITH_TIMEOUT(panel.isUpToDate(), 5000);

    int pageLoads = 0;
    int jsonBefore = 0;
    int jsonAfter = 0;
    bool changed = false;
    connect(panel.server(), &sp::web::StandingsServer::served, this, [&](const QString& path, int status) {
        if (path == QStringLiteral("/"))
            ++pageLoads;
        else if (path == QStringLiteral("/standings.json"))
            ++(changed ? jsonAfter : jsonBefore);
        Q_UNUSED(status);
    });

    QTemporaryDir profile;
    QProcess chromium;
    chromium.setProcessChannelMode(QProcess::SeparateChannels);
    // Virtual time runs the page's polling timer at once between answers; the budget ends the
    // run by itself after some hundreds of polls at most.
    chromium.start(QString::fromLatin1(kChromium),
                   {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                    QStringLiteral("--disable-gpu"), QStringLiteral("--no-first-run"),
                    QStringLiteral("--disable-extensions"), QStringLiteral("--disable-background-networking"),
                    QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
                    QStringLiteral("--user-data-dir=") + profile.path(),
                    QStringLiteral("--virtual-time-budget=300000"), QStringLiteral("--dump-dom"),
                    QStringLiteral("http://127.0.0.1:%1/").arg(panel.servingPort())});
    QVERIFY2(chromium.waitForStarted(10000), qPrintable(chromium.errorString()));

    // Once the page has the first standings: an Enter in the sheet gives 佐藤 a 300 game.
    QTRY_VERIFY_WITH_TIMEOUT(jsonBefore >= 1, 30000);
    QVERIFY(chromium.state() == QProcess::Running);
    fx.enterCell(4, 3, QStringLiteral("300"));
    QCOMPARE(fx.cell(4, 3), QStringLiteral("300"));
    changed = true;
    publishSheet("10:00:05");

    QTRY_VERIFY_WITH_TIMEOUT(chromium.state() == QProcess::NotRunning, 60000);
    const QString dom = QString::fromUtf8(chromium.readAllStandardOutput());
    QVERIFY2(chromium.exitStatus() == QProcess::NormalExit,
             qPrintable(QString::fromUtf8(chromium.readAllStandardError())));

    QCOMPARE(pageLoads, 1);
    QVERIFY(jsonAfter >= 1);
    QCOMPARE(elementText(dom, QStringLiteral("title")), QStringLiteral("taikai.csv"));
    QCOMPARE(elementText(dom, QStringLiteral("updated")), u8q("最終更新 10:00:05"));
    // The new order: 佐藤 690, 山田 570, O'Neil 480; every name as text, nothing injected.
    QCOMPARE(shownNames(dom), QStringList({u8q("佐藤 &amp; \"花子\""), u8q("山田　太郎"),
                                           u8q("&lt;/script&gt;&lt;p id=\"x\"&gt;注入&lt;/p&gt;")}));
    QVERIFY(dom.contains(QStringLiteral("<td class=\"total\">690</td>")));
    QVERIFY(!dom.contains(QStringLiteral("<p id=\"x\">")));
    QVERIFY(!dom.contains(u8q("<b>倶楽部</b>")));
    QVERIFY(dom.contains(u8q("&lt;b&gt;倶楽部&lt;/b&gt;")));
    // The team standings are there too.
    QVERIFY(elementText(dom, QStringLiteral("dantai-table")).contains(u8q("O'Neil's")));
}

QTEST_MAIN(BrowserTest)
#include "BrowserTest.moc"

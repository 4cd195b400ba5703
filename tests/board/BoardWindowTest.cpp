// The standings board on the offscreen platform: the menu item, full screen and its keys, the
// same ranks as the results windows, following an Enter, paging and its placement memory.

#include "../results/ResultsTestSheets.h"
#include "UiFixture.h"
#include "app/Main.h"
#include "board/Board.h"
#include "board/BoardTable.h"
#include "platform/Text.h"
#include "printing/PrintCommands.h"
#include "results/Dantai.h"
#include "results/Kojin.h"
#include "settings/Store.h"
#include "web/StandingsPublisher.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using sp::u8q;
using sp::board::BoardTable;
using sp::test::Entry;
using sp::uitest::MainWindowFixture;

namespace {

const std::vector<Entry> kSixGames = {
    {"1", "Alpha", "A", "", {"200", "190", "180", "210", "250", "170"}},
    {"2", "Beta", "B", "", {"210", "250", "170", "200", "190", "180"}},
    {"3", "*", "C", "", {"279", "150", "150", "150", "150", "150"}},
    {"4", "Alpha", "D", "", {"150", "150", "150", "150", "150", "150"}},
    {"5", "Beta", "E", "", {"250", "199", "250", "100", "100", "100"}},
};

// Competitors 1..n of three games, the first highest; every tenth in a team of its own.
std::vector<Entry> manyCompetitors(int n)
{
    std::vector<Entry> out;
    for (int i = 1; i <= n; ++i) {
        const std::string s = std::to_string(250 - i);
        out.push_back({std::to_string(i % 20 + 1),
                       "Club" + std::to_string(i % 10),
                       "P" + std::to_string(i),
                       "",
                       {s, s, s}});
    }
    return out;
}

// The body of a GET on loopback, answered within 5 s, or empty.
QByteArray fetch(quint16 port, const QString& path)
{
    QNetworkAccessManager nam;
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path)));
    request.setTransferTimeout(5000);
    QNetworkReply* reply = nam.get(request);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!reply->isFinished())
        finished.wait(6000);
    const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    delete reply;
    return body;
}

} // namespace

class BoardWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void init() { fx = std::make_unique<MainWindowFixture>(); }
    void cleanup()
    {
        fx->main().hide();
        fx.reset();
    }

    void opensFromTheMenuFullScreen();
    void sameRanksAsTheResultsWindows();
    void followsAnEnter();
    void followsTheOptions();
    void titleIsTheFileName();
    void tellsWhyThereAreNoIndividualStandings();
    void rowsScaleToTheScreen();
    void pagesByItself();
    void remembersItsPlacement();
    void feedsTheNetworkPageAlsoWhenClosed();

  private:
    // The sheet written in place (the grid keeps following it), the menus as after an Enter.
    void loadSheet(int G, const std::vector<Entry>& entries);
    sp::TfrmBoard& openBoard();
    sp::TfrmBoard& board() { return *fx->main().frmBoard(); }

    std::unique_ptr<MainWindowFixture> fx;
};

void BoardWindowTest::loadSheet(int G, const std::vector<Entry>& entries)
{
    QVERIFY(fx->newSheet(G));
    fx->enterCell(0, 1, QStringLiteral("1"));
    const sp::TextTable source = sp::test::makeSheet(G, entries);
    sp::TextTable& t = fx->state().sheet;
    t.beginReset();
    t.setSize(source.colCount(), source.rowCount());
    for (int r = 0; r < source.rowCount(); ++r)
        t.setRow(r, source.rowCopy(r));
    t.endReset();
    fx->main().updateCompetitorCount();
}

sp::TfrmBoard& BoardWindowTest::openBoard()
{
    if (!fx->triggerAction(QStringLiteral("mnuBoard")))
        qFatal("no board");
    sp::TfrmBoard& b = board();
    if (!QTest::qWaitFor([&] { return b.shown() && !b.isRefreshing(); }, 5000))
        qFatal("the board did not refresh");
    return b;
}

void BoardWindowTest::opensFromTheMenuFullScreen()
{
    // The last item of "成績", after a separator, usable with the results items.
    auto* menu = fx->main().findChild<QMenu*>(QStringLiteral("mnuSeiseki"));
    QVERIFY(menu);
    const QList<QAction*> items = menu->actions();
    QCOMPARE(items.back()->objectName(), QStringLiteral("mnuBoard"));
    QCOMPARE(items.back()->text(), u8q("成績ボード"));
    QVERIFY(items[items.size() - 2]->isSeparator());
    QVERIFY(!fx->action(QStringLiteral("mnuSeiseki"))->isEnabled());
    loadSheet(6, kSixGames);
    QVERIFY(fx->action(QStringLiteral("mnuSeiseki"))->isEnabled());
    QVERIFY(!fx->main().frmBoard());

    sp::TfrmBoard& b = openBoard();
    QCOMPARE(b.objectName(), QStringLiteral("TfrmBoard"));
    QCOMPARE(b.windowTitle(), u8q("成績ボード"));
    QVERIFY(b.isVisible());
    QVERIFY(b.isFullScreen());
    QCOMPARE(b.lblTitle->text(), QStringLiteral("noname"));
    QVERIFY(b.lblUpdated->text().startsWith(u8q("最終更新 ")));
    QCOMPARE(b.btnOK->text(), u8q("閉じる"));

    // F11 toggles full screen, Esc leaves it and does nothing more.
    QTest::keyClick(&b, Qt::Key_F11);
    QTRY_VERIFY(!b.isFullScreen());
    QTest::keyClick(&b, Qt::Key_F11);
    QTRY_VERIFY(b.isFullScreen());
    QTest::keyClick(&b, Qt::Key_Escape);
    QTRY_VERIFY(!b.isFullScreen());
    QTest::keyClick(&b, Qt::Key_Escape);
    QVERIFY(b.isVisible());

    // Closing keeps the program and the board for the next time.
    b.btnOK->click();
    QVERIFY(!b.isVisible());
    QVERIFY(fx->main().isVisible());
    openBoard();
    QVERIFY(b.isFullScreen());
}

void BoardWindowTest::sameRanksAsTheResultsWindows()
{
    loadSheet(6, kSixGames);
    QVERIFY(fx->triggerAction(QStringLiteral("mnuKojinSeiseki")));
    QVERIFY(fx->triggerAction(QStringLiteral("mnuDantaiSeiseki")));
    const sp::TextTable& kojin = fx->main().frmKojin()->table();
    const sp::TextTable& dantai = fx->main().frmDantai()->table();
    sp::TfrmBoard& b = openBoard();
    const sp::board::Refresh& r = *b.shown();

    // The tables as the windows hold them, cell by cell.
    for (const auto& [mine, theirs] :
         {std::pair{&r.standings.kojin, &kojin}, std::pair{&r.standings.dantai, &dantai}}) {
        QCOMPARE(mine->rowCount(), theirs->rowCount());
        QCOMPARE(mine->colCount(), theirs->colCount());
        for (int row = 0; row < theirs->rowCount(); ++row)
            for (int c = 0; c < theirs->colCount(); ++c)
                QCOMPARE(sp::toQString(mine->cell(c, row)), sp::toQString(theirs->cell(c, row)));
        QCOMPARE(mine->fixedRows(), theirs->fixedRows());
        for (int c = 0; c < theirs->colCount(); ++c)
            QCOMPARE(mine->colWidth(c), theirs->colWidth(c));
    }
    QCOMPARE(r.standings.marks.panels, fx->main().frmKojin()->marks().panels);

    // And what the board shows: the windows' cell texts of rank, affiliation, name, games,
    // handicap and total, ties marked as there.
    const sp::NumberSeparators seps = sp::printing::localeSeparators();
    BoardTable& k = *b.kojinTable();
    QCOMPARE(k.headings(),
             QStringList({u8q("順位"), u8q("所　属"), u8q("氏　名"), u8q("1Ｇ"), u8q("2Ｇ"), u8q("3Ｇ"),
                          u8q("4Ｇ"), u8q("5Ｇ"), u8q("6Ｇ"), u8q("ﾊﾝﾃﾞｨ"), u8q("合計")}));
    const std::vector<int> shownCols = {0, 2, 3, 4, 5, 6, 8, 9, 10, 13, 14};
    for (int i = 0; i < 5; ++i) {
        QStringList expected{QString()};
        for (const int c : shownCols)
            expected << sp::toQString(sp::kojinCellText(kojin, c, i + 1, seps));
        QCOMPARE(k.shownRow(i), expected);
    }
    QCOMPARE(k.shownRow(0).at(1), QStringLiteral("  1?"));
    QCOMPARE(k.shownRow(0).at(11), QStringLiteral("1,200"));
    BoardTable& d = *b.dantaiTable();
    for (int i = 0; i < dantai.rowCount() - 1; ++i) {
        QStringList expected{QString()};
        for (int c = 0; c < 6; ++c)
            expected << sp::toQString(sp::dantaiCellText(dantai, c, i + 1, seps));
        QCOMPARE(d.shownRow(i), expected);
    }
}

void BoardWindowTest::followsAnEnter()
{
    loadSheet(3, {{"1", "Alpha", "A", "", {"200", "190", "180"}},
                  {"2", "Beta", "B", "", {"150", "150", "150"}},
                  {"3", "Gamma", "C", "", {"100", "100", "100"}}});
    sp::TfrmBoard& b = openBoard();
    BoardTable& k = *b.kojinTable();
    QCOMPARE(k.shownRow(2).at(3), QStringLiteral("C"));
    const int before = b.refreshCount();
    b.setMarkDuration(1500);

    // C's first game becomes 300: 500, second place.
    QElapsedTimer sinceEnter;
    fx->enterCell(4, 3, QStringLiteral("300"));
    sinceEnter.start();
    QCOMPARE(fx->cell(4, 3), QStringLiteral("300"));
    QTRY_VERIFY_WITH_TIMEOUT(b.refreshCount() > before && !b.isRefreshing(), 4000);
    // Debounced: about a second after the Enter, not at once.
    QVERIFY2(sinceEnter.elapsed() >= 800, qPrintable(QString::number(sinceEnter.elapsed())));
    QVERIFY2(sinceEnter.elapsed() <= 2500, qPrintable(QString::number(sinceEnter.elapsed())));
    QCOMPARE(k.shownRow(1).at(3), QStringLiteral("C"));
    QCOMPARE(k.shownRow(1).at(0), u8q("▲"));
    QCOMPARE(k.shownRow(2).at(3), QStringLiteral("B"));
    QCOMPARE(k.shownRow(2).at(0), u8q("▼"));
    QCOMPARE(k.shownRow(0).at(0), QString());
    QCOMPARE(k.shownRow(1).size(), 9);
    QCOMPARE(k.shownRow(1).at(8), QStringLiteral("500"));
    // Teams: Gamma passed Beta.
    QCOMPARE(b.dantaiTable()->shownRow(1).at(2), QStringLiteral("Gamma"));
    QCOMPARE(b.dantaiTable()->shownRow(1).at(0), u8q("▲"));
    // The marks end after their while; the ranks stay.
    QTRY_COMPARE_WITH_TIMEOUT(k.shownRow(1).at(0), QString(), 3000);
    QCOMPARE(k.shownRow(2).at(0), QString());
    QCOMPARE(k.shownRow(1).at(3), QStringLiteral("C"));
    // The board does not take the results windows' place: they stay hidden after a change.
    QVERIFY(!fx->main().frmKojin()->isVisible());
}

void BoardWindowTest::followsTheOptions()
{
    loadSheet(3, {{"1", "Alpha", "A", "30", {"100", "100", "100"}},
                  {"2", "Beta", "B", "0", {"110", "100", "100"}}});
    sp::TfrmBoard& b = openBoard();
    QCOMPARE(b.kojinTable()->shownRow(0).at(3), QStringLiteral("A")); // 330 against 310
    // Results without handicap: B leads.
    int before = b.refreshCount();
    fx->state().options.HDmushi_option = 1;
    fx->main().hideResultWindows(); // what OK in the options dialog does
    QTRY_VERIFY_WITH_TIMEOUT(b.refreshCount() > before && !b.isRefreshing(), 4000);
    QCOMPARE(b.kojinTable()->shownRow(0).at(3), QStringLiteral("B"));
}

void BoardWindowTest::titleIsTheFileName()
{
    loadSheet(3, {{"1", "Alpha", "A", "", {"100", "100", "100"}}});
    sp::TfrmBoard& b = openBoard();
    QCOMPARE(b.lblTitle->text(), QStringLiteral("noname"));
    // Save As names the competition: the board follows without a change of the sheet.
    QTemporaryDir dir;
    fx->chooseInNextFileDialog(dir.path(), QStringLiteral("taikai"));
    QVERIFY(fx->triggerAction(QStringLiteral("mnuWrite")));
    QVERIFY(fx->modals().allAnswered());
    QTRY_COMPARE_WITH_TIMEOUT(b.lblTitle->text(), QStringLiteral("taikai.csv"), 4000);
    QCOMPARE(b.shown()->standings.title, std::string("taikai.csv"));
    QVERIFY(b.shown()->standings.updated.size() == 8); // hh:mm:ss
}

void BoardWindowTest::tellsWhyThereAreNoIndividualStandings()
{
    // A five-game sheet (as a file can hold): no individual standings, the teams' all the same.
    loadSheet(6, kSixGames);
    const sp::TextTable five =
        sp::test::makeSheet(5, {{"1", "Alpha", "A", "", {"100", "100", "100", "100", "100"}}});
    sp::TextTable& t = fx->state().sheet;
    t.beginReset();
    t.setSize(five.colCount(), five.rowCount());
    for (int r = 0; r < five.rowCount(); ++r)
        t.setRow(r, five.rowCopy(r));
    t.endReset();
    fx->state().GameCount = 5;
    sp::TfrmBoard& b = openBoard();
    BoardTable& k = *b.kojinTable();
    BoardTable& d = *b.dantaiTable();
    QVERIFY(!k.hasRows());
    QVERIFY(k.failure().contains(u8q("ゲーム数 5")));
    QCOMPARE(d.shownRow(0).at(2), QStringLiteral("Alpha"));
    // Taking turns: the reason, then the teams.
    QVERIFY(!b.isSideBySide());
    QVERIFY(k.isVisible());
    b.setPageInterval(50);
    QTRY_VERIFY(d.isVisible());
    QTRY_VERIFY(k.isVisible());
}

void BoardWindowTest::rowsScaleToTheScreen()
{
    loadSheet(3, manyCompetitors(120));
    sp::TfrmBoard& b = openBoard();
    QTest::keyClick(&b, Qt::Key_Escape);
    QTRY_VERIFY(!b.isFullScreen());
    struct Case {
        QSize size;
        int minRows, maxRows;
    };
    for (const Case& c :
         {Case{{1920, 1080}, 30, 45}, Case{{1280, 1024}, 28, 45}, Case{{3840, 2160}, 30, 45}}) {
        b.resize(c.size);
        QTRY_COMPARE(b.size(), c.size);
        const int rows =
            b.kojinTable()->isVisible() ? b.kojinTable()->rowsPerPage() : b.dantaiTable()->rowsPerPage();
        QVERIFY2(rows >= c.minRows && rows <= c.maxRows, qPrintable(QString::number(rows)));
        // Type that reads from afar: a row's height grows with the screen.
        QVERIFY(b.kojinTable()->rowHeight() >= c.size.height() / 45);
    }
    // Wide enough for both tables side by side at 4K; a narrow window takes turns.
    QVERIFY(b.isSideBySide());
    b.resize(800, 1080);
    QTRY_COMPARE(b.width(), 800);
    QVERIFY(!b.isSideBySide());
    QVERIFY(b.kojinTable()->isVisible() != b.dantaiTable()->isVisible());
}

void BoardWindowTest::pagesByItself()
{
    loadSheet(3, manyCompetitors(100));
    sp::TfrmBoard& b = openBoard();
    QTest::keyClick(&b, Qt::Key_Escape);
    QTRY_VERIFY(!b.isFullScreen());
    b.resize(640, 720);
    QTRY_COMPARE(b.size(), QSize(640, 720));
    BoardTable& k = *b.kojinTable();
    const int pages = k.pageCount();
    QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
    QCOMPARE(k.pageText(), QStringLiteral("1 / %1").arg(pages));
    QCOMPARE(k.shownRow(0).at(3), QStringLiteral("P1"));
    b.setPageInterval(50);
    QTRY_COMPARE(k.page(), 1);
    QCOMPARE(k.pageText(), QStringLiteral("2 / %1").arg(pages));
    QCOMPARE(k.shownRow(0).at(3), QStringLiteral("P%1").arg(k.rowsPerPage() + 1));
    // After the individual pages the teams' turn, then the individuals' again.
    QVERIFY(!b.isSideBySide());
    QTRY_VERIFY(b.dantaiTable()->isVisible());
    QVERIFY(!k.isVisible());
    QTRY_VERIFY(k.isVisible());
    QCOMPARE(k.page(), 0);
}

void BoardWindowTest::remembersItsPlacement()
{
    const QRect placed(50, 60, 700, 500); // inside the test screen (800 x 600)
    QTemporaryDir store;
    fx->main().hide();
    fx.reset();
    fx = std::make_unique<MainWindowFixture>(store.path());
    loadSheet(3, manyCompetitors(3));
    {
        sp::TfrmBoard& b = openBoard();
        QTest::keyClick(&b, Qt::Key_F11);
        QTRY_VERIFY(!b.isFullScreen());
        b.setGeometry(placed);
        QTRY_COMPARE(b.geometry(), placed);
        QTest::keyClick(&b, Qt::Key_F11);
        QTRY_VERIFY(b.isFullScreen());
    }
    // The program ends with the board open, full screen; the board's own value keeps where
    // it stood.
    fx->main().hide();
    fx.reset();
    fx = std::make_unique<MainWindowFixture>(store.path());
    const auto key = sp::store::Key::open(sp::store::kProgramKey);
    QVERIFY(key);
    const std::optional<sp::store::Value> value = key->read(QStringLiteral("frmBoardWinPlace4"));
    QVERIFY(value);
    QCOMPARE(value->type, sp::store::Value::Type::Binary);
    QCOMPARE(value->bytes.size(), 44);

    loadSheet(3, manyCompetitors(3));
    sp::TfrmBoard& b = openBoard();
    QVERIFY(b.isFullScreen());
    QTest::keyClick(&b, Qt::Key_Escape);
    QTRY_VERIFY(!b.isFullScreen());
    QTRY_COMPARE(b.geometry(), placed);
}

void BoardWindowTest::feedsTheNetworkPageAlsoWhenClosed()
{
    loadSheet(3, {{"1", "Alpha", "Ann", "", {"200", "190", "180"}},
                  {"2", "Beta", "Bob", "", {"150", "150", "150"}}});
    sp::TfrmBoard& b = openBoard();
    sp::web::PublishPanel& panel = *b.PublishPanel1;
    QCOMPARE(panel.parentWidget(), b.PublishArea);
    QVERIFY(!panel.isPublishing()); // off by default
    panel.setListenAddress(QHostAddress::LocalHost, 0);
    auto* check = panel.findChild<QCheckBox*>(QStringLiteral("chkPublish"));
    QVERIFY(check);
    check->setChecked(true);
    QVERIFY(panel.isPublishing());
    // Switched on, the page serves the standings the board shows.
    QTRY_VERIFY_WITH_TIMEOUT(panel.isUpToDate(), 5000);
    const QByteArray before = fetch(panel.servingPort(), QStringLiteral("/standings.json"));
    QVERIFY(before.contains("Ann"));
    QVERIFY(before.contains("570"));
    QVERIFY(!before.contains("600"));

    // Closed, the board still follows the sheet for the page.
    b.close();
    const int refreshes = b.refreshCount();
    fx->enterCell(4, 2, QStringLiteral("300")); // Bob: 600, first
    QTRY_VERIFY_WITH_TIMEOUT(b.refreshCount() > refreshes && !b.isRefreshing() && panel.isUpToDate(), 5000);
    const QByteArray after = fetch(panel.servingPort(), QStringLiteral("/standings.json"));
    QVERIFY(after.contains("600"));
    QVERIFY(after.indexOf("Bob") < after.indexOf("Ann"));
    check->setChecked(false);
    QVERIFY(!panel.isPublishing());
}

QTEST_MAIN(BoardWindowTest)
#include "BoardWindowTest.moc"

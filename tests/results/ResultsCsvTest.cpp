// Saving the results as CSV: the 成績 menu's two items and each results window's context
// menu, through the save dialog, with the window's table computed first when it is hidden.

#include "ResultsTestSheets.h"
#include "UiFixture.h"
#include "app/Main.h"
#include "platform/Text.h"
#include "results/Dantai.h"
#include "results/Kojin.h"
#include "results/ResultGrid.h"
#include "sheet/Cp932.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using sp::u8q;
using sp::test::Entry;
using sp::uitest::MainWindowFixture;

namespace {

// The second entry makes 150 + 160 = 310, and 700 more gives 1010, which beats the 200 + 180 = 380
// of the first. The saved rows therefore have to follow the ranking and not the order of the
// sheet.
const std::vector<Entry> kTwoGames = {
    {"1", "北町", "山田 太郎", "", {"200", "180"}},
    {"2", "南", "佐藤", "700", {"150", "160"}},
};

// Fields with an ASCII space are quoted, while the full-width spaces in the headings need no
// quotes. The missing handicap leaves an empty field between two commas, and each row, the last
// included, ends in CR LF.
const char* const kKojinFile = "順位,ﾚｰﾝ#,所　属,　氏　名　,1Ｇ,2Ｇ,ｽｸﾗｯﾁ計,ﾊﾝﾃﾞｨ,\"合 計\"\r\n"
                               "1,2,南,佐藤,150,160,310,700,1010\r\n"
                               "2,1,北町,\"山田 太郎\",200,180,380,,380\r\n";
// The averages keep their ".0": 1010 over one person is 1010.0, and over two games 505.0.
const char* const kDantaiFile = "順位,所　属,総ピン,人数,ｱﾍﾞﾚｰｼﾞ,同/ｹﾞｰﾑ\r\n"
                                "1,南,1010,1,1010.0,505.0\r\n"
                                "2,北町,380,1,380.0,190.0\r\n";

// An unreadable file gives a marker text, so a missing file can't pass for an empty one and shows
// up plainly in a failed comparison.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

} // namespace

// QTest calls init before and cleanup after each test function and each data row, so every run
// starts with a new fixture and no sheet or open results window carries over.
class ResultsCsvTest : public QObject {
    Q_OBJECT
  private slots:
    void init() { fx = std::make_unique<MainWindowFixture>(); }
    void cleanup()
    {
        fx->main().hide();
        fx.reset();
    }

    void menuItemsFollowTheResultsCommands();
    void savesTheTableAsShown_data();
    void savesTheTableAsShown();
    void gridContextMenuOffersTheCommand();
    void cancelledDialogSavesNothing();
    void failedSaveShowsTheErrorBox_data();
    void failedSaveShowsTheErrorBox();

  private:
    void loadSheet()
    {
        QVERIFY(fx->newSheet(2));
        fx->enterCell(0, 1, QStringLiteral("1"));
        // The cell entered above goes through the program's own input, after which the 成績 menu is
        // on. The contents are then replaced by kTwoGames, with GameCount kept equal to the two
        // games of the sheet. sheetReset comes last so that the main window takes up both.
        sp::SheetState& s = fx->state();
        s.sheet = sp::test::makeSheet(2, kTwoGames);
        s.GameCount = 2;
        fx->main().sheetReset();
    }
    sp::ResultWindow& window(bool kojin)
    {
        // The two pointers have different window types. Casting one arm to the base lets the other
        // convert to it, and the result refers to the window itself, not to a copy.
        return kojin ? static_cast<sp::ResultWindow&>(*fx->main().frmKojin()) : *fx->main().frmDantai();
    }
    // Runs the save by the main menu's item or the window's context menu item.
    bool save(bool kojin, bool fromWindow)
    {
        // Answers for the dialogs have to be queued before this call, because the dialogs run
        // inside the trigger. The window's action reports nothing back, so that path returns true;
        // the main menu's path passes on the result of triggerAction.
        if (fromWindow) {
            window(kojin).mnuCsvSave->trigger();
            return true;
        }
        return fx->triggerAction(kojin ? QStringLiteral("mnuKojinCsv") : QStringLiteral("mnuDantaiCsv"));
    }

    std::unique_ptr<MainWindowFixture> fx;
};

void ResultsCsvTest::menuItemsFollowTheResultsCommands()
{
    auto* menu = fx->main().findChild<QMenu*>(QStringLiteral("mnuSeiseki"));
    QVERIFY(menu);
    QStringList captions;
    // Separators become "-" so that their positions are compared along with the captions.
    for (QAction* a : menu->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(captions,
             (QStringList{u8q("個人成績"), u8q("団体成績"), QStringLiteral("-"), u8q("個人成績をCSVで保存"),
                          u8q("団体成績をCSVで保存"), QStringLiteral("-"), u8q("成績ボード")}));
    QCOMPARE(fx->action(QStringLiteral("mnuKojinCsv"))->objectName(), QStringLiteral("mnuKojinCsv"));
    // Before a sheet the 成績 menu is off, with both commands and both saves in it; after an
    // Enter it is on.
    for (bool entered : {false, true}) {
        // The first pass looks at the fixture as it was made, the second after a sheet has been
        // filled.
        if (entered)
            loadSheet();
        QCOMPARE(fx->action(QStringLiteral("mnuSeiseki"))->isEnabled(), entered);
        QVERIFY(menu->actions().contains(fx->action(QStringLiteral("mnuKojinCsv"))));
        // Each save is compared with the command that shows the same results, not with a fixed
        // value: the two have to be enabled or disabled together.
        QCOMPARE(fx->action(QStringLiteral("mnuKojinCsv"))->isEnabled(),
                 fx->action(QStringLiteral("mnuKojinSeiseki"))->isEnabled());
        QCOMPARE(fx->action(QStringLiteral("mnuDantaiCsv"))->isEnabled(),
                 fx->action(QStringLiteral("mnuDantaiSeiseki"))->isEnabled());
    }
}

void ResultsCsvTest::savesTheTableAsShown_data()
{
    QTest::addColumn<bool>("kojin");
    QTest::addColumn<bool>("shownBefore");
    QTest::addColumn<bool>("fromWindow");
    QTest::addColumn<QString>("suggested");
    QTest::addColumn<QByteArray>("bytes");
    // The expected texts are converted to CP932 here, so the test compares the file byte for byte,
    // encoding and line ends included.
    const QByteArray kojin = QByteArray::fromStdString(sp::sjis(kKojinFile));
    const QByteArray dantai = QByteArray::fromStdString(sp::sjis(kDantaiFile));
    // The rows that use the window's own menu start with the window shown, since that menu is
    // opened from the window.
    QTest::newRow("individual, hidden: computed first")
        << true << false << false << u8q("個人成績.csv") << kojin;
    QTest::newRow("individual, shown") << true << true << false << u8q("個人成績.csv") << kojin;
    QTest::newRow("individual, window's menu") << true << true << true << u8q("個人成績.csv") << kojin;
    QTest::newRow("team, hidden: computed first") << false << false << false << u8q("団体成績.csv") << dantai;
    QTest::newRow("team, shown") << false << true << false << u8q("団体成績.csv") << dantai;
    QTest::newRow("team, window's menu") << false << true << true << u8q("団体成績.csv") << dantai;
}

void ResultsCsvTest::savesTheTableAsShown()
{
    QFETCH(bool, kojin);
    QFETCH(bool, shownBefore);
    QFETCH(bool, fromWindow);
    QFETCH(QString, suggested);
    QFETCH(QByteArray, bytes);
    loadSheet();
    sp::ResultWindow& w = window(kojin);
    if (shownBefore)
        QVERIFY(fx->triggerAction(kojin ? QStringLiteral("mnuKojinSeiseki")
                                        : QStringLiteral("mnuDantaiSeiseki")));
    QCOMPARE(w.isVisible(), shownBefore);
    // A copy, so that the comparison after the save isn't made against the live table.
    const auto rowsBefore = w.table().rowsCopy();

    QTemporaryDir dir;
    sp::uitest::FileDialogSeen seen;
    fx->chooseInNextFileDialog(dir.path(), QStringLiteral("kekka"), &seen); // ".csv" is added
    QVERIFY(save(kojin, fromWindow));
    // Together these two checks say that the file dialog did come up and that no other box came
    // with it.
    QVERIFY(fx->modals().allAnswered());
    QVERIFY(fx->modals().unexpected().isEmpty());
    QCOMPARE(seen.objectName, QStringLiteral("CsvSaveDialog1"));
    QCOMPARE(seen.filters, QStringList{u8q("CSVファイル (*.csv)")});
    QCOMPARE(seen.suggestedName, suggested);
    // The dialog belongs to the window where the command was given. The casts give both arms the
    // common type QWidget*.
    QCOMPARE(seen.parent, fromWindow ? static_cast<QWidget*>(&w) : static_cast<QWidget*>(&fx->main()));
    QCOMPARE(contents(dir.filePath(QStringLiteral("kekka.csv"))), bytes);
    // Computed and shown when it was hidden, as printing does; a shown table stays as it is.
    QVERIFY(w.isVisible());
    if (shownBefore)
        QVERIFY(w.table().rowsCopy() == rowsBefore);
}

void ResultsCsvTest::gridContextMenuOffersTheCommand()
{
    for (bool kojin : {true, false}) {
        sp::ResultWindow& w = window(kojin);
        QCOMPARE(w.mnuCsvSave->text(), kojin ? u8q("個人成績をCSVで保存") : u8q("団体成績をCSVで保存"));
        QVERIFY(w.PopupMenu1->actions().contains(w.mnuCsvSave));
        w.show();
        // The event goes to the viewport, the child widget that receives the mouse input of a
        // scrolling grid, and carries both the local and the screen position.
        QWidget* viewport = w.StringGrid1->viewport();
        const QPoint pos(10, 10);
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, viewport->mapToGlobal(pos));
        QApplication::sendEvent(viewport, &event);
        // The popup may need a turn of the event loop to appear, so the check retries. Popup and
        // window are hidden again before the next pass.
        QTRY_VERIFY(w.PopupMenu1->isVisible());
        w.PopupMenu1->hide();
        w.hide();
    }
}

void ResultsCsvTest::cancelledDialogSavesNothing()
{
    loadSheet();
    QTemporaryDir dir;
    sp::uitest::FileDialogSeen seen;
    // Clearing the record first makes the count of one below cover this save alone: the file
    // dialog, with no error box after it.
    fx->modals().clear();
    fx->chooseInNextFileDialog(dir.path(), QString(), &seen);
    QVERIFY(fx->triggerAction(QStringLiteral("mnuKojinCsv")));
    QVERIFY(fx->modals().allAnswered());
    QCOMPARE(fx->modals().seen().size(), std::size_t(1));
    QVERIFY(QDir(dir.path()).isEmpty());
}

void ResultsCsvTest::failedSaveShowsTheErrorBox_data()
{
    QTest::addColumn<bool>("kojin");
    QTest::addColumn<bool>("fromWindow");
    QTest::newRow("individual, main menu") << true << false;
    QTest::newRow("individual, window's menu") << true << true;
    QTest::newRow("team, main menu") << false << false;
    QTest::newRow("team, window's menu") << false << true;
}

void ResultsCsvTest::failedSaveShowsTheErrorBox()
{
    QFETCH(bool, kojin);
    QFETCH(bool, fromWindow);
    loadSheet();
    // From the main menu the window starts hidden, so its being visible at the end shows that the
    // results were computed and shown although the write failed.
    if (fromWindow)
        QVERIFY(fx->triggerAction(kojin ? QStringLiteral("mnuKojinSeiseki")
                                        : QStringLiteral("mnuDantaiSeiseki")));
    // A name that leads to a full disk: the write fails as Save As fails there.
    QTemporaryDir dir;
    // /dev/full opens normally but refuses every write with "no space left", so the failure comes
    // while writing and not while opening. The link gives it a name with the expected extension
    // inside the temporary folder.
    QVERIFY(QFile::link(QStringLiteral("/dev/full"), dir.filePath(QStringLiteral("full.csv"))));
    QString replaceQuestion;
    fx->chooseInNextFileDialog(dir.path(), QStringLiteral("full.csv"), nullptr, &replaceQuestion);
    // Queued after the file dialog's answer, in the order in which the boxes appear.
    fx->modals().answerNextModal(QStringLiteral("OK")); // the error box
    QVERIFY(save(kojin, fromWindow));
    QVERIFY(fx->modals().allAnswered());
    QVERIFY(fx->modals().unexpected().isEmpty());
    // The error box comes last, so it is the final entry of the record.
    QCOMPARE(fx->modals().seen().back().objectName, QStringLiteral("ErrorBox"));
    QCOMPARE(fx->modals().seen().back().title, u8q("ストライクパッド"));
    QCOMPARE(fx->modals().texts().back(), u8q("ﾃﾞｨｽｸがいっぱいです."));
    QVERIFY(window(kojin).isVisible()); // the program goes on with the results shown
}

QTEST_MAIN(ResultsCsvTest)
#include "ResultsCsvTest.moc"

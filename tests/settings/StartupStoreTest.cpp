// One program run writes the store, the next reads it: the options, the cursor direction and
// the three windows' placements, on a temporary store.

#include "TempStore.h"

#include "app/Main.h"
#include "app/Startup.h"
#include "components/NewCtrls.h"
#include "components/SysCtrls.h"
#include "help/HelpWindow.h"
#include "results/Dantai.h"
#include "results/Kojin.h"
#include "settings/Settei2.h"
#include "sheet/Cp932.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using sp::TfrmMain;

namespace {

// No two of these rectangles share a left, top, width or height, so a placement restored to the
// wrong window cannot pass unnoticed.
const QRect kMainAt(140, 110, 520, 380);
const QRect kKojinAt(60, 70, 500, 250);
const QRect kDantaiAt(90, 200, 470, 240);

// Moves the three windows and leaves the cursor going top to bottom.
void moveEverything(TfrmMain& main)
{
    main.show();
    // Triggered like a menu choice, so the program's own handler changes the direction.
    main.mnuUpToDown->trigger();
    main.setGeometry(kMainAt);
    main.frmKojin()->show();
    main.frmKojin()->setGeometry(kKojinAt);
    main.frmDantai()->show();
    main.frmDantai()->setGeometry(kDantaiAt);
}

// A first run that does only that.
void runMovingEverything()
{
    // Leaving the function destroys the main window, and that is the shut-down which writes the
    // placements and the direction.
    TfrmMain main;
    moveEverything(main);
}

} // namespace

// A program run is a TfrmMain inside a block: its construction reads the store and its destruction
// writes it. m_store lives across both blocks of a test, which is how the second window finds what
// the first one left.
class StartupStoreTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase()
    {
        // Done once for the whole test program, as it works on the one application object that all
        // tests share.
        sp::setUpApplication(*qApp);
        // Tests close and destroy main windows; without this, the last one closed would ask the
        // application to quit while later tests still need it.
        qApp->setQuitOnLastWindowClosed(false);
    }
    void init()
    {
        m_store = std::make_unique<TempStore>();
        QVERIFY(m_store->isValid());
    }
    void cleanup() { m_store.reset(); }

    void firstStartWithAnEmptyStore()
    {
        // Created before the main window so that a message raised during its construction is
        // recorded. The other tests keep the same order for the same reason.
        sp::uitest::ModalAnswerer modals;
        TfrmMain main;
        const sp::Options& o = main.state().options;
        QCOMPARE(o.Houkou, 0);
        QCOMPARE(o.handicap, 0);
        QCOMPARE(o.HGoption, 0);
        QCOMPARE(o.HDmushi_option, 0);
        QCOMPARE(o.PrintFontSize, 11);
        QVERIFY(main.mnuLeftToRight->isChecked());
        QVERIFY(!main.mnuUpToDown->isChecked());
        // Loading the options must not count as a change to the sheet.
        QVERIFY(!main.state().Modified);
        QVERIFY(modals.seen().empty());
    }

    void storedHoukouSetsTheCheckMark_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("upToDown");
        // Any number other than 0 means top to bottom, so 2 acts like 1. Text that is no number
        // falls back to left to right.
        QTest::newRow("0") << QVariant(QStringLiteral("0")) << false;
        QTest::newRow("1") << QVariant(QStringLiteral("1")) << true;
        QTest::newRow("2") << QVariant(QStringLiteral("2")) << true;
        QTest::newRow("not a number") << QVariant(QStringLiteral("x")) << false;
    }
    void storedHoukouSetsTheCheckMark()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, upToDown);
        // Must come before the main window is constructed, as the check marks are set from the
        // store then.
        m_store->set(QStringLiteral("Houkou"), stored);
        TfrmMain main;
        QCOMPARE(main.mnuUpToDown->isChecked(), upToDown);
        QCOMPARE(main.mnuLeftToRight->isChecked(), !upToDown);
    }

    void oneRunWritesTheNextReads()
    {
        {
            TfrmMain main;
            moveEverything(main);
            // Options dialog: handicap per game and a 14-point print font.
            sp::uitest::ModalAnswerer modals;
            // Runs while trigger() below is still held by the open dialog, so it has to be queued
            // first; trigger() returns once the click on OK has closed the dialog.
            modals.answerNextModalWith([](QWidget* w) {
                auto* d = qobject_cast<sp::TfrmSettei2*>(w);
                QVERIFY(d);
                d->chkHandy->setChecked(true);
                d->edtPoint->setText(QStringLiteral("14"));
                d->btnOK->click();
            });
            main.mnuSettei->trigger();
            QVERIFY(modals.allAnswered());
            QCOMPARE(main.state().options.PrintFontSize, 14);
            QVERIFY(!main.frmKojin()->isVisible()); // OK hid the results
            // Houkou is stored only at shut-down.
            QVERIFY(!m_store->settings()->contains(QStringLiteral("Houkou")));
        }
        // Read after the block, when the first main window is gone.
        QCOMPARE(m_store->get(QStringLiteral("Houkou")).toString(), QStringLiteral("1"));

        // Watches the second start only, which has to pass without a message.
        sp::uitest::ModalAnswerer modals;
        TfrmMain next;
        QVERIFY(next.mnuUpToDown->isChecked());
        QVERIFY(!next.mnuLeftToRight->isChecked());
        QCOMPARE(next.state().options.Houkou, 1);
        QCOMPARE(next.state().options.handicap, 1);
        QCOMPARE(next.state().options.PrintFontSize, 11); // never stored
        QCOMPARE(next.geometry(), kMainAt);
        QCOMPARE(next.frmKojin()->geometry(), kKojinAt);
        QCOMPARE(next.frmDantai()->geometry(), kDantaiAt);
        next.show();
        // Compared a second time because showing a window can change the geometry it had while
        // hidden.
        QCOMPARE(next.geometry(), kMainAt);
        QVERIFY(modals.seen().empty());
    }

    void helpWindowKeepsItsOwnPlacement()
    {
        const QRect helpAt(120, 90, 640, 480);
        {
            // A run that never opens the manual leaves no value for its window.
            TfrmMain main;
            main.show();
        }
        // Checked before the next run, which does open the manual and would create the value.
        QVERIFY(!m_store->settings()->contains(QStringLiteral("frmHelpWinPlace4")));
        {
            TfrmMain main;
            // Gives the other windows placements that differ from their designed ones, so the
            // comparisons at the end prove they were stored beside the manual's.
            moveEverything(main);
            main.mnuHelp->trigger();
            QVERIFY(main.frmHelp() && main.frmHelp()->isVisible());
            main.frmHelp()->setGeometry(helpAt);
        }
        const QVariant stored = m_store->get(QStringLiteral("frmHelpWinPlace4"));
        // Stored in the same form as the other placements: a byte array of 44 bytes.
        QCOMPARE(stored.typeId(), QMetaType::QByteArray);
        QCOMPARE(stored.toByteArray().size(), 44);

        sp::uitest::ModalAnswerer modals;
        TfrmMain next;
        next.show();
        // The manual is opened before its geometry is read, since its window is only sure to exist
        // after that.
        next.mnuHelp->trigger();
        QCOMPARE(next.frmHelp()->geometry(), helpAt);
        // The other windows keep theirs beside it.
        QCOMPARE(next.geometry(), kMainAt);
        QCOMPARE(next.frmKojin()->geometry(), kKojinAt);
        QCOMPARE(next.frmDantai()->geometry(), kDantaiAt);
        QVERIFY(modals.seen().empty());
    }

    void mainLeftMaximisedComesBackNormal()
    {
        {
            TfrmMain main;
            main.show();
            // The normal geometry is set before maximising, because that is the rectangle expected
            // back, not the maximised one.
            main.setGeometry(kMainAt);
            main.showMaximized();
            // Without this, a platform that ignored the request would let the test pass for
            // nothing.
            QVERIFY(main.isMaximized());
        }
        TfrmMain next;
        next.show();
        QVERIFY(!next.isMaximized());
        QCOMPARE(next.geometry(), kMainAt);
    }

    void textUnderKojinPlacementIsReportedAndTheOthersRestore()
    {
        // Leaves good values for all three windows, so that only the one overwritten next is
        // wrong.
        runMovingEverything();
        // The text holds the very numbers of kKojinAt. Were it parsed instead of refused for its
        // type, the window would land there and the geometry check below would fail.
        m_store->set(QStringLiteral("frmKojinWinPlace2"), QStringLiteral("60,70,500,250"));

        QRect designed;
        {
            sp::uitest::ModalAnswerer modals;
            // Queued before the constructor, which is where the message appears.
            modals.answerNextModal(QStringLiteral("OK"));
            TfrmMain next;
            QVERIFY(modals.allAnswered());
            QCOMPARE(modals.texts().size(), 1);
            QVERIFY2(
                modals.texts()[0].startsWith(QString::fromUtf8("'frmKojinWinPlace2' のﾃﾞｰﾀ型が不正です")),
                qPrintable(modals.texts()[0]));
            QCOMPARE(modals.seen()[0].objectName, QStringLiteral("ErrorBox"));
            QVERIFY(next.frmKojin()->geometry() != kKojinAt); // its designed placement
            QCOMPARE(next.geometry(), kMainAt);
            QCOMPARE(next.frmDantai()->geometry(), kDantaiAt);
            QVERIFY(next.mnuUpToDown->isChecked());
            QCOMPARE(next.state().options.PrintFontSize, 11);
            QCOMPARE(next.frmDantai()->table().cell(0, 0), sp::sjis(" 順位 ")); // its headings still written
            // Copied out now, as the window and its placement component go with the block.
            designed = next.frmKojin()->WinPlace2->designedGeometry();
        }

        // Shut-down stored a good value in its place: the message shows once.
        sp::uitest::ModalAnswerer modals;
        TfrmMain third;
        QVERIFY(modals.seen().empty());
        QCOMPARE(third.frmKojin()->geometry(), designed);
        QCOMPARE(third.frmDantai()->geometry(), kDantaiAt);
    }

    void resultWindowsNeverShownStoreTheirPlacement()
    {
        QRect kojin, dantai;
        {
            TfrmMain main; // a run that never shows the results
            main.show();
            // Taken before the run ends; the next run must come up with the same rectangles.
            kojin = main.frmKojin()->WinPlace2->designedGeometry();
            dantai = main.frmDantai()->WinPlace3->designedGeometry();
        }
        for (const char* name : {"frmMainWinPlace1", "frmKojinWinPlace2", "frmDantaiWinPlace3"}) {
            const QVariant v = m_store->get(QString::fromLatin1(name));
            QCOMPARE(v.metaType().id(), QMetaType::QByteArray);
            QCOMPARE(v.toByteArray().size(), 44);
        }
        TfrmMain next;
        // Compared while still hidden, then once more for one window after show(), so neither step
        // may move it.
        QCOMPARE(next.frmKojin()->geometry(), kojin);
        QCOMPARE(next.frmDantai()->geometry(), dantai);
        next.frmKojin()->show();
        QCOMPARE(next.frmKojin()->geometry(), kojin);
    }

    void optionOfTheWrongTypeIsReportedAndStartUpGoesOn()
    {
        // The content is the same as a valid "1", only the type differs: a byte array instead of a
        // string.
        m_store->set(QStringLiteral("Houkou"), QByteArray("1"));
        // A valid value beside the bad one, which shows that one refused option does not stop the
        // others from loading.
        m_store->set(QStringLiteral("HDmushi_option"), QStringLiteral("1"));
        sp::uitest::ModalAnswerer modals;
        modals.answerNextModal(QStringLiteral("OK"));
        TfrmMain main;
        QVERIFY(modals.allAnswered());
        QVERIFY(modals.texts()[0].startsWith(QString::fromUtf8("'Houkou' のﾃﾞｰﾀ型が不正です")));
        QCOMPARE(main.state().options.Houkou, 0);
        QCOMPARE(main.state().options.HDmushi_option, 1);
        QCOMPARE(main.state().options.PrintFontSize, 11);
        // The check mark follows the fallback value 0, not the refused one.
        QVERIFY(main.mnuLeftToRight->isChecked());
    }

    void closingWithAModifiedSheetStillStores()
    {
        {
            TfrmMain main;
            main.show();
            main.mnuUpToDown->trigger();
            // Set directly, without touching a cell; the flag alone is what makes closing ask.
            main.state().Modified = true;
            sp::uitest::ModalAnswerer modals;
            modals.answerNextModal(QStringLiteral("OK")); // the close box asks before unsaved changes go
            main.close();
            QVERIFY(modals.allAnswered());
        }
        // Read after the block, so the values must be there whether closing or destruction wrote
        // them.
        QCOMPARE(m_store->get(QStringLiteral("Houkou")).toString(), QStringLiteral("1"));
        QVERIFY(m_store->settings()->contains(QStringLiteral("frmMainWinPlace1")));
    }

    void animateFormOnlyOnTheFirstForm()
    {
        TfrmMain main;
        // The first main window constructed takes this role.
        QCOMPARE(sp::applicationMainForm(), &main);
        const QString message = QStringLiteral("AnimateForm muse be placed in a main form");
        try {
            // The constructor throws, so no object comes to exist and the language frees its
            // memory; there is nothing to delete here.
            new sp::TAnimateForm(main.frmKojin());
            QFAIL("placed on the individual results window");
        } catch (const sp::EAnimateFormError& e) {
            // Compared whole, so this text and the component's must agree letter for letter.
            QCOMPARE(QString::fromStdString(e.message()), message);
        }
        try {
            TfrmMain second; // a second main window fails its creation
            QFAIL("second main window created");
        } catch (const sp::EAnimateFormError& e) {
            QCOMPARE(QString::fromStdString(e.message()), message);
        }
        // The failed second window must not have taken or cleared the role of the first.
        QCOMPARE(sp::applicationMainForm(), &main);
    }

  private:
    std::unique_ptr<TempStore> m_store;
};

QTEST_MAIN(StartupStoreTest)
#include "StartupStoreTest.moc"

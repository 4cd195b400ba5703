/*
 * Checks that a window's position and size get from one run to the next through the settings
 * store. The tests build a widget with a placement component, save or restore through it, and then
 * look at the widget's geometry or at the 44 stored bytes decoded again. A new temporary store is
 * made before each test and dropped after it, so no test sees a record left by another. The key
 * name is shared between the components, so the form's constructor sets it anew and a test that
 * changes it puts it back.
 */
#include "../settings/TempStore.h"

#include "components/NewCtrls.h"
#include "components/Placement.h"
#include "settings/Store.h"
#include "sheet/Cp932.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

using sp::TWinPlace;
namespace placement = sp::placement;

namespace {

// A form with its placement component, as the program's windows carry them.
struct Form {
    // The size of 300 by 200 set here is the designed size that the centring and off-screen tests
    // count on.
    explicit Form(const char* formName, const char* placeName = "WinPlace1")
    {
        widget.setObjectName(QString::fromLatin1(formName));
        widget.resize(300, 200);
        place = new TWinPlace(&widget, QString::fromLatin1(placeName));
        place->setKeyName(sp::store::kProgramKey);
    }
    QWidget widget;
    TWinPlace* place;
};

// The size is passed along because a record holds many zero bytes, and a plain C string would end
// at the first of them.
QByteArray recordBytes(const placement::Record& r)
{
    const std::string s = placement::encode(r);
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// Right and bottom lie one past the last pixel, so they come from left plus width and not from
// QRect::right(), which is one less. A QRect at 120,90 of 320 by 240 gives {120, 90, 440, 330}.
placement::Rect toRect(const QRect& r)
{
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// QCOMPARE returns from the function it stands in with a plain return, which a function with a
// result can't have, so each check sits in its own lambda. A failed check is recorded but doesn't
// stop this function; a value that doesn't decode then comes back as a default record.
placement::Record storedRecord(const TempStore& store, const QString& name)
{
    const QVariant v = store.get(name);
    [&] { QCOMPARE(v.metaType().id(), QMetaType::QByteArray); }();
    const QByteArray b = v.toByteArray();
    [&] { QCOMPARE(b.size(), 44); }();
    return placement::decode(std::string_view(b.constData(), b.size())).value_or(placement::Record{});
}

} // namespace

class NewCtrlsTest : public QObject {
    Q_OBJECT

  private slots:
    void init()
    {
        m_store = std::make_unique<TempStore>();
        QVERIFY(m_store->isValid());
    }
    void cleanup() { m_store.reset(); }

    // A key set through one form's component is read through the other's, tried in both
    // directions. The second step also puts the program's key back.
    void keyNameIsSharedByAll()
    {
        Form a("TfrmMain"), b("TfrmKojin", "WinPlace2");
        a.place->setKeyName(QStringLiteral("Software\\Kelvora\\Other"));
        QCOMPARE(b.place->KeyName(), QStringLiteral("Software\\Kelvora\\Other"));
        b.place->setKeyName(sp::store::kProgramKey);
        QCOMPARE(a.place->KeyName(), sp::store::kProgramKey);
    }

    // The value name is the form's object name without its leading T, followed by the component's
    // name, so forms in the same key don't overwrite each other's record.
    void valueNames()
    {
        QCOMPARE(Form("TfrmMain", "WinPlace1").place->valueName(), QStringLiteral("frmMainWinPlace1"));
        QCOMPARE(Form("TfrmKojin", "WinPlace2").place->valueName(), QStringLiteral("frmKojinWinPlace2"));
        QCOMPARE(Form("TfrmDantai", "WinPlace3").place->valueName(), QStringLiteral("frmDantaiWinPlace3"));
    }

    // The first form is destroyed at the end of its block, so the second can get the geometry from
    // the store alone. The stored edges are 120 + 320 = 440 and 90 + 240 = 330.
    void savedPlacementRestoresNextTime()
    {
        const QRect where(120, 90, 320, 240);
        {
            Form f("TfrmMain");
            f.widget.setGeometry(where);
            f.widget.show();
            f.place->SavePlacement();
        }
        const placement::Record r = storedRecord(*m_store, QStringLiteral("frmMainWinPlace1"));
        QCOMPARE(r.length, 44);
        QCOMPARE(r.showCmd, placement::kShowNormal);
        QCOMPARE(r.normal, (placement::Rect{120, 90, 440, 330}));

        Form next("TfrmMain");
        next.place->RestorePlacement();
        QCOMPARE(next.widget.geometry(), where);
        QVERIFY(!next.widget.isVisible()); // restoring never shows
        // The geometry is compared again after this, since showing a window is a moment at which
        // it could still be moved.
        next.widget.show();
        QCOMPARE(next.widget.geometry(), where);
    }

    // Saving a maximised window stores the maximised state together with the rectangle it had
    // before, here 60 + 280 = 340 and 50 + 150 = 200. Restoring uses just the rectangle, so the
    // next window opens in its normal state.
    void maximisedComesBackNormal()
    {
        const QRect normal(60, 50, 280, 150);
        {
            Form f("TfrmMain");
            f.widget.setGeometry(normal);
            f.widget.show();
            f.widget.showMaximized();
            QVERIFY(f.widget.isMaximized());
            f.place->SavePlacement();
        }
        const placement::Record r = storedRecord(*m_store, QStringLiteral("frmMainWinPlace1"));
        QCOMPARE(r.showCmd, placement::kShowMaximized);
        QCOMPARE(r.normal, (placement::Rect{60, 50, 340, 200}));

        Form next("TfrmMain");
        next.place->RestorePlacement();
        next.widget.show();
        QVERIFY(!next.widget.isMaximized());
        QCOMPARE(next.widget.geometry(), normal);
    }

    // A text, a list and a byte array one byte longer than the record are refused with an error.
    // Byte arrays that are too short are not refused; nothingUsableKeepsTheDesign covers them.
    void wrongTypeFailsWithItsMessage_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("text") << QVariant(QStringLiteral("100,100,400,300"));
        QTest::newRow("number list") << QVariant(QStringList{QStringLiteral("1"), QStringLiteral("2")});
        QTest::newRow("45 bytes") << QVariant(recordBytes({}) + QByteArray(1, '\0'));
    }
    void wrongTypeFailsWithItsMessage()
    {
        QFETCH(QVariant, value);
        m_store->set(QStringLiteral("frmKojinWinPlace2"), value);
        Form f("TfrmKojin", "WinPlace2");
        const QRect designed = f.widget.geometry();
        try {
            f.place->RestorePlacement();
            QFAIL("no failure");
        } catch (const sp::EWinPlaceError& e) {
            // The message is held in code page 932 and has to be turned into UTF-8 before it can
            // be compared with the literal.
            QCOMPARE(QString::fromStdString(sp::cp932::toUtf8(e.message())),
                     QString::fromUtf8("'frmKojinWinPlace2' のﾃﾞｰﾀ型が不正です"));
        }
        QCOMPARE(f.widget.geometry(), designed);

        // Shut-down replaces the refused value by the designed placement: refused only once.
        f.place->SavePlacement();
        QCOMPARE(storedRecord(*m_store, QStringLiteral("frmKojinWinPlace2")).normal,
                 toRect(f.place->designedGeometry()));
        Form next("TfrmKojin", "WinPlace2");
        next.place->RestorePlacement();
        QCOMPARE(next.widget.geometry(), f.place->designedGeometry());
    }

    // These values are passed over without an error. The invalid QVariant stands for no stored
    // value at all, and the flat record has left and right both at 100, so its width is zero.
    void nothingUsableKeepsTheDesign_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("missing") << QVariant();
        QTest::newRow("43 bytes") << QVariant(recordBytes({}).left(43));
        QTest::newRow("empty") << QVariant(QByteArray());
        placement::Record flat;
        flat.normal = {100, 100, 100, 300};
        QTest::newRow("empty rectangle") << QVariant(recordBytes(flat));
    }
    void nothingUsableKeepsTheDesign()
    {
        QFETCH(QVariant, value);
        if (value.isValid())
            m_store->set(QStringLiteral("frmDantaiWinPlace3"), value);
        Form f("TfrmDantai", "WinPlace3");
        const QRect designed = f.widget.geometry();
        f.place->RestorePlacement();
        QCOMPARE(f.widget.geometry(), designed);
    }

    void placementOffEveryScreenComesOntoOne()
    {
        // The rectangle is 300 by 200 and lies far outside. Only its position may change, so the
        // size is checked apart from the position.
        placement::Record r;
        r.normal = {-9000, 7000, -8700, 7200}; // a monitor that is gone
        m_store->set(QStringLiteral("frmMainWinPlace1"), recordBytes(r));
        Form f("TfrmMain");
        f.place->RestorePlacement();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(screen.contains(f.widget.geometry()),
                 qPrintable(QStringLiteral("%1,%2").arg(f.widget.x()).arg(f.widget.y())));
        QCOMPARE(f.widget.size(), QSize(300, 200));
    }

    // Three forms are saved without being shown. The first gets its designed size centred on the
    // screen, the second 70 + 300 and 80 + 200. The third takes 200 by 150 from the stored record
    // and, moved to 30,40, ends at 230 and 190.
    void everyWindowStoresItsPlacementAlsoWhenNeverShown()
    {
        placement::Record r;
        r.normal = {10, 20, 210, 170};
        m_store->set(QStringLiteral("frmKojinWinPlace2"), recordBytes(r));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QRect centred(0, 0, 300, 200);
        centred.moveCenter(screen.center());
        {
            Form never("TfrmDantai", "WinPlace3"); // neither shown nor restored: its designed size, centred
            QCOMPARE(never.place->designedGeometry(), centred);
            never.place->SavePlacement();
            Form placed("TfrmMain"); // a form that gives its position keeps it
            placed.widget.move(70, 80);
            placed.place->SavePlacement();
            Form restored("TfrmKojin", "WinPlace2"); // restored, never shown: its place
            restored.place->RestorePlacement();
            restored.widget.move(30, 40);
            restored.place->SavePlacement();
        }
        const placement::Record dantai = storedRecord(*m_store, QStringLiteral("frmDantaiWinPlace3"));
        QCOMPARE(dantai.showCmd, placement::kShowNormal);
        QCOMPARE(dantai.normal, toRect(centred));
        QCOMPARE(storedRecord(*m_store, QStringLiteral("frmMainWinPlace1")).normal,
                 (placement::Rect{70, 80, 370, 280}));
        QCOMPARE(storedRecord(*m_store, QStringLiteral("frmKojinWinPlace2")).normal,
                 (placement::Rect{30, 40, 230, 190}));

        Form next("TfrmDantai", "WinPlace3");
        next.place->RestorePlacement();
        QCOMPARE(next.widget.geometry(), centred);
    }

    // With an empty key name both saving and restoring leave the store alone. The program's key is
    // set again before the check because the name outlives this form.
    void emptyKeyNameStoresNothing()
    {
        Form f("TfrmMain");
        f.place->setKeyName(QString());
        f.widget.show();
        f.place->SavePlacement();
        f.place->RestorePlacement();
        f.place->setKeyName(sp::store::kProgramKey);
        QVERIFY(m_store->settings()->allKeys().isEmpty());
    }

  private:
    std::unique_ptr<TempStore> m_store;
};

QTEST_MAIN(NewCtrlsTest)
#include "NewCtrlsTest.moc"

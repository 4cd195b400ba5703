/*
 * Drives the settings dialog through its own widgets and checks what reaches the shared options
 * and the store. A test presets the options in the sheet state and shows the dialog, because
 * showing it is what loads them into the controls. It then edits, clicks or presses keys and
 * compares state, store and the count kept by the hide-results callback. OK carries the controls
 * into the options and stores the check-box options as text, while leaving the dialog by another
 * way writes nothing. Every test function and data row starts from a new store, state and dialog.
 */
#include "TempStore.h"

#include "settings/Settei2.h"
#include "sheet/SheetState.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using sp::TfrmSettei2;

class Settei2Test : public QObject {
    Q_OBJECT

  private slots:
    void init()
    {
        // The store is in place before the dialog exists, so what the dialog reads or writes lands
        // there.
        m_store = std::make_unique<TempStore>();
        // A failure here makes Qt Test skip the test function, so no test runs on a store that
        // could not be created.
        QVERIFY(m_store->isValid());
        m_state = std::make_unique<sp::SheetState>();
        // The dialog works on this very state, not on a copy: tests change m_state afterwards and
        // expect the dialog to see it. The state must therefore outlive the dialog.
        m_dialog = std::make_unique<TfrmSettei2>(*m_state);
        // One test object serves all functions, so the count would otherwise carry over from the
        // test before.
        m_hidden = 0;
        m_dialog->setOnHideResults([this] { ++m_hidden; });
    }
    void cleanup()
    {
        // Torn down in reverse order of creation: the dialog goes while the state it refers to and
        // the store still exist.
        m_dialog.reset();
        m_state.reset();
        m_store.reset();
    }

    // The dialog is never shown here, so this covers what construction alone sets up.
    void controlsAndTabOrder()
    {
        TfrmSettei2& d = *m_dialog;
        QCOMPARE(d.objectName(), QStringLiteral("TfrmSettei2"));
        QCOMPARE(d.windowTitle(), QString::fromUtf8(" 設　定"));
        QCOMPARE(d.size(), QSize(333, 160));
        QVERIFY(!(d.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(d.windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(d.chkHandy->text(), QString::fromUtf8("ハンディの入力は、１ゲームあたりの得点で入力する。"));
        QCOMPARE(d.chkHDmushi->text(), QString::fromUtf8("成績処理をハンディなし（ハンディ無視）で行う。"));
        QCOMPARE(d.chkHG->text(), QString::fromUtf8("ハイゲーム、ハイシリーズの判定はハンディ込みで行う。"));
        QCOMPARE(d.Label1->text(), QString::fromUtf8("印刷におけるフォントの大きさを"));
        QCOMPARE(d.Label2->text(), QString::fromUtf8("ポイントとする。"));
        QCOMPARE(d.chkHandy->geometry(), QRect(16, 16, 305, 17));
        QCOMPARE(d.chkHDmushi->geometry(), QRect(16, 40, 305, 17));
        QCOMPARE(d.chkHG->geometry(), QRect(16, 64, 313, 17));
        QCOMPARE(d.edtPoint->geometry(), QRect(184, 88, 20, 20));
        QCOMPARE(d.btnOK->geometry(), QRect(72, 120, 89, 25));
        QCOMPARE(d.btnCancel->geometry(), QRect(176, 120, 89, 25));
        QVERIFY(d.btnOK->isDefault());
        // The checks above go through the member pointers and would pass with unnamed controls;
        // looking each one up by object name proves the names are set too.
        for (const char* name : {"chkHandy", "chkHDmushi", "chkHG", "edtPoint", "btnOK", "btnCancel"})
            QVERIFY2(d.findChild<QWidget*>(QString::fromLatin1(name)), name);

        const QList<QWidget*> order{d.chkHandy, d.chkHDmushi, d.chkHG, d.edtPoint, d.btnOK, d.btnCancel};
        // Compares neighbours, five pairs for six controls; the last one has no successor to
        // check.
        for (qsizetype i = 0; i + 1 < order.size(); ++i) {
            QWidget* next = order[i]->nextInFocusChain();
            // The focus chain is circular and also holds widgets where Tab does not stop, such as
            // labels. They are stepped over, so only the order a user meets is compared.
            while (!(next->focusPolicy() & Qt::TabFocus))
                next = next->nextInFocusChain();
            QCOMPARE(next, order[i + 1]);
        }
    }

    void openingShowsTheOptions_data()
    {
        QTest::addColumn<int>("handicap");
        QTest::addColumn<int>("hg");
        QTest::addColumn<int>("hdmushi");
        QTest::addColumn<bool>("handyChecked");
        QTest::addColumn<bool>("hgChecked");
        QTest::addColumn<bool>("hgEnabled");
        QTest::newRow("all off") << 0 << 0 << 0 << false << false << true;
        QTest::newRow("handicap, HG") << 1 << 1 << 0 << true << true << true;
        // HDmushi wins over a stored HG of 1: the HG box opens unchecked and disabled.
        QTest::newRow("HDmushi clears HG") << 0 << 1 << 1 << false << false << false;
        // The options are integers, not flags: 2 and -1 count as off, and an HDmushi of 2 leaves
        // the HG box enabled.
        QTest::newRow("only 1 checks") << 2 << -1 << 2 << false << false << true;
    }
    void openingShowsTheOptions()
    {
        QFETCH(int, handicap);
        QFETCH(int, hg);
        QFETCH(int, hdmushi);
        QFETCH(bool, handyChecked);
        QFETCH(bool, hgChecked);
        QFETCH(bool, hgEnabled);
        // Filled by position: handicap second, HG third, HDmushi fourth, print size last. All are
        // integers, so reordering the struct would still compile and put the values in the wrong
        // options.
        m_state->options = {0, handicap, hg, hdmushi, 13};
        m_dialog->show();
        QCOMPARE(m_dialog->chkHandy->isChecked(), handyChecked);
        QCOMPARE(m_dialog->chkHG->isChecked(), hgChecked);
        QCOMPARE(m_dialog->chkHG->isEnabled(), hgEnabled);
        QCOMPARE(m_dialog->chkHDmushi->isChecked(), hdmushi == 1);
        QCOMPARE(m_dialog->edtPoint->text(), QStringLiteral("13"));
    }

    void hdmushiClearsAndDisablesHG()
    {
        m_dialog->show();
        m_dialog->chkHG->setChecked(true);
        QTest::mouseClick(m_dialog->chkHDmushi, Qt::LeftButton);
        QVERIFY(m_dialog->chkHDmushi->isChecked());
        QVERIFY(!m_dialog->chkHG->isChecked());
        QVERIFY(!m_dialog->chkHG->isEnabled());
        QTest::mouseClick(m_dialog->chkHDmushi, Qt::LeftButton);
        // Switching HDmushi off again enables HG but does not bring its earlier check mark back.
        QVERIFY(m_dialog->chkHG->isEnabled());
        QVERIFY(!m_dialog->chkHG->isChecked());

        // Set behind the open dialog's back, so the 0 found after OK proves that OK wrote the
        // unchecked box and did not just leave the option alone.
        m_state->options.HGoption = 1;
        QTest::mouseClick(m_dialog->btnOK, Qt::LeftButton);
        QCOMPARE(m_state->options.HGoption, 0);
        QCOMPARE(m_store->get(QStringLiteral("HGoption")).toString(), QStringLiteral("0"));
        QCOMPARE(m_store->get(QStringLiteral("HDmushi_option")).toString(), QStringLiteral("0"));
    }

    void fontSize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("refused");
        // 7 and 72 are taken and 6 is refused. Refused rows expect 14, the size set before
        // opening, so a refusal keeps the old size.
        QTest::newRow("7") << "7" << 7 << false;
        QTest::newRow("72") << "72" << 72 << false;
        QTest::newRow("6") << "6" << 14 << true;
        QTest::newRow("0") << "0" << 14 << true;
        QTest::newRow("abc") << "abc" << 14 << true;
        QTest::newRow("empty") << "" << 14 << true;
        QTest::newRow("no code page form") << QString::fromUtf8("\xF0\x9F\x98\x80") << 14 << true;
    }
    void fontSize()
    {
        QFETCH(QString, text);
        QFETCH(int, size);
        QFETCH(bool, refused);
        m_state->options.PrintFontSize = 14;
        m_dialog->show();
        m_dialog->chkHandy->setChecked(true);
        m_dialog->edtPoint->setText(text);
        // The answer has to be queued before the click, since the message box opens while the
        // click is still being handled.
        sp::uitest::ModalAnswerer modals;
        if (refused)
            modals.answerNextModal(QStringLiteral("OK"));
        QTest::mouseClick(m_dialog->btnOK, Qt::LeftButton);
        // Fails if the expected message never came; the next check fails if another one did.
        QVERIFY(modals.allAnswered());
        QVERIFY(modals.unexpected().isEmpty());
        QCOMPARE(m_state->options.PrintFontSize, size);
        if (refused) {
            QCOMPARE(modals.texts(),
                     QStringList{QString::fromUtf8("フォントサイズは不適正のため無視されました。")});
            QCOMPARE(modals.seen()[0].title, QString::fromUtf8("ｴﾗｰ"));
        } else {
            QVERIFY(modals.seen().empty());
        }
        // The check-box options of the same OK are applied and stored all the same.
        QCOMPARE(m_state->options.handicap, 1);
        QCOMPARE(m_store->get(QStringLiteral("handicap")).toString(), QStringLiteral("1"));
        // A refused size does not keep the dialog open.
        QVERIFY(!m_dialog->isVisible());
        // Holds for accepted sizes too: 72 reaches the options but not the store.
        QVERIFY(!m_store->settings()->contains(QStringLiteral("PrintFontSize")));
    }

    void okHidesResultsAndKeepsModified_data()
    {
        QTest::addColumn<bool>("modified");
        QTest::addColumn<bool>("visitCancel");
        QTest::newRow("modified") << true << false;
        QTest::newRow("unmodified") << false << false;
        QTest::newRow("after focusing Cancel and going back") << false << true;
    }
    void okHidesResultsAndKeepsModified()
    {
        QFETCH(bool, modified);
        QFETCH(bool, visitCancel);
        // Tried with both values, because OK must neither set nor clear the flag.
        m_state->Modified = modified;
        m_dialog->show();
        if (visitCancel) {
            // The default button follows the keyboard focus, which a widget only gets in an active
            // window; hence the wait before focus is moved.
            QApplication::setActiveWindow(m_dialog.get());
            QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
            m_dialog->btnCancel->setFocus(Qt::TabFocusReason);
            QVERIFY(m_dialog->btnCancel->isDefault()); // Enter would cancel now
            m_dialog->edtPoint->setFocus(Qt::BacktabFocusReason);
            QVERIFY(m_dialog->btnOK->isDefault());
        }
        // The line edit lets Return through to the dialog, which presses its default button.
        QTest::keyClick(m_dialog->edtPoint, Qt::Key_Return); // Enter answers OK
        QCOMPARE(m_hidden, 1);
        QCOMPARE(m_state->Modified, modified);
        QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    }

    void cancelChangesNothing_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Cancel") << 0;
        QTest::newRow("Esc") << 1;
        QTest::newRow("close box") << 2;
        QTest::newRow("Enter on the focused Cancel") << 3;
    }
    void cancelChangesNothing()
    {
        QFETCH(int, how);
        // Each edit below differs from these values (handicap 1 to unchecked, HDmushi 0 to
        // checked, 11 to 20), so a change that leaked through would show.
        m_state->options = {0, 1, 0, 0, 11};
        m_dialog->show();
        m_dialog->chkHandy->setChecked(false);
        m_dialog->chkHDmushi->setChecked(true);
        m_dialog->edtPoint->setText(QStringLiteral("20"));
        if (how == 0)
            QTest::mouseClick(m_dialog->btnCancel, Qt::LeftButton);
        else if (how == 1)
            QTest::keyClick(m_dialog->chkHandy, Qt::Key_Escape);
        else if (how == 2)
            m_dialog->close();
        else {
            // With the focus on Cancel, Return presses Cancel instead of OK.
            m_dialog->btnCancel->setFocus();
            QTest::keyClick(m_dialog->btnCancel, Qt::Key_Return);
        }
        QVERIFY(!m_dialog->isVisible());
        QCOMPARE(m_state->options.handicap, 1);
        QCOMPARE(m_state->options.HDmushi_option, 0);
        QCOMPARE(m_state->options.PrintFontSize, 11);
        QCOMPARE(m_hidden, 0);
        // Not a single key, so opening the dialog writes nothing either.
        QVERIFY(m_store->settings()->allKeys().isEmpty());

        // The same dialog object is reused, so the discarded edits must be replaced, including the
        // HG box that the HDmushi edit had disabled.
        m_dialog->show(); // the next opening shows the options as they are
        QVERIFY(m_dialog->chkHandy->isChecked());
        QVERIFY(!m_dialog->chkHDmushi->isChecked());
        QVERIFY(m_dialog->chkHG->isEnabled());
        QCOMPARE(m_dialog->edtPoint->text(), QStringLiteral("11"));
    }

  private:
    // Declared in order of dependence: should cleanup() not run, members are destroyed from the
    // last up, dialog first and store last.
    std::unique_ptr<TempStore> m_store;
    std::unique_ptr<sp::SheetState> m_state;
    std::unique_ptr<TfrmSettei2> m_dialog;
    int m_hidden = 0;
};

QTEST_MAIN(Settei2Test)
#include "Settei2Test.moc"

/*
 * Runs the option reader and writers against a temporary settings store and checks both the values
 * and the stored bytes. A fresh store is made before each test function or data row and dropped
 * after it, so no test sees another's keys. The tests fill the store by key or write its file
 * directly, call the code, then compare the options and any modal boxes that opened. Options
 * passed to the reader mostly start with values that differ from the expected ones, so a field
 * left untouched shows up as a failure.
 */
#include "TempStore.h"

#include "settings/OptionStore.h"
#include "settings/Options.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRect>
#include <QTest>

class OptionStoreTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test calls this before each test function and again before each data row. The store must
    // exist before any option is read or written, as the tests reach the settings through it.
    void init()
    {
        m_store = std::make_unique<TempStore>();
        QVERIFY(m_store->isValid());
    }
    // Also runs after a failed test, so the store does not outlive it.
    void cleanup() { m_store.reset(); }

    // A missing key sets its option to 0 instead of leaving the old value: the four fives become
    // zeros, while the font size stays 30. Missing keys open no box either.
    void emptyStoreGivesZeros()
    {
        sp::Options o{5, 5, 5, 5, 30};
        sp::uitest::ModalAnswerer modals;
        sp::settings::readStoredOptions(o, nullptr);
        QCOMPARE(o.Houkou, 0);
        QCOMPARE(o.handicap, 0);
        QCOMPARE(o.HGoption, 0);
        QCOMPARE(o.HDmushi_option, 0);
        QCOMPARE(o.PrintFontSize, 30); // not the reader's business
        QVERIFY(modals.seen().empty());
    }

    // The same text goes under all four keys, so each row checks every option. Values are not
    // limited to 0 and 1: "2" and "-3" come back as they are, and "$b" is hexadecimal, 11.
    void readsStoredTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("one") << "1" << 1;
        QTest::newRow("outside value") << "2" << 2;
        QTest::newRow("negative") << "-3" << -3;
        QTest::newRow("hex 0x") << "0x1A" << 26;
        QTest::newRow("hex $") << "$b" << 11;
        QTest::newRow("blanks") << "  1" << 1;
        QTest::newRow("not a number") << "abc" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void readsStoredTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        for (const char* name : {"Houkou", "handicap", "HGoption", "HDmushi_option"})
            m_store->set(QString::fromLatin1(name), text);
        sp::Options o;
        sp::settings::readStoredOptions(o, nullptr);
        QCOMPARE(o.Houkou, value);
        QCOMPARE(o.handicap, value);
        QCOMPARE(o.HGoption, value);
        QCOMPARE(o.HDmushi_option, value);
    }

    // A value of the wrong type gives one error box and a 0, and reading goes on: HDmushi_option
    // after the two bad keys still becomes 1.
    void wrongTypeIsReportedAndTheRestRead()
    {
        m_store->set(QStringLiteral("Houkou"), QStringLiteral("1"));
        // The explicit length keeps the zero byte, which would otherwise end the array after one
        // byte.
        m_store->set(QStringLiteral("handicap"), QByteArray("\x01\x00", 2));
        m_store->set(QStringLiteral("HGoption"), QRect(1, 2, 3, 4));
        m_store->set(QStringLiteral("HDmushi_option"), QStringLiteral("1"));
        sp::Options o{0, 9, 9, 0, 11};
        sp::uitest::ModalAnswerer modals;
        // One answer for each bad value, queued before the read because the boxes open during it.
        modals.answerNextModal(QStringLiteral("OK"));
        modals.answerNextModal(QStringLiteral("OK"));
        sp::settings::readStoredOptions(o, nullptr);
        QVERIFY(modals.allAnswered());
        const QStringList texts = modals.texts();
        QCOMPARE(texts.size(), 2);
        QVERIFY2(texts[0].startsWith(QString::fromUtf8("'handicap' のﾃﾞｰﾀ型が不正です")),
                 qPrintable(texts[0]));
        QVERIFY2(texts[1].startsWith(QString::fromUtf8("'HGoption' のﾃﾞｰﾀ型が不正です")),
                 qPrintable(texts[1]));
        QCOMPARE(modals.seen()[0].objectName, QStringLiteral("ErrorBox"));
        QVERIFY(modals.unexpected().isEmpty());
        QCOMPARE(o.Houkou, 1);
        QCOMPARE(o.handicap, 0);
        QCOMPARE(o.HGoption, 0);
        QCOMPARE(o.HDmushi_option, 1);
    }

    void textsWithCommasReadAsZeroWithoutAMessage_data()
    {
        // The store file's reader gives these back as lists; they are texts, and no numbers.
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("1,0") << QByteArray("1,0");
        QTest::newRow("1, 0") << QByteArray("1, 0");
        QTest::newRow("trailing comma") << QByteArray("1,");
        QTest::newRow("comma alone") << QByteArray(",");
        QTest::newRow("quoted") << QByteArray("\"1,0\"");
        QTest::newRow("three parts") << QByteArray("0x1,2,3");
    }
    void textsWithCommasReadAsZeroWithoutAMessage()
    {
        QFETCH(QByteArray, text);
        // Written as raw bytes so that the commas and quotes reach the store's reader exactly as
        // the row gives them. The good values before and after show that the neighbouring keys are
        // unaffected.
        QVERIFY(writeStoreFile("[General]\nHoukou=1\nhandicap=" + text + "\nHGoption=" + text +
                               "\nHDmushi_option=1\n"));
        sp::Options o{0, 9, 9, 0, 11};
        sp::uitest::ModalAnswerer modals;
        sp::settings::readStoredOptions(o, nullptr);
        QCOMPARE(o.Houkou, 1);
        QCOMPARE(o.handicap, 0);
        QCOMPARE(o.HGoption, 0);
        QCOMPARE(o.HDmushi_option, 1);
        QVERIFY2(modals.seen().empty(), qPrintable(modals.texts().join(QLatin1Char('\n'))));
    }

    void damagedStoreGivesDefaults()
    {
        // The length is given because the data holds zero bytes; without it the array would stop
        // after the first line, at 11 bytes. Houkou stands here without an equals sign and still
        // reads as 0.
        QVERIFY(writeStoreFile(QByteArray("\xff\xfe[General\n\0\0=\x01\nHoukou\n[[[=1\n", 28)));
        sp::Options o{3, 3, 3, 3, 11};
        sp::uitest::ModalAnswerer modals;
        sp::settings::readStoredOptions(o, nullptr);
        QCOMPARE(o.Houkou, 0);
        QCOMPARE(o.handicap, 0);
        QVERIFY(modals.seen().empty());
    }

    void writesDecimalTexts()
    {
        sp::Options o{1, 1, 0, 1, 14};
        sp::settings::writeCheckBoxOptions(o);
        const auto s = m_store->settings();
        // Capitals sort before small letters, hence handicap last. The exact list also shows that
        // this writer leaves out Houkou, although it is 1 in the options.
        QCOMPARE(s->childKeys(), (QStringList{QStringLiteral("HDmushi_option"), QStringLiteral("HGoption"),
                                              QStringLiteral("handicap")}));
        // The type is checked as well, since toString would turn a stored number into the same
        // "1".
        QCOMPARE(s->value(QStringLiteral("handicap")).metaType().id(), QMetaType::QString);
        QCOMPARE(s->value(QStringLiteral("handicap")).toString(), QStringLiteral("1"));
        QCOMPARE(s->value(QStringLiteral("HGoption")).toString(), QStringLiteral("0"));
        QCOMPARE(s->value(QStringLiteral("HDmushi_option")).toString(), QStringLiteral("1"));

        o.Houkou = -1;
        sp::settings::writeHoukou(o);
        QCOMPARE(m_store->get(QStringLiteral("Houkou")).toString(), QStringLiteral("-1"));
        // Neither writer stores the font size, although the options hold 14.
        QVERIFY(!m_store->settings()->contains(QStringLiteral("PrintFontSize")));

        // The store is the user's Kelvora/Bowling.conf, here inside the temporary folder.
        QFile file(m_store->fileName());
        // Reading the file itself shows that the values have reached the disk, not just the
        // settings object.
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        QVERIFY2(content.contains("handicap=1"), content.constData());
        QVERIFY2(content.contains("Houkou=-1"), content.constData());
    }

    void writtenOptionsReadBack()
    {
        sp::Options written{1, 0, 1, 0, 11};
        sp::settings::writeCheckBoxOptions(written);
        sp::settings::writeHoukou(written);
        // Each of the four options starts with a value other than the one written, so a match can
        // only come from the store.
        sp::Options read{0, 7, 7, 7, 11};
        sp::settings::readStoredOptions(read, nullptr);
        QCOMPARE(read.Houkou, 1);
        QCOMPARE(read.handicap, 0);
        QCOMPARE(read.HGoption, 1);
        QCOMPARE(read.HDmushi_option, 0);
    }

  private:
    // The store's file as another program or an editor left it.
    bool writeStoreFile(const QByteArray& bytes) const
    {
        // The folder is created first, as opening a file for writing does not create it. Any
        // earlier content is replaced, and a failed step or a short write returns false.
        QFile file(m_store->fileName());
        return QDir().mkpath(QFileInfo(file).path()) && file.open(QIODevice::WriteOnly) &&
               file.write(bytes) == bytes.size();
    }

    std::unique_ptr<TempStore> m_store;
};

QTEST_MAIN(OptionStoreTest)
#include "OptionStoreTest.moc"

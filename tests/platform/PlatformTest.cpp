// The platform layer: font substitution, Qt's Japanese, the message boxes with their keys,
// the input box, code page conversion at the edges, the help file and the program's printer.

#include "UiFixture.h"
#include "app/Startup.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/Help.h"
#include "platform/Printer.h"
#include "platform/Text.h"
#include "sheet/Cp932.h"

#include <QApplication>
#include <QBackingStore>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace sp;
using sp::uitest::ModalAnswerer;

// Each slot with a _data partner runs once for every row of that partner, which fills the columns
// that QFETCH reads by name. The slots share the application set up at the start but no other
// state.
class PlatformTest : public QObject {
    Q_OBJECT
  private slots:
    // Runs once before the first test. The font substitutions and Qt's Japanese texts have to be
    // in place before a test makes a font or a button.
    void initTestCase() { setUpApplication(*qApp); }

    void faceNamesFindJapaneseFonts_data();
    void faceNamesFindJapaneseFonts();
    void fixedPitchUnitIsTheWidthOfA();
    void fontsAreTheFacesAsQtFindsThem_data();
    void fontsAreTheFacesAsQtFindsThem();
    void qtSpeaksJapanese();
    void messageBoxKindsAndKeys_data();
    void messageBoxKindsAndKeys();
    void errorBox();
    void inputBox();
    void codePageAtTheEdges();
    void helpFileBesideTheProgram();
    void oneProgramPrinter();
    void closedWindowGivesBackItsPixels();
};

void PlatformTest::faceNamesFindJapaneseFonts_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("preferred");
    QTest::newRow("gothic") << fonts::gothic() << QStringLiteral("IPAGothic");
    QTest::newRow("mincho") << fonts::mincho() << QStringLiteral("IPAMincho");
    QTest::newRow("p-gothic") << fonts::pGothic() << QStringLiteral("IPAPGothic");
}

// Checks a face name in two steps: which substitutes are registered for it, and which family is
// really used once a font is made.
void PlatformTest::faceNamesFindJapaneseFonts()
{
    QFETCH(QString, face);
    QFETCH(QString, preferred);
    const QStringList substitutes = QFont::substitutes(face);
    // Stops the test before front() is called on an empty list.
    QVERIFY(!substitutes.isEmpty());
    QCOMPARE(substitutes.front(), preferred.toLower()); // Qt keeps substitutes in lower case
    // QFontInfo tells which font was found, whereas QFont would only repeat the name asked for.
    const QString family = QFontInfo(fonts::font(face, 15)).family();
    QVERIFY2(QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese), qPrintable(family));
    // The preferred family is demanded only where it is installed. Elsewhere another family will
    // do, provided it can write Japanese.
    if (QFontDatabase::families().contains(preferred))
        QCOMPARE(family, preferred);
    // Every installed Japanese family follows as a fallback.
    for (const QString& japanese : QFontDatabase::families(QFontDatabase::Japanese))
        QVERIFY2(substitutes.contains(japanese, Qt::CaseInsensitive), qPrintable(japanese));
}

void PlatformTest::fixedPitchUnitIsTheWidthOfA()
{
    const QFont f = fonts::font(fonts::gothic(), 15);
    const int a = fonts::charWidth(f);
    QVERIFY(a >= 1);
    // Compared with the measured advance of 'A', so the unit follows whichever font the system
    // supplies and no pixel count is fixed here.
    QCOMPARE(a, QFontMetrics(f).horizontalAdvance(QLatin1Char('A')));
}

void PlatformTest::fontsAreTheFacesAsQtFindsThem_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    QTest::newRow("gothic 15") << fonts::gothic() << 15 << false;
    QTest::newRow("gothic 15 bold") << fonts::gothic() << 15 << true;
    QTest::newRow("gothic 9") << fonts::gothic() << 9 << false;
    QTest::newRow("p-gothic 12") << fonts::pGothic() << 12 << false;
    QTest::newRow("p-gothic 16 bold") << fonts::pGothic() << 16 << true;
    QTest::newRow("mincho 12") << fonts::mincho() << 12 << false;
}

// A font of a face is the font Qt finds for the face name itself through the substitutions:
// the same family, style and measures.
void PlatformTest::fontsAreTheFacesAsQtFindsThem()
{
    QFETCH(QString, face);
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    // Made from the face name directly, past the fonts functions, so that Qt's own substitution
    // gives the values to compare with.
    QFont named(face);
    named.setPixelSize(pixels);
    named.setBold(bold);
    const QFont f = fonts::font(face, pixels, bold);
    QCOMPARE(QFontInfo(f).family(), QFontInfo(named).family());
    QCOMPARE(QFontInfo(QFont(fonts::family(face))).family(), QFontInfo(named).family());
    QCOMPARE(QFontInfo(f).bold(), QFontInfo(named).bold());
    // Against the number asked for and not against named: both fonts could otherwise agree on the
    // same wrong size.
    QCOMPARE(QFontInfo(f).pixelSize(), pixels);
    const QFontMetrics m(f);
    const QFontMetrics n(named);
    QCOMPARE(fonts::charWidth(f), fonts::charWidth(named));
    QCOMPARE(m.height(), n.height());
    QCOMPARE(m.ascent(), n.ascent());
    // Mixes full-width, half-width and ASCII text with ①, ㈱ and 髙. A glyph taken from another
    // fallback font could change the total width.
    const QString text = u8q("競技者数： 123人 ﾎﾞｳﾘﾝｸﾞ ①㈱髙");
    QCOMPARE(m.horizontalAdvance(text), n.horizontalAdvance(text));
}

void PlatformTest::qtSpeaksJapanese()
{
    QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Open);
    // The '&' of the keyboard shortcut is removed and only five characters are compared, the
    // length of キャンセル, so a shortcut letter added at the end does not matter.
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')).left(5),
             u8q("キャンセル"));
}

void PlatformTest::messageBoxKindsAndKeys_data()
{
    using dialogs::Answer;
    using dialogs::Buttons;
    using dialogs::Kind;
    // The enums travel as int, which QTest can store and print without registering them; the test
    // casts them back.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<int>("answer");
    const QStringList okCancel{QStringLiteral("OK"), u8q("ｷｬﾝｾﾙ")};
    const QStringList yesNo{u8q("はい(&Y)"), u8q("いいえ(&N)")};
    const QStringList ok{QStringLiteral("OK")};
    // The rows fix what each key means for each set of buttons. Enter gives Ok or Yes. Esc gives
    // Cancel or No where there is such a button, and Ok on a box with OK alone. The question rows
    // are Kind::Warning too, so their title is 警告; only the buttons differ.
    QTest::newRow("warning, Enter") << int(Kind::Warning) << int(Buttons::OkCancel) << int(Qt::Key_Return)
                                    << u8q("警告") << okCancel << int(Answer::Ok);
    QTest::newRow("warning, Esc") << int(Kind::Warning) << int(Buttons::OkCancel) << int(Qt::Key_Escape)
                                  << u8q("警告") << okCancel << int(Answer::Cancel);
    QTest::newRow("question, Enter") << int(Kind::Warning) << int(Buttons::YesNo) << int(Qt::Key_Return)
                                     << u8q("警告") << yesNo << int(Answer::Yes);
    QTest::newRow("question, Esc") << int(Kind::Warning) << int(Buttons::YesNo) << int(Qt::Key_Escape)
                                   << u8q("警告") << yesNo << int(Answer::No);
    QTest::newRow("information, Esc") << int(Kind::Information) << int(Buttons::Ok) << int(Qt::Key_Escape)
                                      << u8q("情報") << ok << int(Answer::Ok);
    QTest::newRow("error, Enter") << int(Kind::Error) << int(Buttons::Ok) << int(Qt::Key_Return) << u8q("ｴﾗｰ")
                                  << ok << int(Answer::Ok);
    QTest::newRow("confirmation") << int(Kind::Confirmation) << int(Buttons::YesNo) << int(Qt::Key_Return)
                                  << u8q("確認") << yesNo << int(Answer::Yes);
}

void PlatformTest::messageBoxKindsAndKeys()
{
    QFETCH(int, kind);
    QFETCH(int, buttons);
    QFETCH(int, key);
    QFETCH(QString, title);
    QFETCH(QStringList, captions);
    QFETCH(int, answer);
    ModalAnswerer modals;
    QStringList seenCaptions;
    // Has to be arranged before the box is opened, because dialogs::message() does not return
    // until the box is closed. The function runs while the box is up and reads the captions then,
    // as they are out of reach afterwards.
    modals.answerNextModalWith([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        for (QAbstractButton* b : box->buttons())
            seenCaptions << b->text();
        // The key must close the box, or the call below would go on waiting.
        QTest::keyClick(box, Qt::Key(key));
    });
    const auto result =
        dialogs::message(nullptr, dialogs::Kind(kind), u8q("本文"), dialogs::Buttons(buttons));
    QVERIFY(modals.allAnswered());
    QCOMPARE(modals.seen().front().title, title);
    QCOMPARE(modals.seen().front().text, u8q("本文"));
    // The order of the buttons counts as well as their texts.
    QCOMPARE(seenCaptions, captions);
    QCOMPARE(int(result), answer);
}

void PlatformTest::errorBox()
{
    ModalAnswerer modals;
    // Starts with a value the box must not have, so the last check fails if the function never
    // ran.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    modals.answerNextModalWith([&](QWidget* w) {
        icon = qobject_cast<QMessageBox*>(w)->icon();
        // QVERIFY returns only from this function when it fails; the test goes on, with the
        // failure recorded.
        QVERIFY(uitest::clickButton(w, QStringLiteral("OK")));
    });
    // The message is passed in code page 932 and shown as Unicode. The box adds a full stop of its
    // own, which is why the expected text below is one character longer than the one given.
    dialogs::errorBox(nullptr, sjis("ファイルに書き込めません"));
    QVERIFY(modals.allAnswered());
    QCOMPARE(modals.seen().front().title, u8q("ストライクパッド"));
    QCOMPARE(modals.seen().front().text, u8q("ファイルに書き込めません."));
    QCOMPARE(icon, QMessageBox::Critical);
}

// Goes through both ways out: OK returns what was typed, Cancel returns the default that was
// passed in.
void PlatformTest::inputBox()
{
    ModalAnswerer modals;
    int maxLength = 0;
    bool selected = false;
    modals.answerNextModalWith([&](QWidget* w) {
        auto* edit = w->findChild<QLineEdit*>();
        maxLength = edit->maxLength();
        // The default has to be selected when the box opens, so that the first key typed replaces
        // it.
        selected = edit->selectedText() == QStringLiteral("1");
        edit->setText(QStringLiteral("12"));
        QVERIFY(uitest::clickButton(w, QStringLiteral("OK")));
    });
    QCOMPARE(dialogs::inputBox(nullptr, u8q(" 入 力"), u8q("件数"), QStringLiteral("1")),
             QStringLiteral("12"));
    QCOMPARE(maxLength, 255);
    QVERIFY(selected);
    // Types 7 and then cancels. The answer must be the default 1, neither the 7 nor an empty
    // string.
    modals.answerNextInput(QStringLiteral("7"), u8q("ｷｬﾝｾﾙ"));
    QCOMPARE(dialogs::inputBox(nullptr, u8q(" 入 力"), u8q("件数"), QStringLiteral("1")),
             QStringLiteral("1"));
    QVERIFY(modals.allAnswered());
    QCOMPARE(modals.seen().back().title, u8q(" 入 力"));
}

void PlatformTest::codePageAtTheEdges()
{
    // Vendor characters are held: 髙 becomes FB FC and ① becomes 87 40. Hangul is not, so the next
    // conversion gives no value at all instead of a replacement character.
    QCOMPARE(toCp932(u8q("髙橋①～")), std::optional<std::string>("\xFB\xFC\x8B\xB4\x87\x40\x81\x60"));
    QCOMPARE(toCp932(u8q("한")), std::nullopt);
    // 한 and ß both have no form in the code page; the one that comes first in the text is
    // returned.
    QCOMPARE(firstUnmappable(u8q("山田한ß")), u8q("한"));
    // A lead byte with nothing after it decodes to a single U+FFFD, and the text before it is
    // kept.
    QCOMPARE(toQString(std::string("A\x82")), u8q("A\uFFFD"));
    QVERIFY(unmappableMessage(u8q("ß")).startsWith(u8q("'ß' ")));
    // Typed text folds the input methods' look-alikes; other conversions do not.
    QCOMPARE(toCp932Input(u8q("\u301C\u2212\u00AC")), std::optional<std::string>("\x81\x60\x81\x7C\x81\xCA"));
    // The same U+301C that toCp932Input() turned into 81 60 just above is refused here. A caller
    // has to choose the function that suits where its text comes from.
    QCOMPARE(toCp932(u8q("\u301C")), std::nullopt);
    // ¢ is folded to its full-width form and passes, so the first character reported is ß.
    QCOMPARE(firstUnmappableInput(u8q("\u00A2ß")), u8q("ß"));
    // An edit keeps the bytes of what it left, undecodable ones included.
    QCOMPARE(toCp932Edit("\xFA\x58\x81", u8q("㈱\uFFFD")), std::optional<std::string>("\xFA\x58\x81"));
    // ㈱ has a second code, 87 8A, so converting the whole text anew could change bytes nobody
    // touched. The edit keeps FA 58 and converts only the added character, folding U+2016 to 81 61
    // as typed text is.
    QCOMPARE(toCp932Edit("\xFA\x58", u8q("㈱\u2016")), std::optional<std::string>("\xFA\x58\x81\x61"));
    // The U+FFFD stands for the 0x81 already there, so it is not reported as a character that
    // cannot be stored.
    QCOMPARE(firstUnmappableEdit("\xFA\x58\x81", u8q("㈱\uFFFD")), QString());
    QCOMPARE(firstUnmappableEdit("\xFA\x58", u8q("㈱한")), u8q("한"));
    // One new character without a form refuses the whole edit, even though the rest could be kept.
    QCOMPARE(toCp932Edit("\xFA\x58", u8q("㈱한")), std::nullopt);
}

void PlatformTest::helpFileBesideTheProgram()
{
    // Only the name and the place are checked, so the test does not need the file to exist.
    QCOMPARE(help::helpFile(), QStringLiteral("Strikepad.hlp"));
    QCOMPARE(help::helpFileUrl().toLocalFile(),
             QCoreApplication::applicationDirPath() + u8q("/Strikepad.hlp"));
}

void PlatformTest::oneProgramPrinter()
{
    // Equal addresses show that both calls hand out the same object, so settings made through one
    // call are seen through the next.
    QCOMPARE(&programPrinter(), &programPrinter());
}

// A closed window's backing store shrinks to a pixel, one that is shown keeps its own; shown
// again the window is drawn anew at its size.
void PlatformTest::closedWindowGivesBackItsPixels()
{
    QDialog dialog;
    dialog.resize(400, 300);
    // Waits up to five seconds for the store to match the dialog, because drawing comes some time
    // after show(). The store is tested for null first, as a window that was never shown may have
    // none.
    const auto drawnAtItsSize = [&dialog] {
        return QTest::qWaitFor(
            [&dialog] { return dialog.backingStore() && dialog.backingStore()->size() == dialog.size(); },
            5000);
    };
    dialog.show();
    QVERIFY(drawnAtItsSize());
    // Called on a visible window, it must leave the pixels alone.
    dialogs::releasePixels(dialog);
    QCOMPARE(dialog.backingStore()->size(), dialog.size());
    dialog.hide();
    QCOMPARE(dialog.backingStore()->size(), dialog.size()); // what a hidden window keeps
    // The same call now takes effect, because the dialog is hidden.
    dialogs::releasePixels(dialog);
    QCOMPARE(dialog.backingStore()->size(), QSize(1, 1));
    // Only the store is reduced. The dialog keeps its own size, so the next show() brings it back
    // at 400 by 300.
    QCOMPARE(dialog.size(), QSize(400, 300));
    dialog.show();
    // The store has to grow from one pixel to full size again; a dialog shown with the small one
    // would not be drawn properly.
    QVERIFY(drawnAtItsSize());
    dialog.hide();
}

QTEST_MAIN(PlatformTest)
#include "PlatformTest.moc"

// "操作説明": the manual in the program's help window, on the real windows and a temporary store.

#include "help/HelpWindow.h"
#include "UiFixture.h"
#include "app/Main.h"
#include "help/Manual.h"
#include "platform/Text.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QToolBar>

using sp::u8q;
using sp::uitest::MainWindowFixture;

namespace {

// Only the file's name: the folder and the #fragment are left out, so a link to a section needs
// source().fragment() checked as well.
QString pageName(const QTextBrowser* b)
{
    return QFileInfo(b->source().toLocalFile()).fileName();
}

// The first fragment whose character format satisfies pick, or an invalid one.
template <class Pick> QTextFragment findFragment(const QTextDocument* doc, Pick pick)
{
    // Goes through the blocks in document order and stops at the first match. Callers must test
    // isValid() before they use the result.
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().isValid() && pick(it.fragment().charFormat()))
                return it.fragment();
    return {};
}

// Clicks the link to href on the page shown, as the operator would.
bool clickLink(QTextBrowser* b, const QString& href)
{
    // The href must equal the one written in the page, fragment included: "entry.html" does not
    // find a link to "entry.html#undo".
    const QTextFragment link = findFragment(
        b->document(), [&](const QTextCharFormat& f) { return f.isAnchor() && f.anchorHref() == href; });
    if (!link.isValid())
        return false;
    QTextCursor cursor(b->document());
    // The middle of the link's text, so that the click does not land on its edge: a link of 6
    // characters at position 40 is clicked at 43.
    cursor.setPosition(link.position() + link.length() / 2);
    b->ensureCursorVisible();
    b->setTextCursor(cursor);
    // Scrolls the link into view. This has to come before cursorRect(), whose result is in
    // viewport coordinates and would otherwise lie outside the visible part for a link far down
    // the page.
    b->ensureCursorVisible();
    const QPoint at = b->cursorRect(cursor).center();
    // The viewport gets the click, because it is the widget that cursorRect() measures in and that
    // receives the mouse events of a scroll area.
    QTest::mouseClick(b->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    // Says only that the click was sent. Callers wait for the new page with QTRY_COMPARE.
    return true;
}

} // namespace

// Qt Test runs init() and cleanup() around each test slot, so every test starts with a new main
// window, no help window yet and an empty page history.
class HelpWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void init() { fx = std::make_unique<MainWindowFixture>(); }
    void cleanup()
    {
        // The windows go first, then the search folders. The empty list brings back the usual
        // folders, which looksBesideTheProgramFirst() relies on after the test that sets its own.
        fx.reset();
        sp::manual::setSearchFolders({});
    }

    void opensOnTheContentsPage();
    void followsLinksBackForwardAndContents();
    void showsThePictures();
    void escClosesItAndTheMenuBringsItBack();
    void saysWhereItLookedWhenNoManualIsFound();
    void looksBesideTheProgramFirst();

  private:
    // Opens help the way the menu does. The window is asked for after the action, since the action
    // is what makes it the first time. Null means the action could not be triggered or no window
    // came of it, so callers check the result before using it.
    sp::TfrmHelp* openHelp()
    {
        if (!fx->triggerAction(QStringLiteral("mnuHelp")))
            return nullptr;
        sp::TfrmHelp* help = fx->main().frmHelp();
        // Only gives the window time to appear. The result is dropped because the tests that care
        // check isVisible() themselves.
        if (help)
            (void)QTest::qWaitForWindowExposed(help);
        return help;
    }

    std::unique_ptr<MainWindowFixture> fx;
};

void HelpWindowTest::opensOnTheContentsPage()
{
    QVERIFY(!fx->main().frmHelp()); // nothing is made before it is wanted
    sp::TfrmHelp* help = openHelp();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->windowTitle(), u8q(" 操作説明"));
    QCOMPARE(pageName(help->Browser), QStringLiteral("index.html"));
    QVERIFY(help->Browser->toPlainText().contains(u8q("目次")));
    // Loading the first page must not count as a step, so neither direction has anywhere to go.
    QVERIFY(!help->actBack->isEnabled());
    QVERIFY(!help->actForward->isEnabled());
    QCOMPARE(help->actBack->text(), u8q("戻る"));
    QCOMPARE(help->actForward->text(), u8q("進む"));
    QCOMPARE(help->actContents->text(), u8q("目次"));
    // Opening help must not raise a message box on the way.
    QVERIFY(fx->modals().seen().empty());
    QVERIFY(fx->main().isVisible()); // the main window stays as it was
}

void HelpWindowTest::followsLinksBackForwardAndContents()
{
    sp::TfrmHelp* help = openHelp();
    QVERIFY(help);
    QTextBrowser* b = help->Browser;

    QVERIFY(clickLink(b, QStringLiteral("results.html")));
    // A click may take a moment to load its page, hence the waiting form of the comparison. Back,
    // Forward and Contents are compared at once further down, so they have to change the page
    // before trigger() returns.
    QTRY_COMPARE(pageName(b), QStringLiteral("results.html"));
    QVERIFY(b->toPlainText().contains(u8q("順位の決め方")));
    QVERIFY(help->actBack->isEnabled());
    QVERIFY(!help->actForward->isEnabled());

    // The section on undo and redo, from the contents page.
    help->actContents->trigger();
    QVERIFY(clickLink(b, QStringLiteral("entry.html#undo")));
    QTRY_COMPARE(pageName(b), QStringLiteral("entry.html"));
    QCOMPARE(b->source().fragment(), QStringLiteral("undo"));
    QVERIFY(b->toPlainText().contains(u8q("元に戻す・やり直し")));
    QVERIFY(b->toPlainText().contains(u8q("Ctrl＋Y または Ctrl＋Shift＋Z")));
    // The history is now index, results, index, entry#undo. The first step back leads to the
    // second index, the next one to results.
    help->actBack->trigger();
    help->actBack->trigger();
    QCOMPARE(pageName(b), QStringLiteral("results.html"));

    // A link to a place on another page.
    QVERIFY(clickLink(b, QStringLiteral("start.html#sample")));
    QTRY_COMPARE(pageName(b), QStringLiteral("start.html"));
    QCOMPARE(b->source().fragment(), QStringLiteral("sample"));

    // The new link was followed from results, so one step back leads there, and a second to the
    // index that opened the window. The buttons must agree with both ends of this path.
    help->actBack->trigger();
    QCOMPARE(pageName(b), QStringLiteral("results.html"));
    QVERIFY(help->actForward->isEnabled());
    help->actBack->trigger();
    QCOMPARE(pageName(b), QStringLiteral("index.html"));
    QVERIFY(!help->actBack->isEnabled());
    help->actForward->trigger();
    QCOMPARE(pageName(b), QStringLiteral("results.html"));

    help->actContents->trigger();
    QCOMPARE(pageName(b), QStringLiteral("index.html"));
    QVERIFY(help->actBack->isEnabled()); // the contents page is one more step, so Back returns

    // "操作説明" again brings the window up on the contents page.
    QVERIFY(clickLink(b, QStringLiteral("trouble.html")));
    QTRY_COMPARE(pageName(b), QStringLiteral("trouble.html"));
    // The same pointer shows that the window is used again and not made a second time, even while
    // it is open on another page.
    QCOMPARE(openHelp(), help);
    QCOMPARE(pageName(b), QStringLiteral("index.html"));
}

void HelpWindowTest::showsThePictures()
{
    sp::TfrmHelp* help = openHelp();
    QVERIFY(help);
    // The order matters: the window opens on index.html, and results.html is then reached through
    // a link on it.
    for (const QString& page : {QStringLiteral("index.html"), QStringLiteral("results.html")}) {
        if (pageName(help->Browser) != page)
            QVERIFY(clickLink(help->Browser, page));
        QTRY_COMPARE(pageName(help->Browser), page);
        // Looks at the first picture of the page only; the files of the others are checked in
        // ManualTest.cpp.
        const QTextFragment image = findFragment(help->Browser->document(),
                                                 [](const QTextCharFormat& f) { return f.isImageFormat(); });
        QVERIFY2(image.isValid(), qPrintable(page));
        const QString name = image.charFormat().toImageFormat().name();
        // Asked for by the name the page uses, so this also shows that the browser finds a
        // relative path from the page's own place.
        const QVariant loaded = help->Browser->document()->resource(QTextDocument::ImageResource, QUrl(name));
        // The resource may be held as a QImage or as a QPixmap. The image is tried first; if
        // neither is there, picture stays null and the next check names the file.
        const QImage picture =
            loaded.value<QImage>().isNull() ? loaded.value<QPixmap>().toImage() : loaded.value<QImage>();
        QVERIFY2(!picture.isNull(), qPrintable(name));
        QVERIFY(picture.width() >= 100);
        // The page is laid out around the picture: taller than the picture itself.
        QVERIFY(help->Browser->document()->size().height() > picture.height());
    }
}

void HelpWindowTest::escClosesItAndTheMenuBringsItBack()
{
    sp::TfrmHelp* help = openHelp();
    QVERIFY(help);
    help->activateWindow();
    // The window has to be active before the key is sent, otherwise the key might not be handled
    // as it is for the operator.
    QVERIFY(QTest::qWaitForWindowActive(help));
    // Sent to the text and not to the window, since Esc must work while the reader is in the page.
    QTest::keyClick(help->Browser, Qt::Key_Escape);
    QTRY_VERIFY(!help->isVisible());
    QVERIFY(fx->main().isVisible()); // the program goes on
    // Esc hides the window without destroying it: the menu brings back the same object.
    QCOMPARE(openHelp(), help);
    QVERIFY(help->isVisible());
}

void HelpWindowTest::saysWhereItLookedWhenNoManualIsFound()
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("one"));
    const QString second = dir.filePath(QStringLiteral("two"));
    QDir().mkpath(second); // a folder without the contents page counts as missing
    // Set before the window is opened. The first folder does not exist at all and the second is
    // empty, so both ways of missing the manual are covered.
    sp::manual::setSearchFolders({first, second});
    sp::TfrmHelp* help = openHelp();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    const QString text = help->Browser->toPlainText();
    QVERIFY2(text.contains(u8q("操作説明が見つかりません")), qPrintable(text));
    // The paths are shown in the system's own notation, so the expected text is converted the same
    // way.
    QVERIFY(text.contains(QDir::toNativeSeparators(first)));
    QVERIFY(text.contains(QDir::toNativeSeparators(second)));
    QVERIFY(text.contains(QStringLiteral("index.html")));
    // The explanation stands in the help window itself, not in a message box.
    QVERIFY(fx->modals().seen().empty());

    // Once the manual is there, the next "操作説明" shows it.
    QFile page(QDir(second).filePath(QStringLiteral("index.html")));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<html><body><h1>Contents</h1></body></html>");
    // Closing writes the buffered text to disk. Without it the browser could find an empty file.
    page.close();
    // The folders must be searched again on each opening: a result remembered from the first try
    // would still say that nothing was found.
    QCOMPARE(openHelp(), help);
    QCOMPARE(QFileInfo(help->Browser->source().toLocalFile()).absoluteFilePath(),
             QFileInfo(page.fileName()).absoluteFilePath());
    QVERIFY(help->Browser->toPlainText().contains(QStringLiteral("Contents")));
}

void HelpWindowTest::looksBesideTheProgramFirst()
{
    const QStringList folders = sp::manual::searchFolders();
    QVERIFY(!folders.isEmpty());
    // cleanPath() resolves the "..": for a program in /opt/x/bin the folder is
    // /opt/x/share/strikepad/manual.
    QCOMPARE(folders.front(), QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                              QStringLiteral("/../share/strikepad/manual")));
    // This test program runs in the build folder, so the source tree's manual is looked in too.
    const QString source = QDir::cleanPath(QStringLiteral(STRIKEPAD_TEST_MANUAL_DIR));
    QVERIFY(folders.contains(source));
    // Holds as long as no folder earlier in the list has an index.html; a manual installed beside
    // the build folder would be found first.
    QCOMPARE(sp::manual::contentsUrl().toLocalFile(), source + QStringLiteral("/index.html"));
}

// Supplies main() with a QApplication. The .moc file is included below because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_MAIN(HelpWindowTest)
#include "HelpWindowTest.moc"

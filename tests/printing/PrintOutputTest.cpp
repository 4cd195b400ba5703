// The print preview and the PDF files of the three sheets: the submenus of "印刷", the pages
// they show and write against the pages printing gives, and the PDF file's safe replacement.
#include "PdfText.h"
#include "UiFixture.h"

#include "app/Main.h"
#include "platform/Fonts.h"
#include "platform/Printer.h"
#include "platform/Text.h"
#include "printing/MainPrintCommands.h"
#include "printing/PdfExport.h"
#include "printing/PrintCommands.h"
#include "printing/PrintPreview.h"
#include "results/Dantai.h"
#include "results/Kojin.h"
#include "sheet/Cp932.h"
#include "sheet/Failure.h"
#include "sheet/SheetState.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>

using namespace sp;

namespace {

// Checks the preview and PDF routes against real printing by reading the PDF files back and
// comparing their words and positions. A typical test fills a sheet, points the program's printer
// at a PDF file, queues answers for the modal windows and then triggers a menu command. The
// answers have to be queued first, because the trigger does not return until the windows are
// closed. Two tests skip the menus and hand a check list job wrapped in StopAfterPage straight to
// the preview or the export, so that it ends partway. The printer object outlives each test, so a
// test that prints sets it up again first.
constexpr int kDpi = 600;

// The program's printer, printing to a PDF file at 600 dpi on A4.
void printToPdf(const QString& path, QPageLayout::Orientation orientation = QPageLayout::Portrait)
{
    // This is a reference to the one shared printer, so settings stay in force after a test ends.
    // Everything is set again here because another test may have left, for example, A6 paper or an
    // empty file name behind.
    QPrinter& printer = programPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setResolution(kDpi);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(orientation);
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    // The marker text makes a missing or locked file differ from an empty one, so a comparison
    // with the expected bytes fails instead of passing by accident.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A short write counts as failure too, so a test never starts from a half-written file.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QList<test::PdfPage> pdfPages(const QString& path)
{
    QString error;
    // A read error is only logged here. Callers notice it through the page list, which they check
    // for its size or compare with another file.
    const auto pages = test::readPdfWords(path, &error);
    if (!error.isEmpty())
        qWarning("%s", qPrintable(error));
    return pages;
}

// Empty when both PDF files hold the same pages: sizes, and every word at its place.
QString differences(const QString& expectedPath, const QString& actualPath)
{
    const auto expected = pdfPages(expectedPath);
    const auto actual = pdfPages(actualPath);
    // Without this check two unreadable files would both give zero pages and count as equal.
    if (expected.isEmpty())
        return QStringLiteral("no pages in ") + expectedPath;
    if (expected.size() != actual.size())
        return QStringLiteral("%1 pages, expected %2").arg(actual.size()).arg(expected.size());
    // Positions are in points, so half a point allows for rounding of about 4 dots at 600 dpi
    // (0.12 point per dot), far less than a character cell.
    const auto near = [](double a, double b) { return std::abs(a - b) < 0.5; };
    for (qsizetype p = 0; p < expected.size(); ++p) {
        const auto& e = expected[p];
        const auto& a = actual[p];
        if (!near(e.width, a.width) || !near(e.height, a.height))
            return QStringLiteral("page %1 is %2 x %3").arg(p + 1).arg(a.width).arg(a.height);
        // The counts have to match before the loop below, which uses one index for both word
        // lists.
        if (e.words.size() != a.words.size())
            return QStringLiteral("page %1: %2 words, expected %3")
                .arg(p + 1)
                .arg(a.words.size())
                .arg(e.words.size());
        // Words are compared in file order, so the same words drawn in another order are reported
        // as a difference as well.
        for (qsizetype i = 0; i < e.words.size(); ++i) {
            const auto& ew = e.words[i];
            const auto& aw = a.words[i];
            if (ew.text != aw.text || !near(ew.xMin, aw.xMin) || !near(ew.yMin, aw.yMin))
                return QStringLiteral("page %1: '%2' at %3,%4, expected '%5' at %6,%7")
                    .arg(p + 1)
                    .arg(aw.text)
                    .arg(aw.xMin)
                    .arg(aw.yMin)
                    .arg(ew.text)
                    .arg(ew.xMin)
                    .arg(ew.yMin);
        }
    }
    return {};
}

// The program's windows for one test. The main window is hidden before it is destroyed:
// ~TfrmMain otherwise hides its grid after the sheet is gone.
struct Windows : uitest::MainWindowFixture {
    // This runs before the base class destructor, while the main window still exists.
    ~Windows() { main().hide(); }

    // A three-game sheet of `rows` competitors, each of a club of its own, made usable by
    // an Enter as the operator would.
    bool fill(int rows)
    {
        if (!newSheet(3))
            return false;
        // Row 0 holds the headings, so the competitors take rows 1 to rows and the count is one
        // higher.
        state().sheet.setRowCount(rows + 1);
        for (int r = 1; r <= rows; ++r) {
            // Gives 2 for row 1, 20 for row 19 and 1 again for row 20, so the values stay within 1
            // to 20 however long the sheet is.
            setCell(0, r, QString::number(r % 20 + 1));
            setCell(1, r, u8q("会%1").arg(r));
            setCell(2, r, u8q("選手%1").arg(r));
            // Scores stay within 100 to 299 and differ from game to game: row 1 gets 111, 112 and
            // 113. Varied numbers let a word comparison notice swapped rows or columns.
            for (int g = 4; g <= 6; ++g)
                setCell(g, r, QString::number(100 + (r * 7 + g) % 200));
        }
        // Setting cells alone leaves the print commands disabled after New. This Enter enables
        // them, so it comes last, once the sheet is filled.
        enterCell(3, 1, QStringLiteral("5"));
        return true;
    }
};

// The class names of the windows shown while it lives.
class ShownWindows final : public QObject {
  public:
    // A filter on the application object sees the events of the program's windows before they do,
    // so a window that opens and closes again at once is still recorded. The destructor takes the
    // filter off again.
    ShownWindows() { qApp->installEventFilter(this); }
    ~ShownWindows() override { qApp->removeEventFilter(this); }
    QStringList classes;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The widget test has to come before the cast, since events for plain QObjects pass
        // through here too. Child widgets are shown along with their window, and isWindow() keeps
        // them out of the list.
        if (event->type() == QEvent::Show && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow())
            classes << QString::fromLatin1(watched->metaObject()->className());
        // False lets the event travel on to its receiver; true would swallow it and change the
        // behaviour under test.
        return false;
    }
};

// The object names of the three menu actions that deal with one sheet, so that a test can run the
// same sheet through each route.
struct SheetCommands {
    const char* print;
    const char* preview;
    const char* pdf;
    const char* title; // a word of the title on paper
};

// The position in this table is the "sheet" number of the test data: 0 check list, 1 individual
// results, 2 team results. addSheetRows() and resultsWindow() use the same numbers, so a change of
// order has to be made in all three.
const SheetCommands kSheets[] = {
    {"mnuProof", "mnuPreviewProof", "mnuPdfProof", "入力チェックリスト"},
    {"mnuKojinPrint", "mnuPreviewKojin", "mnuPdfKojin", "個"},
    {"mnuDantaiPrint", "mnuPreviewDantai", "mnuPdfDantai", "団"},
};

void addSheetRows()
{
    QTest::addColumn<int>("sheet");
    QTest::newRow("check list") << 0;
    QTest::newRow("individual results") << 1;
    QTest::newRow("team results") << 2;
}

// The results window a sheet prints, or nullptr for the check list.
QWidget* resultsWindow(Windows& f, int sheet)
{
    if (sheet == 1)
        return f.main().frmKojin();
    if (sheet == 2)
        return f.main().frmDantai();
    return nullptr;
}

// Feedback that passes everything on to the job's own and stops it after page `page`:
// with Cancel, or by throwing Failure(message) when one is given.
class StopAfterPage final : public PrintFeedback {
  public:
    // Only a reference to the inner feedback is kept, so it has to outlive this object. The jobs
    // below create the wrapper inside the call that receives the feedback, which guarantees that.
    StopAfterPage(PrintFeedback& inner, int page, std::string message)
        : m_inner(inner), m_page(page), m_message(std::move(message))
    {
    }
    void warning(const std::string& message) override { m_inner.warning(message); }
    void setBusy(bool busy) override { m_inner.setBusy(busy); }
    bool beginJob(int pages) override { return m_inner.beginJob(pages); }
    bool pageDone(int page, int pages) override
    {
        // The inner feedback hears of the page first, so the preview or export has handled it
        // before the stop comes. Stopping after page 1 of three therefore leaves one page made and
        // two to go.
        const bool going = m_inner.pageDone(page, pages);
        if (page == m_page && !m_message.empty())
            throw Failure(m_message);
        // A Cancel from the inner feedback is passed on as well. Pages count from 1, so a stop
        // page of 0 never matches and the job runs to its end.
        return going && page != m_page;
    }

  private:
    PrintFeedback& m_inner;
    int m_page;
    std::string m_message;
};

} // namespace

// Qt Test runs the private slots in order of declaration and calls a slot once per row of its
// _data function. The folder m_dir is shared by all of them, which is why files that must not
// collide between rows carry the sheet number in their names.
class PrintOutputTest : public QObject {
    Q_OBJECT

  private slots:
    // Runs once before the other slots, so the font substitutions are in place before a window is
    // built or a page is laid out.
    void initTestCase() { fonts::installSubstitutions(); }
    void submenusFollowThePrintCommands();
    void previewShowsThePrintedPagesAndPrintsThem_data() { addSheetRows(); }
    void previewShowsThePrintedPagesAndPrintsThem();
    void stoppedPreviewCloses_data();
    void stoppedPreviewCloses();
    void pdfHoldsThePrintedPages_data() { addSheetRows(); }
    void pdfHoldsThePrintedPages();
    void pdfNeedsNoPrinter();
    void tooWideTableIsRefusedBeforeAnyWindow_data();
    void tooWideTableIsRefusedBeforeAnyWindow();
    void pdfFileName_data();
    void pdfFileName();
    void unfinishedPdfLeavesNoFileAndTheOldOneIntact_data();
    void unfinishedPdfLeavesNoFileAndTheOldOneIntact();

  private:
    QTemporaryDir m_dir;
};

void PrintOutputTest::submenusFollowThePrintCommands()
{
    Windows f;
    auto* print = f.main().findChild<QMenu*>(QStringLiteral("Print1"));
    QVERIFY(print);
    QStringList order;
    // Each entry becomes "name=text" and a separator becomes "-", so one comparison covers the
    // names, the texts, the order and the grouping of the menu.
    for (QAction* a : print->actions())
        order << (a->isSeparator() ? QStringLiteral("-") : a->objectName() + QLatin1Char('=') + a->text());
    QCOMPARE(order, QStringList({u8q("mnuPrinterSetup=プリンタの設定"), QStringLiteral("-"),
                                 u8q("mnuProof=チェックリスト"), u8q("mnuKojinPrint=個人成績表"),
                                 u8q("mnuDantaiPrint=団体成績表"), QStringLiteral("-"),
                                 u8q("mnuPreview=印刷プレビュー"), u8q("mnuPdf=PDFファイルに出力")}));
    for (const char* submenu : {"mnuPreview", "mnuPdf"}) {
        QStringList items;
        for (QAction* a : f.action(QString::fromLatin1(submenu))->menu()->actions())
            items << a->objectName() + QLatin1Char('=') + a->text();
        const QString prefix = QString::fromLatin1(submenu);
        QCOMPARE(items, QStringList({prefix + u8q("Proof=チェックリスト"), prefix + u8q("Kojin=個人成績表"),
                                     prefix + u8q("Dantai=団体成績表")}));
    }

    // Each item is enabled exactly as its print command, each submenu while one item is.
    const auto follows = [&f](const char* when) {
        bool anyEnabled = false;
        for (const SheetCommands& s : kSheets) {
            const bool enabled = f.action(QString::fromLatin1(s.print))->isEnabled();
            anyEnabled = anyEnabled || enabled;
            for (const char* item : {s.preview, s.pdf})
                if (f.action(QString::fromLatin1(item))->isEnabled() != enabled) {
                    qWarning("%s: %s does not follow %s", when, item, s.print);
                    return false;
                }
        }
        for (const char* submenu : {"mnuPreview", "mnuPdf"})
            if (f.action(QString::fromLatin1(submenu))->isEnabled() != anyEnabled) {
                qWarning("%s: %s is not enabled as its items", when, submenu);
                return false;
            }
        return true;
    };
    QAction* proof = f.action(QStringLiteral("mnuProof"));
    QVERIFY(!proof->isEnabled());
    QVERIFY(follows("at start"));
    QVERIFY(f.newSheet(3));
    QVERIFY(!proof->isEnabled());
    QVERIFY(follows("after New"));
    f.enterCell(2, 1, u8q("山田"));
    QVERIFY(proof->isEnabled());
    QVERIFY(follows("after Enter"));
    // The action is switched off directly, with no command run in between, so its preview and PDF
    // items have to follow the change of the action itself. The submenus stay enabled because the
    // other two sheets can still be printed.
    f.action(QStringLiteral("mnuKojinPrint"))->setEnabled(false);
    QVERIFY(follows("one print command off"));
    QVERIFY(f.action(QStringLiteral("mnuPreview"))->isEnabled());
    QVERIFY(f.newSheet(2));
    QVERIFY(!proof->isEnabled());
    QVERIFY(follows("after New over a sheet"));
}

void PrintOutputTest::previewShowsThePrintedPagesAndPrintsThem()
{
    QFETCH(int, sheet);
    const SheetCommands& s = kSheets[sheet];
    Windows f;
    QVERIFY(f.fill(100));
    // The file printed here is the reference: the preview must show as many pages, and printing
    // from the preview must give the same words at the same places.
    const QString printed = m_dir.filePath(QStringLiteral("printed%1.pdf").arg(sheet));
    printToPdf(printed);
    QVERIFY(f.triggerAction(QString::fromLatin1(s.print)));
    const int pages = int(pdfPages(printed).size());
    QVERIFY2(pages >= 2, "the sheet must take more than one page");

    // A hidden results window is computed first, as printing does.
    f.main().hideResultWindows();
    const QString viaPreview = m_dir.filePath(QStringLiteral("preview%1.pdf").arg(sheet));
    printToPdf(viaPreview);
    // Stays -1 if the answer below never finds the preview widget, so the page count comparison
    // fails in that case.
    int previewPages = -1;
    QString printCaption;
    f.modals().clear();
    // Answers are used in the order they are queued: this one for the preview window, the next one
    // for the print dialog that its Print button opens.
    f.modals().answerNextModalWith([&](QWidget* w) {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(w);
        auto* view = dialog ? dialog->findChild<QPrintPreviewWidget*>() : nullptr;
        if (!view) {
            // An unknown window is closed so that its event loop ends and the test can fail
            // instead of hanging.
            w->close();
            return;
        }
        previewPages = view->pageCount();
        // The button is looked up by the text Qt itself shows for it, so it is found in whatever
        // language is loaded. That the language is Japanese is checked separately further down.
        const QString caption = QCoreApplication::translate("QPrintPreviewDialog", "Print");
        for (QAction* a : dialog->findChildren<QAction*>())
            if (a->text() == caption) {
                printCaption = caption;
                // Pressed once this answer has returned, so the print dialog can be answered.
                QTimer::singleShot(0, a, &QAction::trigger);
                return;
            }
        // Reached when there is no Print button. The preview closes, no print dialog follows, and
        // the unused second answer makes allAnswered() fail.
        dialog->reject();
    });
    f.modals().answerNextModalWith([](QWidget* w) {
        if (qobject_cast<QPrintDialog*>(w))
            QMetaObject::invokeMethod(w, "accept");
        else
            w->close();
    });
    // Returns only after both windows are closed, so the variables captured by reference in the
    // answers are still alive when those run.
    QVERIFY(f.triggerAction(QString::fromLatin1(s.preview)));
    QVERIFY(f.modals().allAnswered());
    QVERIFY2(f.modals().unexpected().isEmpty(), qPrintable(f.modals().unexpected().join(QLatin1Char('|'))));
    QCOMPARE(f.modals().seen().size(), std::size_t(2));
    QCOMPARE(f.modals().seen()[0].objectName, QStringLiteral("PrintPreviewDialog1"));
    QCOMPARE(f.modals().seen()[0].title, u8q(" 印刷プレビュー"));
    QCOMPARE(previewPages, pages);
    QCOMPARE(printCaption, u8q("印刷")); // Qt's own Japanese
    // The results windows were hidden before the preview, so a visible one shows that the command
    // computed the results again. The check list has no such window and skips this.
    if (QWidget* window = resultsWindow(f, sheet))
        QVERIFY(window->isVisible());
    const QString diff = differences(printed, viaPreview);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void PrintOutputTest::stoppedPreviewCloses_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("Cancel while the pages are made") << QString();
    QTest::newRow("failure while the pages are made") << u8q("メモリが足りません");
}

void PrintOutputTest::stoppedPreviewCloses()
{
    QFETCH(QString, failure);
    Windows f;
    QVERIFY(f.fill(150)); // three pages
    // The printer's own output file is no business of the preview's.
    const QString output = m_dir.filePath(QStringLiteral("printer-output.pdf"));
    // Known bytes are put where the printer would write. If the preview sent anything to the
    // printer's own file, they would be gone at the end.
    QVERIFY(writeFile(output, "printed before"));
    printToPdf(output);
    const printing::PrintJob pages = printing::checkListPages(f.state());
    const printing::PrintJob job = [&](PrintCanvas& canvas, PrintFeedback& feedback) {
        // An empty failure text becomes an empty message, which StopAfterPage takes as a Cancel;
        // any other text is thrown as a Failure. The program keeps its messages in CP932, so the
        // text is converted here and back again in the catch below.
        StopAfterPage stopping(feedback, 1, toCp932(failure).value_or(std::string()));
        return pages(canvas, stopping);
    };
    // Stays -1 when the call throws, which tells a failure apart from a returned outcome.
    int got = -1;
    QString thrown;
    try {
        got = int(printing::previewPrintJob(programPrinter(), &f.main(), job));
    } catch (const Failure& e) {
        thrown = toQString(e.message());
    }
    QCOMPARE(got, failure.isEmpty() ? int(PrintOutcome::Cancelled) : -1);
    QCOMPARE(thrown, failure);
    QCOMPARE(contents(output), QByteArray("printed before"));
    // An override cursor left behind would show the wait cursor throughout the program, so it has
    // to be gone after a Cancel and after an exception alike.
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(!f.widget(QStringLiteral("PrintPreviewDialog1")));
}

void PrintOutputTest::pdfHoldsThePrintedPages()
{
    QFETCH(int, sheet);
    const SheetCommands& s = kSheets[sheet];
    Windows f;
    QVERIFY(f.fill(70));
    const QString printed = m_dir.filePath(QStringLiteral("landscape%1.pdf").arg(sheet));
    // Landscape differs from the portrait used elsewhere, so an export that ignored the printer's
    // page layout would show up in the comparison.
    printToPdf(printed, QPageLayout::Landscape);
    QVERIFY(f.triggerAction(QString::fromLatin1(s.print)));

    f.main().hideResultWindows();
    // A new folder for each row lets the listing below demand exactly one file, so a temporary
    // file left by the export would be noticed, hidden or not.
    QTemporaryDir folder;
    uitest::FileDialogSeen dialog;
    f.modals().clear();
    // The name is typed without an extension, and the file is expected as export.pdf.
    f.chooseInNextFileDialog(folder.path(), QStringLiteral("export"), &dialog);
    QVERIFY(f.triggerAction(QString::fromLatin1(s.pdf)));
    QVERIFY(f.modals().allAnswered());
    QVERIFY2(f.modals().unexpected().isEmpty(), qPrintable(f.modals().unexpected().join(QLatin1Char('|'))));
    QCOMPARE(f.modals().seen().size(), std::size_t(1));
    QCOMPARE(f.modals().seen()[0].objectName, QStringLiteral("SavePdfDialog1"));
    QCOMPARE(dialog.filters, QStringList{u8q("PDFファイル (*.pdf)")});
    if (QWidget* window = resultsWindow(f, sheet))
        QVERIFY(window->isVisible());
    const QString exported = QDir(folder.path()).filePath(QStringLiteral("export.pdf"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("export.pdf")});
    const QString diff = differences(printed, exported);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    QVERIFY(QFile::exists(printed)); // the program's printer kept its own output

    // Every page at the printer's page size, its title and page number on line 3 at their
    // cells: U = 45 and H = 91 dots at 11 points and 600 dpi.
    const QPageLayout layout = programPrinter().pageLayout();
    const QRectF paper = layout.fullRect(QPageLayout::Point);
    // Printing starts at the corner of the printable area while words are measured from the corner
    // of the paper, so the left and top of this area are added to each expected position.
    const QRectF area = layout.paintRect(QPageLayout::Point);
    const double dot = 72.0 / kDpi;
    const auto pages = pdfPages(exported);
    QVERIFY(pages.size() >= 2);
    for (qsizetype p = 0; p < pages.size(); ++p) {
        const auto& page = pages[p];
        QVERIFY(std::abs(page.width - paper.width()) < 1 && std::abs(page.height - paper.height()) < 1);
        QVERIFY(page.width > page.height);
        // The height gets the wider tolerance, 3 points against 1.5 across.
        const auto at = [&](const QString& text, double x) {
            for (const auto& w : page.words)
                if (w.text == text && std::abs(w.xMin - x) < 1.5 &&
                    std::abs(w.yMin - (area.top() + 3 * 91 * dot)) < 3)
                    return true;
            return false;
        };
        QVERIFY2(at(u8q(s.title), area.left() + 30 * 45 * dot), qPrintable(QString::number(p + 1)));
        QVERIFY2(at(QString::number(p + 1), area.left() + 80 * 45 * dot), qPrintable(QString::number(p + 1)));
    }
}

void PrintOutputTest::pdfNeedsNoPrinter()
{
    Windows f;
    QVERIFY(f.fill(3));
    printToPdf(QString()); // as on a machine without any printer
    // On a machine with a real printer the test fails here, before the print command could send
    // anything to it.
    QVERIFY(QPrinterInfo::availablePrinterNames().isEmpty());
    f.modals().clear();
    f.modals().answerNextModal(QStringLiteral("OK"));
    // Shows first that printing really fails in this state, so the export that succeeds below
    // proves it does not depend on a printer.
    QVERIFY(f.triggerAction(QStringLiteral("mnuProof")));
    QVERIFY(f.modals().allAnswered());
    QCOMPARE(f.modals().texts(), QStringList{u8q("ﾃﾞﾌｫﾙﾄ ﾌﾟﾘﾝﾀが存在しません.")});

    QTemporaryDir folder;
    f.modals().clear();
    f.chooseInNextFileDialog(folder.path(), QStringLiteral("list.pdf"));
    QVERIFY(f.triggerAction(QStringLiteral("mnuPdfProof")));
    QVERIFY(f.modals().allAnswered());
    QVERIFY2(f.modals().unexpected().isEmpty(), qPrintable(f.modals().unexpected().join(QLatin1Char('|'))));
    QStringList words;
    for (const auto& page : pdfPages(QDir(folder.path()).filePath(QStringLiteral("list.pdf"))))
        for (const auto& w : page.words)
            words << w.text;
    QVERIFY(words.contains(u8q("入力チェックリスト")));
    // The last of the three competitors, so the list was written to its end.
    QVERIFY(words.contains(u8q("選手3")));
}

void PrintOutputTest::tooWideTableIsRefusedBeforeAnyWindow_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("preview") << QStringLiteral("mnuPreviewKojin");
    QTest::newRow("PDF") << QStringLiteral("mnuPdfKojin");
}

void PrintOutputTest::tooWideTableIsRefusedBeforeAnyWindow()
{
    QFETCH(QString, command);
    Windows f;
    QVERIFY(f.newSheet(6));
    f.enterCell(2, 1, u8q("山田"));
    printToPdf(m_dir.filePath(QStringLiteral("wide.pdf")));
    programPrinter().setPageSize(QPageSize(QPageSize::A6)); // far too narrow for 15 columns
    f.modals().clear();
    f.modals().answerNextModal(QStringLiteral("OK"));
    // Created after the set-up, so it records just the windows that the command itself opens.
    ShownWindows shown;
    QVERIFY(f.triggerAction(command));
    QVERIFY(f.modals().allAnswered());
    QCOMPARE(f.modals().texts(), QStringList{u8q("表幅が大きすぎるので印刷できません。")});
    QCOMPARE(f.modals().seen().front().title, u8q("警告"));
    // Neither the preview nor the save dialog opened, not even for a moment.
    QVERIFY2(!shown.classes.contains(QStringLiteral("QPrintPreviewDialog")) &&
                 !shown.classes.contains(QStringLiteral("QFileDialog")),
             qPrintable(shown.classes.join(QLatin1Char(' '))));
    // The results window is on screen although its table was refused, so the operator can still
    // see the results.
    QVERIFY(f.main().frmKojin()->isShown());
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

void PrintOutputTest::pdfFileName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("answer"); // to the question before replacing; empty: none asked
    QTest::addColumn<bool>("written");
    QTest::newRow("no extension") << "taikai"
                                  << "taikai.pdf" << QString() << true;
    QTest::newRow("PDF in capitals") << "taikai.PDF"
                                     << "taikai.PDF" << QString() << true;
    // Only a pdf ending counts as the extension. Any other is kept as part of the name and .pdf is
    // added after it, instead of replacing it.
    QTest::newRow("another extension") << "taikai.2024"
                                       << "taikai.2024.pdf" << QString() << true;
    // The name typed has no file of its own; old.pdf exists only once the extension is added. The
    // question therefore has to be asked about the completed name.
    QTest::newRow("replaced after OK") << "old"
                                       << "old.pdf"
                                       << "OK" << true;
    QTest::newRow("kept after Cancel") << "old.pdf"
                                       << "old.pdf" << u8q("ｷｬﾝｾﾙ") << false;
    QTest::newRow("other extension, replaced") << "old.2024"
                                               << "old.2024.pdf"
                                               << "OK" << true;
}

void PrintOutputTest::pdfFileName()
{
    QFETCH(QString, typed);
    QFETCH(QString, file);
    QFETCH(QString, answer);
    QFETCH(bool, written);
    Windows f;
    QVERIFY(f.fill(2));
    printToPdf(m_dir.filePath(QStringLiteral("unused.pdf")));
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(file);
    const QByteArray old = "an earlier file";
    // The earlier file exists only in rows that expect a question. In the others a question would
    // appear among the unexpected windows and fail the test.
    if (!answer.isEmpty())
        QVERIFY(writeFile(path, old));
    f.modals().clear();
    f.chooseInNextFileDialog(folder.path(), typed);
    if (!answer.isEmpty())
        f.modals().answerNextModal(answer);
    QVERIFY(f.triggerAction(QStringLiteral("mnuPdfDantai")));
    QVERIFY(f.modals().allAnswered());
    QVERIFY2(f.modals().unexpected().isEmpty(), qPrintable(f.modals().unexpected().join(QLatin1Char('|'))));
    if (!answer.isEmpty()) {
        QCOMPARE(f.modals().seen().size(), std::size_t(2));
        QCOMPARE(f.modals().seen()[1].title, u8q("警告"));
        // The question of Qt's save dialogs (Save As asks it too), in Qt's Japanese.
        QCOMPARE(f.modals().seen()[1].text, file + u8q(" は既に存在します。\n置き換えますか?"));
    }
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{file});
    const QByteArray bytes = contents(path);
    // The earlier file does not begin with %PDF, so this tells a new export from the old content.
    QCOMPARE(bytes.startsWith("%PDF"), written);
    if (!written)
        QCOMPARE(bytes, old);
}

void PrintOutputTest::unfinishedPdfLeavesNoFileAndTheOldOneIntact_data()
{
    // A row expects either an outcome or a Failure: where the export throws, outcome is -1 and
    // message holds the text.
    QTest::addColumn<int>("stopPage"); // 0: the job runs whole
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("file"); // in the test's folder; empty: the dialog is cancelled
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message"); // of the Failure thrown
    QTest::newRow("Cancel after the first page")
        << 1 << QString() << "old.pdf" << int(PrintOutcome::Cancelled) << QString();
    QTest::newRow("printer failure on page 2")
        << 2 << u8q("印刷中にエラーが発生しました") << "old.pdf" << -1 << u8q("印刷中にエラーが発生しました");
    QTest::newRow("save dialog cancelled")
        << 0 << QString() << QString() << int(PrintOutcome::Cancelled) << QString();
    QTest::newRow("folder missing") << 0 << QString() << "missing/new.pdf" << -1 << u8q("不正なﾌｧｲﾙ名です");
    // The test creates a folder called folder.pdf, so the name is taken by something that a file
    // cannot replace.
    QTest::newRow("a folder of that name") << 0 << QString() << "folder.pdf" << -1 << u8q("不正なﾌｧｲﾙ名です");
    QTest::newRow("whole job replaces the file")
        << 0 << QString() << "old.pdf" << int(PrintOutcome::Printed) << QString();
}

void PrintOutputTest::unfinishedPdfLeavesNoFileAndTheOldOneIntact()
{
    QFETCH(int, stopPage);
    QFETCH(QString, failure);
    QFETCH(QString, file);
    QFETCH(int, outcome);
    QFETCH(QString, message);
    Windows f;
    QVERIFY(f.fill(150)); // three pages
    QTemporaryDir folder;
    const QDir dir(folder.path());
    const QByteArray old = "an earlier file";
    QVERIFY(writeFile(dir.filePath(QStringLiteral("old.pdf")), old));
    QVERIFY(dir.mkdir(QStringLiteral("folder.pdf")));
    // Taken after the set-up, so it lists old.pdf and folder.pdf. The same list is expected after
    // every row: a stopped export leaves no extra file, and a whole one puts its pages under the
    // existing name.
    const QStringList before = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    const printing::PrintJob pages = printing::checkListPages(f.state());
    const printing::PrintJob job = [&](PrintCanvas& canvas, PrintFeedback& feedback) {
        StopAfterPage stopping(feedback, stopPage, toCp932(failure).value_or(std::string()));
        return pages(canvas, stopping);
    };
    int asked = 0;
    // Takes the place of the save dialog, with an empty result meaning Cancel. It returns the path
    // as it stands, so neither the added extension nor the question before replacing plays a part
    // here.
    const auto choose = [&]() -> std::optional<QString> {
        ++asked;
        if (file.isEmpty())
            return std::nullopt;
        return dir.filePath(file);
    };
    printToPdf(m_dir.filePath(QStringLiteral("unused.pdf")));
    int got = -1;
    QString thrown;
    try {
        got = int(printing::exportPdf(programPrinter(), &f.main(), job, choose));
    } catch (const Failure& e) {
        thrown = toQString(e.message());
    }
    // The name is asked for exactly once in each row, including those where the job stops or fails
    // afterwards.
    QCOMPARE(asked, 1);
    QCOMPARE(got, outcome);
    QCOMPARE(thrown, message);
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QCOMPARE(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    // Were old.pdf deleted, contents() would return its marker text and the comparison below would
    // fail.
    const QByteArray now = contents(dir.filePath(QStringLiteral("old.pdf")));
    if (outcome == int(PrintOutcome::Printed))
        QCOMPARE(pdfPages(dir.filePath(QStringLiteral("old.pdf"))).size(), 3);
    else
        QCOMPARE(now, old);
}

QTEST_MAIN(PrintOutputTest)
#include "PrintOutputTest.moc"

/*
 * Prints through QPrinter into PDF files, reads the words back with their places, and checks them
 * against positions worked out from dots. The table from sixGameResults goes through setUpPdf, a
 * QPrinterCanvas and the print commands, and test::readPdfWords turns the finished file into pages
 * of words. The other tests cover what surrounds a job: printer failures, cancelling, the busy
 * cursor, the progress dialog and the reuse of a results window already shown. A file is read only
 * after its job has ended, and the tests share one temporary folder, so their file names must
 * differ.
 */
#include "NoPrinters.h"
#include "PdfText.h"
#include "PrintFixtures.h"

#include "platform/Fonts.h"
#include "platform/Text.h"
#include "printing/PrintCommands.h"
#include "printing/PrintProgress.h"
#include "printing/QPrinterCanvas.h"
#include "printing/Sheets.h"
#include "results/Kojin.h"
#include "sheet/Cp932.h"
#include "sheet/Failure.h"
#include "sheet/SheetState.h"
#include "sheet/TableUtils.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <cmath>

using namespace sp;

namespace {

// At 11 points a line is 11 * 600 / 72 = 91 dots high and a character cell is half of that, 45
// dots. The factors 91 and 45 in the position checks below hold only for this resolution and that
// font size.
constexpr int kDpi = 600;

// A six-game individual results table as the window leaves it after its activation run:
// 15 columns, ranks in column 0, `rows` competitors, every column fitted with a = 8.
TextTable sixGameResults(int rows)
{
    // The blanks inside the headings are part of the texts. The words read back from the PDF come
    // without them, which is why the page check looks for the bare heading.
    const char* headings[] = {" 順位 ", "ﾚｰﾝ#",   " 所　属", " 　氏　名　", " 1Ｇ ",
                              " 2Ｇ ",  " 3Ｇ ",  "前半計",  " 4Ｇ ",       " 5Ｇ ",
                              " 6Ｇ ",  "後半計", "ｽｸﾗｯﾁ計", "ﾊﾝﾃﾞｨ",       " 合計 "};
    TextTable t;
    t.setSize(15, rows + 1);
    t.setFixedRows(1);
    for (int c = 0; c < 15; ++c)
        t.setCell(c, 0, sjis(headings[c]));
    for (int r = 1; r <= rows; ++r) {
        // Scores fall by one pin per rank, so the table is already in order: competitor 1 has 249
        // in every game and competitor 60 has 190.
        const int game = 250 - r;
        // Padded to four characters for ranks up to 99: "  1 " and " 10 ".
        t.setCell(0, r, (r < 10 ? "  " : " ") + std::to_string(r) + " ");
        // Lanes run from 1 to 20 and wrap: competitor 19 gets lane 20 and competitor 20 gets lane
        // 1.
        t.setCell(1, r, std::to_string(r % 20 + 1));
        t.setCell(2, r, sjis("ストライク会"));
        t.setCell(3, r, sjis("選手") + std::to_string(r));
        for (int c : {4, 5, 6, 8, 9, 10})
            t.setCell(c, r, std::to_string(game));
        // Three equal games make a half, so competitor 1 has 747 in columns 7 and 11 and 1494 in
        // columns 12 and 14. Column 13 stays empty, which leaves both totals the same.
        t.setCell(7, r, std::to_string(3 * game));
        t.setCell(11, r, std::to_string(3 * game));
        t.setCell(12, r, std::to_string(6 * game));
        t.setCell(14, r, std::to_string(6 * game));
    }
    // Fitting comes last because the widths depend on the cells' texts, headings included.
    for (int c = 0; c < 15; ++c)
        FitColWidth(t, c);
    return t;
}

// Gives the printer everything a job needs, so it can be called again on the same printer to point
// it at another file.
void setUpPdf(QPrinter& printer, const QString& path)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setResolution(kDpi);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
}

// Feedback without boxes, for jobs run straight on the canvas.
class QuietFeedback : public PrintFeedback {
  public:
    // Warnings are collected instead of shown, so that a test can assert that a job raised none
    // and no box waits for an answer.
    void warning(const std::string& message) override { warnings.push_back(message); }
    std::vector<std::string> warnings;
};

// Joins the words of all pages in reading order, with a blank after every word. Searches can
// therefore end in a blank: "選手1 " does not match inside "選手10 ".
QString pdfText(const QList<test::PdfPage>& pages)
{
    QString all;
    for (const auto& p : pages)
        for (const auto& w : p.words)
            all += w.text + QLatin1Char(' ');
    return all;
}

} // namespace

// Qt Test runs every private slot as a test of its own, after initTestCase. A slot whose name ends
// in _data fills the rows for the slot of the same name without that ending.
class PrintPdfTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase()
    {
        // Must come before the first canvas: the tests ask for Japanese faces by name, and the
        // machine need not have them installed.
        fonts::installSubstitutions();
        // The separators of the program's users, whatever locale the machine runs in.
        QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    }

    void theMachinesPrintersAreOutOfReach();
    void twoPageSixGameSheetPrintsRealTextAtItsPlaces();
    void oneTextInSeveralFontsPrintsInEach();
    void textMetAgainAfterManyOthersPrintsAsBefore();
    void failuresOfThePrinter_data();
    void failuresOfThePrinter();
    void failedJobRestoresTheCursorAndTheNextPrintsCleanly();
    void cancelledJobLeavesNoFile();
    void shownWindowIsPrintedWithoutRecomputing();
    void progressDialog_data();
    void progressDialog();

  private:
    // The folder and the PDFs in it are removed when the test object is destroyed. A test that
    // wants to keep one has to copy it out.
    QTemporaryDir m_dir;
};

void PrintPdfTest::theMachinesPrintersAreOutOfReach()
{
    // Whatever printers the machine has, a test sees none and a new printer writes PDF.
    QCOMPARE(qgetenv("CUPS_SERVER"), QByteArray(uitest::kNoPrintServer));
    // An empty list and a null default printer are both needed, as a job could reach a real queue
    // by either way.
    QCOMPARE(QPrinterInfo::availablePrinterNames(), QStringList());
    QVERIFY(QPrinterInfo::defaultPrinter().isNull());
    QPrinter printer(QPrinter::HighResolution);
    QCOMPARE(printer.outputFormat(), QPrinter::PdfFormat);
    // Without a printer Qt does not take up the native format, so the printer still reports PDF
    // afterwards.
    printer.setOutputFormat(QPrinter::NativeFormat);
    QCOMPARE(printer.outputFormat(), QPrinter::PdfFormat);
}

void PrintPdfTest::twoPageSixGameSheetPrintsRealTextAtItsPlaces()
{
    const QString path = m_dir.filePath(QStringLiteral("kojin.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    setUpPdf(printer, path);
    SheetState state; // PrintFontSize 11
    const TextTable table = sixGameResults(60);

    QPrinterCanvas canvas(printer);
    // Eight lines of a page are not available to data rows, so a page holds lines - 8 of them. The
    // check below makes sure that the paper gives exactly two pages; otherwise the later
    // assertions would fail for a reason that has nothing to do with printing.
    const int lines = canvas.pageHeight() / (11 * kDpi / 72);
    QVERIFY2(lines - 8 < 60 && 2 * (lines - 8) >= 60, "60 rows must take two pages");
    QuietFeedback feedback;
    QCOMPARE(sp::printKojinSheet(canvas, feedback, table, 6, printing::printSettings(state)),
             PrintOutcome::Printed);
    QVERIFY(feedback.warnings.empty());
    QVERIFY(QFile::exists(path));

    // Naming a file in this variable keeps a copy of the PDF for looking at. QFile::copy does not
    // overwrite, so an earlier copy has to go first.
    if (const QByteArray keep = qgetenv("STRIKEPAD_KEEP_PDF"); !keep.isEmpty()) {
        QFile::remove(QString::fromLocal8Bit(keep));
        QFile::copy(path, QString::fromLocal8Bit(keep));
    }

    QString error;
    const auto pages = test::readPdfWords(path, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(pages.size(), 2);

    // The printable area's corner on the page, in points.
    const QRectF area = printer.pageLayout().paintRect(QPageLayout::Point);
    const double dotPt = 72.0 / kDpi;
    const double titleX = area.left() + 30 * 45 * dotPt;
    const double numberX = area.left() + 80 * 45 * dotPt;
    const double line3 = area.top() + 3 * 91 * dotPt;
    const double line5 = area.top() + 5 * 91 * dotPt;
    // The word of a page with that text; on line 3 when onLine3 (the page number's digits
    // occur in the table too).
    const auto find = [&](const test::PdfPage& page, const QString& text,
                          bool onLine3) -> const test::PdfWord* {
        // A line is 91 dots or 10.92 points high, so a tolerance of 3 points allows for the font's
        // own offsets without reaching a neighbouring line. The pointer returned leads into pages,
        // which must outlive it.
        for (const auto& w : page.words)
            if (w.text == text && (!onLine3 || std::abs(w.yMin - line3) < 3.0))
                return &w;
        return nullptr;
    };
    // Title, page number and headings have to be repeated on both pages at the same places. The
    // number and "ページ" are looked up separately because the blank between them splits the text
    // into two words.
    for (int p = 0; p < 2; ++p) {
        const auto& page = pages[p];
        const test::PdfWord* title = find(page, u8q("個"), false);
        QVERIFY2(title, "title text missing: the PDF must hold real text");
        QVERIFY2(std::abs(title->xMin - titleX) < 1.5, qPrintable(QString::number(title->xMin)));
        QVERIFY2(std::abs(title->yMin - line3) < 3.0, qPrintable(QString::number(title->yMin)));
        const test::PdfWord* number = find(page, QString::number(p + 1), true);
        QVERIFY(number);
        QVERIFY2(std::abs(number->xMin - numberX) < 1.5, qPrintable(QString::number(number->xMin)));
        QVERIFY2(std::abs(number->yMin - line3) < 3.0, qPrintable(QString::number(number->yMin)));
        QVERIFY(find(page, u8q("ページ"), true));
        const test::PdfWord* heading = find(page, u8q("順位"), false);
        QVERIFY(heading);
        QVERIFY2(std::abs(heading->yMin - line5) < 3.0, qPrintable(QString::number(heading->yMin)));
    }
    // The first and the last competitor must both be there, which shows that no row was lost at
    // either end of the table.
    const QString all = pdfText(pages);
    QVERIFY(all.contains(u8q("選手1 ")));
    QVERIFY(all.contains(u8q("選手60 ")));
    QVERIFY(all.contains(QStringLiteral("1,494"))); // 6 x 249, grouped
    QVERIFY(all.contains(u8q("ストライク会")));
}

// A text is shaped once per font of a job: met again in another face or size, it prints in
// that font, and in the first one again when the job goes back to it.
void PrintPdfTest::oneTextInSeveralFontsPrintsInEach()
{
    const QString path = m_dir.filePath(QStringLiteral("fonts.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    setUpPdf(printer, path);
    QPrinterCanvas canvas(printer);
    canvas.beginDoc("fonts");
    const std::string text = sjis("WIDE幅");
    // The fourth entry repeats the first after a change of size and a change of face, so a shaped
    // text kept under the wrong font would show up as a wrong width or height.
    const struct {
        const char* face;
        int points;
    } fonts[] = {{"ＭＳ ゴシック", 10}, {"ＭＳ ゴシック", 20}, {"ＭＳ 明朝", 10}, {"ＭＳ ゴシック", 10}};
    int y = 0;
    for (const auto& f : fonts) {
        canvas.setFontFace(sjis(f.face));
        canvas.setFontSize(f.points);
        canvas.drawText(100, y, text);
        // The largest font, 20 points, is about 166 dots high, so steps of 400 dots keep the four
        // texts apart and in order on the page.
        y += 400;
    }
    canvas.endDoc();

    QString error;
    const auto pages = test::readPdfWords(path, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(pages.size(), 1);
    const auto& words = pages[0].words;
    // The text has no blank in it, so each call of drawText yields one word, and words[i] belongs
    // to fonts[i].
    QCOMPARE(words.size(), 4);
    const auto width = [&](int i) { return words[i].xMax - words[i].xMin; };
    const auto height = [&](int i) { return words[i].yMax - words[i].yMin; };
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(words[i].text, u8q("WIDE幅"));
        QVERIFY(std::abs(words[i].xMin - words[0].xMin) < 0.5);
    }
    // Twice the point size must give twice the width and height. A point of slack is left for
    // rounding, while the return to the first font below has to match it.
    QVERIFY2(std::abs(width(1) - 2 * width(0)) < 1.0, qPrintable(QString::number(width(1))));
    QVERIFY2(std::abs(height(1) - 2 * height(0)) < 1.0, qPrintable(QString::number(height(1))));
    QCOMPARE(width(3), width(0));
    QCOMPARE(height(3), height(0));
    QVERIFY(words[0].yMin < words[1].yMin && words[1].yMin < words[2].yMin && words[2].yMin < words[3].yMin);
}

void PrintPdfTest::textMetAgainAfterManyOthersPrintsAsBefore()
{
    // As many distinct texts as a large sheet has names: those met once are not all kept, and
    // a text shaped again prints as it did.
    const QString path = m_dir.filePath(QStringLiteral("many.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    setUpPdf(printer, path);
    QPrinterCanvas canvas(printer);
    canvas.beginDoc("many");
    canvas.setFontFace(sjis("ＭＳ ゴシック"));
    canvas.setFontSize(10);
    const std::string text = sjis("山田　太郎");
    canvas.drawText(100, 100, text);
    // 10000 texts at 500 to a page fill 20 pages. With the page before them and the page after
    // them, both holding the repeated name, the document has 22.
    constexpr int kOthers = 10000;
    constexpr int kPerPage = 500;
    for (int i = 0; i < kOthers; ++i) {
        // True for i = 0 as well, so the first page keeps nothing but the name.
        if (i % kPerPage == 0)
            canvas.newPage();
        // A grid of 10 columns and 50 rows: text 499 goes to x = 5500, y = 4510. At 10 points a
        // line is 83 dots high, so rows 90 dots apart do not run into each other and every text is
        // read back as a word of its own.
        canvas.drawText(100 + (i % 10) * 600, 100 + (i % kPerPage / 10) * 90,
                        sjis("選手") + std::to_string(i));
    }
    canvas.newPage();
    canvas.drawText(100, 100, text);
    canvas.endDoc();

    QString error;
    const auto pages = test::readPdfWords(path, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(pages.size(), kOthers / kPerPage + 2);
    for (int p = 1; p <= kOthers / kPerPage; ++p)
        QCOMPARE(pages[p].words.size(), kPerPage);
    QCOMPARE(pages[kOthers / kPerPage].words.last().text, u8q("選手9999"));
    const auto& first = pages.first().words;
    const auto& again = pages.last().words;
    QVERIFY(!first.isEmpty());
    // The name contains a full-width blank and may be read back as more than one word, so the
    // pages are compared word by word instead of assuming a count.
    QCOMPARE(again.size(), first.size());
    for (int w = 0; w < first.size(); ++w) {
        QCOMPARE(again[w].text, first[w].text);
        QCOMPARE(again[w].xMin, first[w].xMin);
        QCOMPARE(again[w].xMax, first[w].xMax);
        QCOMPARE(again[w].yMin, first[w].yMin);
        QCOMPARE(again[w].yMax, first[w].yMax);
    }
}

// The output format travels as an int and is cast back in the test. The first two rows expect the
// same message: a PDF printer without a file name counts as no printer, just like a native one
// without a queue.
void PrintPdfTest::failuresOfThePrinter_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("PDF without a file: no printer at all")
        << int(QPrinter::PdfFormat) << QString() << u8q("ﾃﾞﾌｫﾙﾄ ﾌﾟﾘﾝﾀが存在しません");
    QTest::newRow("native without printers")
        << int(QPrinter::NativeFormat) << QString() << u8q("ﾃﾞﾌｫﾙﾄ ﾌﾟﾘﾝﾀが存在しません");
    QTest::newRow("PDF file that cannot be written")
        << int(QPrinter::PdfFormat) << QStringLiteral("/nonexistent-folder/x.pdf")
        << u8q("ファイルに書き込めません: /nonexistent-folder/x.pdf");
}

void PrintPdfTest::failuresOfThePrinter()
{
    QFETCH(int, format);
    QFETCH(QString, file);
    QFETCH(QString, message);
    // Never a job for a real queue, even should the machine's printers show after all.
    QVERIFY(QPrinterInfo::availablePrinterNames().isEmpty());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::OutputFormat(format));
    printer.setOutputFileName(file);
    SheetState state;
    state.sheet = test::newScoreSheet(3, 2);
    // The message is compared as well as the type, since all the rows end in the same Failure
    // class.
    try {
        printing::printCheckList(printer, nullptr, state);
        QFAIL("no failure");
    } catch (const Failure& f) {
        QCOMPARE(toQString(f.message()), message);
    }
    // The job must give back the busy cursor on its way out through the exception; a cursor left
    // over would also disturb the tests that follow.
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

// The second job uses the same QPrinter with only the file name changed, so state left behind by
// the failed one would spoil it.
void PrintPdfTest::failedJobRestoresTheCursorAndTheNextPrintsCleanly()
{
    SheetState state;
    state.sheet = test::newScoreSheet(3, 2);
    QPrinter printer(QPrinter::HighResolution);
    setUpPdf(printer, QStringLiteral("/nonexistent-folder/x.pdf"));
    QVERIFY_THROWS_EXCEPTION(Failure, printing::printCheckList(printer, nullptr, state));
    QVERIFY(QApplication::overrideCursor() == nullptr);

    const QString path = m_dir.filePath(QStringLiteral("after-failure.pdf"));
    printer.setOutputFileName(path);
    QCOMPARE(printing::printCheckList(printer, nullptr, state), PrintOutcome::Printed);
    QString error;
    const auto pages = test::readPdfWords(path, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(pages.size(), 1);
    QVERIFY(pdfText(pages).contains(u8q("入力チェックリスト")));
}

void PrintPdfTest::cancelledJobLeavesNoFile()
{
    // Cancel after the first of two pages: the job is abandoned, no half-written PDF stays.
    class CancelAfterFirstPage : public QuietFeedback {
      public:
        // Returning false ends the job. Only page 1 does so, which is enough, as no further page
        // is then printed.
        bool pageDone(int page, int) override { return page != 1; }
    } feedback;
    const QString path = m_dir.filePath(QStringLiteral("cancelled.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    setUpPdf(printer, path);
    {
        // The canvas lives in a block of its own, so it is gone before the file is looked for and
        // before another canvas is put on the same printer.
        QPrinterCanvas canvas(printer);
        QCOMPARE(sp::printKojinSheet(canvas, feedback, sixGameResults(60), 6, PrintSettings{}),
                 PrintOutcome::Cancelled);
    }
    QVERIFY(!QFile::exists(path));

    // The same printer prints the next job whole.
    QuietFeedback quiet;
    QPrinterCanvas canvas(printer);
    QCOMPARE(sp::printKojinSheet(canvas, quiet, sixGameResults(60), 6, PrintSettings{}),
             PrintOutcome::Printed);
    QString error;
    QCOMPARE(test::readPdfWords(path, &error).size(), 2);
}

void PrintPdfTest::shownWindowIsPrintedWithoutRecomputing()
{
    SheetState state;
    TfrmKojin window(state);
    // Counts the computations, and its parity decides the order of the tied pair.
    int runs = 0;
    // The results command stands in: it fills the table with tied competitors and shows
    // the window; each run lists the tied pair in the other order.
    const auto runResults = [&] {
        ++runs;
        TextTable t = sixGameResults(4);
        // Competitors 2 and 3 share rank 2. On an even run row 3 moves in front of row 2, so a
        // second computation could not give the same text as the first.
        t.setCell(0, 2, "  2?");
        t.setCell(0, 3, "  2?");
        if (runs % 2 == 0)
            t.moveRow(3, 2);
        window.table() = t;
        // Showing the window is what marks its table as current. The next print then takes the
        // table as it stands and does not call runResults.
        window.show();
    };
    QPrinter printer(QPrinter::HighResolution);
    QStringList texts;
    for (int i = 0; i < 2; ++i) {
        const QString path = m_dir.filePath(QStringLiteral("shown%1.pdf").arg(i));
        setUpPdf(printer, path);
        // The first pass finds the window not yet shown and computes; the second finds it shown
        // and must leave runs at 1.
        QCOMPARE(printing::printKojinSheet(printer, nullptr, state, window, runResults),
                 PrintOutcome::Printed);
        QString error;
        texts << pdfText(test::readPdfWords(path, &error));
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    QCOMPARE(runs, 1);
    QVERIFY(window.isShown());
    // The tied pair stays in the order of the one computation.
    QVERIFY(texts[0].indexOf(u8q("選手2 ")) >= 0);
    QVERIFY(texts[0].indexOf(u8q("選手2 ")) < texts[0].indexOf(u8q("選手3 ")));
    QCOMPARE(texts[1], texts[0]);

    window.hide(); // as after a change of the sheet: the next print recomputes
    setUpPdf(printer, m_dir.filePath(QStringLiteral("again.pdf")));
    QCOMPARE(printing::printKojinSheet(printer, nullptr, state, window, runResults), PrintOutcome::Printed);
    QCOMPARE(runs, 2);
}

void PrintPdfTest::progressDialog_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("shows");
    // Pages of 50 ms each: three pages never show the dialog (even a slow first page on a busy
    // machine keeps the estimate well under a second); five seconds show it (as soon as the
    // job looks longer than a second) and its Cancel ends the job.
    QTest::newRow("short job") << 3 << false;
    QTest::newRow("long job") << 100 << true;
}

void PrintPdfTest::progressDialog()
{
    QFETCH(int, pages);
    QFETCH(bool, shows);
    PrintProgress progress(nullptr);
    // The dialog and the busy cursor exist from here until setBusy(false), so the pointer fetched
    // below must not be used after that call.
    progress.setBusy(true);
    QVERIFY(QApplication::overrideCursor() != nullptr);
    QProgressDialog* dialog = progress.dialog();
    QVERIFY(dialog);

    bool shown = false;
    bool going = true;
    int page = 0;
    while (going && page < pages) {
        QThread::msleep(50);
        ++page;
        // Seen at the earliest one page after pageDone has brought the dialog up. The flag makes
        // sure that Cancel is clicked only once.
        if (dialog->isVisible() && !shown) {
            shown = true;
            QPushButton* cancel = dialog->findChild<QPushButton*>();
            QVERIFY(cancel);
            QCOMPARE(cancel->text(), u8q("ｷｬﾝｾﾙ"));
            // The click is queued, not made at once. Nothing else in this loop handles events, so
            // it is delivered inside pageDone, which then returns false.
            QTimer::singleShot(0, cancel, &QPushButton::click);
        }
        going = progress.pageDone(page, pages);
    }
    QCOMPARE(shown, shows);
    QCOMPARE(going, !shows); // Cancel, and only Cancel, ends the job early
    if (shows)
        QVERIFY(page < pages);
    progress.setBusy(false);
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(progress.dialog() == nullptr);
}

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included here;
// without it the program would not link.
QTEST_MAIN(PrintPdfTest)
#include "PrintPdfTest.moc"

#include "PdfText.h"
#include "UiFixture.h"

#include "app/Main.h"
#include "platform/Fonts.h"
#include "platform/Printer.h"
#include "platform/Text.h"
#include "results/Dantai.h"
#include "results/Kojin.h"
#include "sheet/Cp932.h"
#include "sheet/SheetState.h"

#include <QAction>
#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace sp;

namespace {

// The program's printer, printing to a PDF file at 600 dpi on A4 portrait.
void printToPdf(const QString& path)
{
    QPrinter& printer = programPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setResolution(600);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
}

QStringList pdfWords(const QString& path)
{
    QString error;
    const auto pages = test::readPdfWords(path, &error);
    if (!error.isEmpty())
        qWarning("%s", qPrintable(error));
    QStringList words;
    for (const auto& page : pages)
        for (const auto& w : page.words)
            words << w.text;
    return words;
}

// Indexes of the words in the order they are printed (-1 for a missing one).
QList<int> positions(const QStringList& words, const QStringList& wanted)
{
    QList<int> out;
    for (const QString& w : wanted)
        out << words.indexOf(w);
    return out;
}

// The program's windows for one test. The main window is hidden before it is destroyed:
// ~TfrmMain otherwise hides its grid after the sheet is gone (reported to its owner).
struct Windows : uitest::MainWindowFixture {
    ~Windows() { main().hide(); }
};

} // namespace

class PrintMenuTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { fonts::installSubstitutions(); }
    void checkListPrintsTheSheetAsTyped();
    void kojinSheetComputesWhenHiddenAndPrintsAShownWindowUnchanged();
    void dantaiSheetFormatsItsNumbers();
    void tooWideTableIsRefusedAndTheWindowStaysShown();
    void printerFailureEndsInTheErrorBox();

  private:
    QTemporaryDir m_dir;
};

void PrintMenuTest::checkListPrintsTheSheetAsTyped()
{
    Windows f;
    QVERIFY(f.newSheet(3));
    f.setCell(4, 1, QStringLiteral("187"));
    f.enterCell(1, 1, u8q("ストライク会")); // Enter makes the print menus usable
    const QString path = m_dir.filePath(QStringLiteral("proof.pdf"));
    printToPdf(path);
    const bool modified = f.state().Modified;
    f.modals().clear();
    QVERIFY(f.triggerAction(QStringLiteral("mnuProof")));
    QVERIFY2(f.modals().seen().empty(), qPrintable(f.modals().texts().join(QLatin1Char('|'))));
    const QStringList words = pdfWords(path);
    QVERIFY(words.contains(u8q("入力チェックリスト")));
    QVERIFY(words.contains(u8q("ストライク会")));
    QVERIFY(words.contains(QStringLiteral("187")));
    QCOMPARE(f.state().Modified, modified);
}

void PrintMenuTest::kojinSheetComputesWhenHiddenAndPrintsAShownWindowUnchanged()
{
    Windows f;
    QVERIFY(f.newSheet(3));
    const char* names[] = {"Ａ", "Ｂ", "Ｃ"};
    const char* scores[] = {"150", "200", "200"}; // Ｂ and Ｃ tie
    f.state().sheet.setRowCount(4);
    for (int r = 1; r <= 3; ++r) {
        f.setCell(2, r, u8q(names[r - 1]));
        for (int g = 4; g <= 6; ++g)
            f.setCell(g, r, QString::fromLatin1(scores[r - 1]));
    }
    f.enterCell(1, 1, u8q("会"));
    TfrmKojin& window = *f.main().frmKojin();
    QVERIFY(!window.isShown());

    const QString first = m_dir.filePath(QStringLiteral("kojin1.pdf"));
    printToPdf(first);
    f.modals().clear();
    QVERIFY(f.triggerAction(QStringLiteral("mnuKojinPrint")));
    QVERIFY2(f.modals().seen().empty(), qPrintable(f.modals().texts().join(QLatin1Char('|'))));
    QVERIFY(window.isShown()); // the results command ran and showed it
    const QStringList words1 = pdfWords(first);
    QVERIFY(words1.contains(u8q("個")));
    QVERIFY(words1.contains(QStringLiteral("600")));
    QVERIFY(words1.contains(QStringLiteral("1?"))); // Ｂ and Ｃ share rank 1

    // A shown window is printed as it stands: a mark put into its table shows on paper, and
    // the tied pair keeps its order.
    window.table().setCell(1, 1, "77");
    const QString second = m_dir.filePath(QStringLiteral("kojin2.pdf"));
    printToPdf(second);
    QVERIFY(f.triggerAction(QStringLiteral("mnuKojinPrint")));
    const QStringList words2 = pdfWords(second);
    QVERIFY(words2.contains(QStringLiteral("77")));
    const QStringList tied = {u8q("Ｂ"), u8q("Ｃ")};
    const QList<int> order1 = positions(words1, tied);
    const QList<int> order2 = positions(words2, tied);
    QVERIFY(!order1.contains(-1) && !order2.contains(-1));
    QCOMPARE(order1[0] < order1[1], order2[0] < order2[1]);
}

void PrintMenuTest::dantaiSheetFormatsItsNumbers()
{
    Windows f;
    QVERIFY(f.newSheet(3));
    f.state().sheet.setRowCount(3);
    const char* scores[] = {"190", "190", "196"};
    for (int g = 4; g <= 6; ++g) {
        f.setCell(g, 1, QString::fromLatin1(scores[g - 4])); // no affiliation: （無名）
        f.setCell(g, 2, QStringLiteral("300"));
    }
    f.enterCell(1, 2, u8q("ストライク会"));
    const QString path = m_dir.filePath(QStringLiteral("dantai.pdf"));
    printToPdf(path);
    f.modals().clear();
    QVERIFY(f.triggerAction(QStringLiteral("mnuDantaiPrint")));
    QVERIFY2(f.modals().seen().empty(), qPrintable(f.modals().texts().join(QLatin1Char('|'))));
    QVERIFY(f.main().frmDantai()->isShown());
    const QStringList words = pdfWords(path);
    QVERIFY(words.contains(u8q("団")));
    QVERIFY(words.contains(u8q("（無名）")));
    QVERIFY(words.contains(QStringLiteral("576")));   // total pins
    QVERIFY(words.contains(QStringLiteral("192.0"))); // average per game, one decimal
    QVERIFY(words.contains(QStringLiteral("900.0"))); // the other team's average
    QVERIFY(words.contains(QStringLiteral("300.0")));
}

void PrintMenuTest::tooWideTableIsRefusedAndTheWindowStaysShown()
{
    Windows f;
    QVERIFY(f.newSheet(6));
    f.enterCell(2, 1, u8q("山田"));
    const QString path = m_dir.filePath(QStringLiteral("wide.pdf"));
    printToPdf(path);
    programPrinter().setPageSize(QPageSize(QPageSize::A6)); // far too narrow for 15 columns
    f.modals().clear();
    f.modals().answerNextModal(QStringLiteral("OK"));
    QVERIFY(f.triggerAction(QStringLiteral("mnuKojinPrint")));
    QVERIFY(f.modals().allAnswered());
    QCOMPARE(f.modals().texts(), QStringList{u8q("表幅が大きすぎるので印刷できません。")});
    QCOMPARE(f.modals().seen().front().title, u8q("警告"));
    QVERIFY(f.main().frmKojin()->isShown());
    QVERIFY(!QFile::exists(path));
}

void PrintMenuTest::printerFailureEndsInTheErrorBox()
{
    Windows f;
    QVERIFY(f.newSheet(2));
    f.enterCell(2, 1, u8q("山田"));
    printToPdf(QString()); // PDF output and no file: as on a machine without any printer
    QVERIFY(QPrinterInfo::availablePrinterNames().isEmpty()); // nothing can reach a real queue
    f.modals().clear();
    f.modals().answerNextModal(QStringLiteral("OK"));
    QVERIFY(f.triggerAction(QStringLiteral("mnuProof")));
    QVERIFY(f.modals().allAnswered());
    QCOMPARE(f.modals().texts(), QStringList{u8q("ﾃﾞﾌｫﾙﾄ ﾌﾟﾘﾝﾀが存在しません.")});
    QCOMPARE(f.modals().seen().front().title, u8q("ストライクパッド"));
    QVERIFY(QApplication::overrideCursor() == nullptr);

    // The next print starts cleanly.
    const QString path = m_dir.filePath(QStringLiteral("after.pdf"));
    printToPdf(path);
    QVERIFY(f.triggerAction(QStringLiteral("mnuProof")));
    QVERIFY(pdfWords(path).contains(u8q("入力チェックリスト")));
}

QTEST_MAIN(PrintMenuTest)
#include "PrintMenuTest.moc"

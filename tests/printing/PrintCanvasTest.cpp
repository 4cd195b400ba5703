// The printer canvas gathers the texts of a page and draws them together: its PDF pages must
// look, pixel for pixel, and read, word for word, as if every text had been drawn in turn, its
// white box and then its glyphs, with rules, pen changes and new pages between them in place.
#include "PdfText.h"

#include "platform/Fonts.h"
#include "platform/Text.h"
#include "printing/QPrinterCanvas.h"
#include "sheet/Cp932.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>

#include <limits>
#include <string>
#include <variant>
#include <vector>

using namespace sp;

namespace {

constexpr int kDpi = 600;

struct Face {
    const char* name;
};
struct Size {
    int points;
};
struct Pen {
    int dots;
};
struct Text {
    int x, y;
    const char* text;
};
struct Line {
    int x1, y1, x2, y2;
};
struct NewPage {};
using Step = std::variant<Face, Size, Pen, Text, Line, NewPage>;

void setUpPdf(QPrinter& printer, const QString& path)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setResolution(kDpi);
    printer.setPageSize(QPageSize(QPageSize::A5));
}

// The steps on the canvas.
void drawOnCanvas(const QString& path, const std::vector<Step>& steps)
{
    QPrinter printer(QPrinter::HighResolution);
    setUpPdf(printer, path);
    QPrinterCanvas canvas(printer);
    canvas.beginDoc("canvas");
    for (const Step& step : steps) {
        if (const auto* f = std::get_if<Face>(&step))
            canvas.setFontFace(sjis(f->name));
        else if (const auto* s = std::get_if<Size>(&step))
            canvas.setFontSize(s->points);
        else if (const auto* p = std::get_if<Pen>(&step))
            canvas.setPenWidth(p->dots);
        else if (const auto* t = std::get_if<Text>(&step))
            canvas.drawText(t->x, t->y, sjis(t->text));
        else if (const auto* l = std::get_if<Line>(&step))
            canvas.drawLine(l->x1, l->y1, l->x2, l->y2);
        else
            canvas.newPage();
    }
    canvas.endDoc();
}

// The same steps straight on a painter, every text in turn: a white box of the text's
// advance and the font's height, then the text's glyphs on the font's ascent.
void drawInTurn(const QString& path, const std::vector<Step>& steps)
{
    QPrinter printer(QPrinter::HighResolution);
    setUpPdf(printer, path);
    QPainter painter(&printer);
    QFont font;
    font.setStyleStrategy(QFont::PreferDefault);
    painter.setFont(font);
    int penWidth = 1;
    const auto setPen = [&] { painter.setPen(QPen(Qt::black, penWidth, Qt::SolidLine, Qt::FlatCap)); };
    setPen();
    for (const Step& step : steps) {
        if (const auto* f = std::get_if<Face>(&step)) {
            font.setFamily(u8q(f->name));
            painter.setFont(font);
        } else if (const auto* s = std::get_if<Size>(&step)) {
            font.setPointSize(s->points);
            painter.setFont(font);
        } else if (const auto* p = std::get_if<Pen>(&step)) {
            penWidth = p->dots;
            setPen();
        } else if (const auto* t = std::get_if<Text>(&step)) {
            QTextLayout layout(u8q(t->text), painter.font(), painter.device());
            layout.beginLayout();
            QTextLine line = layout.createLine();
            line.setLineWidth(std::numeric_limits<int>::max() / 4);
            layout.endLayout();
            const QFontMetrics metrics = painter.fontMetrics();
            painter.fillRect(QRect(t->x, t->y, qRound(line.horizontalAdvance()), metrics.height()),
                             Qt::white);
            const QPointF origin(t->x, t->y + metrics.ascent());
            for (QGlyphRun run : layout.glyphRuns()) {
                QList<QPointF> positions = run.positions();
                for (QPointF& pos : positions)
                    pos -= QPointF(0, line.ascent());
                run.setPositions(positions);
                painter.drawGlyphRun(origin, run);
            }
        } else if (const auto* l = std::get_if<Line>(&step)) {
            painter.drawLine(l->x1, l->y1, l->x2, l->y2);
        } else {
            printer.newPage();
        }
    }
    painter.end();
}

// The pages of a PDF file rendered by pdftoppm (poppler-utils), one image file's bytes each.
QList<QByteArray> renderPages(const QString& pdf, int dpi, QString* error)
{
    QTemporaryDir dir;
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-r"), QString::number(dpi), pdf, dir.filePath(QStringLiteral("page"))});
    if (!pdftoppm.waitForFinished(60000) || pdftoppm.exitStatus() != QProcess::NormalExit ||
        pdftoppm.exitCode() != 0) {
        *error = QStringLiteral("pdftoppm (poppler-utils) failed: ") + pdftoppm.errorString() +
                 QString::fromUtf8(pdftoppm.readAllStandardError());
        return {};
    }
    QList<QByteArray> pages;
    for (const QString& name :
         QDir(dir.path()).entryList({QStringLiteral("page*.ppm")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            pages.append(f.readAll());
    }
    return pages;
}

// A table of texts at 11 points, rows H = 91 dots apart as the sheets print them, the
// second column too narrow for its names and the third over the second's ends.
std::vector<Step> crowdedTable(int rows)
{
    static const char* const names[] = {"山田　太郎ｇｙ", "Wjgyp_Qqy|", "ストライク会（株）＿", "選手12345"};
    std::vector<Step> steps{Face{"ＭＳ 明朝"}, Size{11}};
    for (int r = 0; r < rows; ++r) {
        const int y = 455 + r * 91;
        steps.push_back(Text{270, y, " 12"});
        steps.push_back(Text{495, y, names[r % 4]});
        steps.push_back(Text{900, y, names[(r + 1) % 4]});
        steps.push_back(Text{1600, y, "  234"});
    }
    return steps;
}

// The words of a page with their places, in an order of their own: pdftotext may list two
// words at one place either way round.
QStringList placed(const QList<test::PdfWord>& words)
{
    QStringList list;
    for (const test::PdfWord& w : words)
        list.append(QStringLiteral("%1 %2 %3 %4 %5")
                        .arg(w.yMin, 0, 'f', 6)
                        .arg(w.xMin, 0, 'f', 6)
                        .arg(w.yMax, 0, 'f', 6)
                        .arg(w.xMax, 0, 'f', 6)
                        .arg(w.text));
    list.sort();
    return list;
}

} // namespace

class PrintCanvasTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { fonts::installSubstitutions(); }
    void pagesRenderAsTextsDrawnInTurn_data();
    void pagesRenderAsTextsDrawnInTurn();
    void abandonedTextsStayOutOfTheNextJob();

  private:
    QTemporaryDir m_dir;
};

void PrintCanvasTest::pagesRenderAsTextsDrawnInTurn_data()
{
    QTest::addColumn<std::vector<Step>>("steps");

    QTest::newRow("texts apart, the boxes of neighbouring rows overlapping")
        << std::vector<Step>{Face{"ＭＳ ゴシック"},
                             Size{11},
                             Text{100, 100, "入力チェックリスト"},
                             Text{100, 191, "山田　太郎"},
                             Text{100, 282, "ﾊﾝﾃﾞｨ 123"},
                             Face{"ＭＳ 明朝"},
                             Text{1500, 100, "1 ページ"},
                             Text{1500, 191, "ジ"},
                             Text{1500, 282, "gyp"}};
    QTest::newRow("texts over their neighbours' boxes") << crowdedTable(24);
    // Each box over the end of the text before it, whose glyphs a reader of the file takes
    // for one word with the next text's.
    QTest::newRow("texts running into the next")
        << std::vector<Step>{Face{"ＭＳ ゴシック"},    Size{11},
                             Text{100, 100, "太郎12"}, Text{366, 100, "19"},
                             Text{100, 191, "会員99"}, Text{370, 191, "1234"},
                             Text{100, 282, "ｇ"},     Text{180, 282, "ｇ"},
                             Text{260, 282, "ｇ"}};

    std::vector<Step> stacked{Face{"ＭＳ ゴシック"}, Size{11}};
    for (int i = 0; i < 30; ++i) {
        // Each box over the ink of the one before, and runs of two faces and sizes in between.
        stacked.push_back(Text{100 + i * 37, 100 + i * 41, "重なりｇｙ_|Ｗ"});
        stacked.push_back(Text{300 + i * 53, 200 + i * 29, "上書き文字"});
        if (i % 5 == 0)
            stacked.push_back(Face{i % 10 ? "ＭＳ ゴシック" : "ＭＳ 明朝"});
        if (i % 7 == 0)
            stacked.push_back(Size{9 + i % 8});
    }
    stacked.push_back(Text{100, 100, "同じ所"});
    stacked.push_back(Text{100, 100, "重ねて"});
    QTest::newRow("texts stacked over each other, faces and sizes changing") << stacked;

    std::vector<Step> many{Face{"ＭＳ ゴシック"}, Size{6}};
    for (int i = 0; i < 9000; ++i)
        many.push_back(Text{50 + (i % 60) * 55, 50 + (i / 60) * 30, i % 2 ? "ｇ字" : "_|"});
    QTest::newRow("more texts on a page than are kept pending") << many;

    // More distinct texts than a generation of the shaped ones, each met once, then again in
    // turn: those met once are let go, those met again kept, and both print alike.
    std::vector<Step> distinct{Face{"ＭＳ 明朝"}, Size{6}};
    static std::vector<std::string> numbers;
    for (int i = 0; i < 4500; ++i)
        numbers.push_back(std::to_string(100000 + i));
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 4500; ++i) {
            if (i % 1500 == 0 && (round > 0 || i > 0))
                distinct.push_back(NewPage{});
            distinct.push_back(Text{50 + (i % 30) * 110, 50 + (i % 1500 / 30) * 30,
                                    numbers[static_cast<std::size_t>(i)].c_str()});
        }
    }
    QTest::newRow("texts met once and again, more than are kept shaped") << distinct;

    QTest::newRow("rules, pens and pages between the texts")
        << std::vector<Step>{Face{"ＭＳ ゴシック"},
                             Size{11},
                             Text{100, 100, "線の下"},
                             Text{100, 191, "ｇｙ線の下"},
                             Pen{3},
                             Line{50, 150, 1200, 150}, // over both texts
                             Pen{1},
                             Line{50, 240, 1200, 240},
                             Text{300, 120, "線の上"}, // its box over both rules
                             Text{300, 211, "箱"},
                             NewPage{},
                             Text{100, 100, "次の頁"},
                             Line{0, 0, 400, 400},
                             Text{200, 150, "最後の箱"}}; // drawn when the job ends
}

void PrintCanvasTest::pagesRenderAsTextsDrawnInTurn()
{
    QFETCH(std::vector<Step>, steps);
    const QString tag =
        QString::fromLatin1(QTest::currentDataTag()).left(12).replace(QLatin1Char(' '), QLatin1Char('_'));
    const QString canvasPdf = m_dir.filePath(tag + QStringLiteral("-canvas.pdf"));
    const QString inTurnPdf = m_dir.filePath(tag + QStringLiteral("-in-turn.pdf"));
    drawOnCanvas(canvasPdf, steps);
    drawInTurn(inTurnPdf, steps);

    QString error;
    const auto expectedWords = test::readPdfWords(inTurnPdf, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const auto words = test::readPdfWords(canvasPdf, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(words.size(), expectedWords.size());
    for (qsizetype p = 0; p < words.size(); ++p)
        QCOMPARE(placed(words[p].words), placed(expectedWords[p].words));

    const auto expected = renderPages(inTurnPdf, 200, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const auto pages = renderPages(canvasPdf, 200, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(!expected.isEmpty());
    QCOMPARE(pages.size(), expected.size());
    for (qsizetype p = 0; p < pages.size(); ++p)
        QVERIFY2(pages[p] == expected[p], qPrintable(QStringLiteral("page %1 renders otherwise").arg(p + 1)));
}

void PrintCanvasTest::abandonedTextsStayOutOfTheNextJob()
{
    const QString abandoned = m_dir.filePath(QStringLiteral("abandoned.pdf"));
    const QString next = m_dir.filePath(QStringLiteral("next.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    setUpPdf(printer, abandoned);
    QPrinterCanvas canvas(printer);
    canvas.beginDoc("abandoned");
    canvas.setFontFace(sjis("ＭＳ ゴシック"));
    canvas.setFontSize(11);
    canvas.drawText(100, 100, sjis("捨てる"));
    canvas.abortDoc();
    QVERIFY(!QFile::exists(abandoned));

    printer.setOutputFileName(next);
    canvas.beginDoc("next");
    canvas.drawText(100, 300, sjis("残す"));
    canvas.endDoc();
    QString error;
    const auto pages = test::readPdfWords(next, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages[0].words.size(), 1);
    QCOMPARE(pages[0].words[0].text, u8q("残す"));
}

QTEST_MAIN(PrintCanvasTest)
#include "PrintCanvasTest.moc"

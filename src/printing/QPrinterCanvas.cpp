#include "printing/QPrinterCanvas.h"

#include "platform/Text.h"
#include "sheet/Cp932.h"
#include "sheet/Failure.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QPen>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringList>
#include <QTextLayout>

#include <limits>

namespace sp {

namespace {

[[noreturn]] void failNoPrinter()
{
    throw Failure(sjis("ﾃﾞﾌｫﾙﾄ ﾌﾟﾘﾝﾀが存在しません"));
}

[[noreturn]] void failInvalidPrinter()
{
    throw Failure(sjis("選択したﾌﾟﾘﾝﾀは有効ではありません"));
}

bool printsToFile(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat;
}

} // namespace

QPrinterCanvas::QPrinterCanvas(QPrinter& printer, PrinterUse use) : m_printer(printer), m_use(use)
{
    m_font.setStyleStrategy(QFont::PreferDefault);
    // Pages for the screen need no printer: any printer's layout will do, a missing one too.
    if (use == PrinterUse::Preview)
        return;
    if (printsToFile(printer)) {
        // Without any printer Qt sets up PDF output with no file: nothing to print on.
        if (printer.outputFileName().isEmpty())
            failNoPrinter();
    } else {
        const QStringList printers = QPrinterInfo::availablePrinterNames();
        if (printers.isEmpty())
            failNoPrinter();
        if (!printer.isValid() || !printers.contains(printer.printerName()))
            failInvalidPrinter();
    }
}

QPrinterCanvas::~QPrinterCanvas()
{
    abortDoc();
}

int QPrinterCanvas::pageWidth() const
{
    return m_printer.pageLayout().paintRectPixels(m_printer.resolution()).width();
}

int QPrinterCanvas::pageHeight() const
{
    return m_printer.pageLayout().paintRectPixels(m_printer.resolution()).height();
}

int QPrinterCanvas::resolution() const
{
    return m_printer.resolution();
}

void QPrinterCanvas::setFontFace(const std::string& face)
{
    m_font.setFamily(toQString(face));
    applyFont();
}

void QPrinterCanvas::setFontSize(int points)
{
    m_font.setPointSize(points);
    applyFont();
}

void QPrinterCanvas::applyFont()
{
    m_current = nullptr;
    if (m_painter.isActive())
        m_painter.setFont(m_font);
}

void QPrinterCanvas::setPenWidth(int dots)
{
    m_penWidth = dots;
    if (m_painter.isActive())
        m_painter.setPen(QPen(Qt::black, m_penWidth, Qt::SolidLine, Qt::FlatCap));
}

const QPrinterCanvas::ShapedText& QPrinterCanvas::shaped(const std::string& text)
{
    if (!m_current) {
        const QFont& font = m_painter.font();
        for (FontTexts& f : m_fonts)
            if (f.font == font)
                m_current = &f;
        if (!m_current) {
            const QFontMetrics metrics = m_painter.fontMetrics();
            m_current = &m_fonts.emplace_back(FontTexts{font, metrics.ascent(), metrics.height(), {}, {}});
        }
    }
    FontTexts& f = *m_current;
    if (const auto it = f.texts.find(text); it != f.texts.end())
        return it->second;
    ShapedText shape;
    if (const auto old = f.older.find(text); old != f.older.end()) {
        shape = std::move(old->second);
        f.older.erase(old);
    } else {
        const QString s = toQString(text);
        QTextLayout layout(s, f.font, m_painter.device());
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(std::numeric_limits<int>::max() / 4);
        layout.endLayout();
        shape.runs = layout.glyphRuns();
        const QPointF baseline(0, line.ascent());
        for (QGlyphRun& run : shape.runs) {
            QList<QPointF> positions = run.positions();
            for (QPointF& p : positions)
                p -= baseline;
            run.setPositions(positions);
        }
        // The line's advance is what the font's metrics give the whole text, without shaping
        // it a second time.
        shape.width = qRound(line.horizontalAdvance());
    }
    if (f.texts.size() >= kShapedGeneration) {
        f.older.swap(f.texts);
        f.texts.clear();
    }
    return f.texts.emplace(text, std::move(shape)).first->second;
}

void QPrinterCanvas::drawText(int x, int y, const std::string& text)
{
    const ShapedText& t = shaped(text);
    m_painter.fillRect(QRect(x, y, t.width, m_current->height), Qt::white);
    const QPointF origin(x, y + m_current->ascent);
    for (const QGlyphRun& run : t.runs)
        m_painter.drawGlyphRun(origin, run);
}

void QPrinterCanvas::drawLine(int x1, int y1, int x2, int y2)
{
    m_painter.drawLine(x1, y1, x2, y2);
}

void QPrinterCanvas::beginDoc(const std::string& name)
{
    m_printer.setDocName(toQString(name));
    if (!m_painter.begin(&m_printer)) {
        if (printsToFile(m_printer)) {
            const QString path = QDir::toNativeSeparators(m_printer.outputFileName());
            throw Failure(sjis("ファイルに書き込めません: ") + toCp932(path).value_or(std::string()));
        }
        failInvalidPrinter();
    }
    m_painter.setFont(m_font);
    m_painter.setPen(QPen(Qt::black, m_penWidth, Qt::SolidLine, Qt::FlatCap));
    m_current = nullptr;
}

void QPrinterCanvas::newPage()
{
    if (!m_printer.newPage())
        throw Failure(sjis("印刷中にエラーが発生しました"));
}

void QPrinterCanvas::endDoc()
{
    if (!m_painter.end())
        throw Failure(sjis("印刷中にエラーが発生しました"));
}

void QPrinterCanvas::abortDoc() noexcept
{
    if (!m_painter.isActive())
        return;
    if (m_use == PrinterUse::Preview) {
        // The preview's engine frees its pages on abort but keeps them listed for the preview
        // to draw; ending keeps them valid, and a preview has no job or file to abandon.
        m_painter.end();
        return;
    }
    m_printer.abort();
    m_painter.end();
    // An abandoned PDF would be a half-written file; it is not left behind.
    if (printsToFile(m_printer))
        QFile::remove(m_printer.outputFileName());
}

} // namespace sp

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

#include <algorithm>
#include <cmath>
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

// The union of the outlines of a run's glyphs; glyphs without any (blanks) add nothing.
QRectF inkOf(const QGlyphRun& run)
{
    QRectF ink;
    const QRawFont font = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
        const QRectF glyph = font.boundingRect(glyphs[i]);
        if (!glyph.isEmpty())
            ink |= glyph.translated(positions[i]);
    }
    return ink;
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
    flush();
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
            m_current =
                &m_fonts.emplace_back(FontTexts{font, metrics.ascent(), metrics.height(), {}, {}, {}, {}});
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
            shape.ink |= inkOf(run);
        }
        // The line's advance is what the font's metrics give the whole text, without shaping
        // it a second time.
        shape.width = qRound(line.horizontalAdvance());
        // A text met for the first time lately is drawn and let go.
        const std::size_t hash = std::hash<std::string>()(text);
        if (!f.seen.contains(hash) && !f.seenOlder.contains(hash)) {
            if (f.seen.size() >= kShapedGeneration) {
                f.seenOlder.swap(f.seen);
                f.seen.clear();
            }
            f.seen.insert(hash);
            m_once = std::move(shape);
            return m_once;
        }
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
    const int height = m_current->height;
    // A box of no width or height still takes its place in the order, a dot at least.
    const InkRect box{x, y, static_cast<long long>(x) + std::max(t.width, 1),
                      static_cast<long long>(y) + std::max(height, 1)};
    if (m_boxes.size() >= static_cast<qsizetype>(kMostPending) || coversPendingInk(box))
        flush();
    m_boxes.append(QRect(x, y, t.width, height));

    const QPointF origin(x, y + m_current->ascent);
    for (const QGlyphRun& run : t.runs) {
        const QRawFont font = run.rawFont();
        PendingRun* last = m_runCount ? &m_runs[m_runCount - 1] : nullptr;
        if (!last || !(last->font == font) || last->flags != run.flags()) {
            if (m_runCount == m_runs.size())
                m_runs.emplace_back();
            last = &m_runs[m_runCount++];
            last->font = font;
            last->flags = run.flags();
        }
        last->glyphs.append(run.glyphIndexes());
        // The sum the painter forms when it draws the run at origin, so every glyph lands on
        // the same fraction of a dot.
        for (const QPointF& p : run.positions())
            last->positions.append(origin + p);
    }
    if (t.ink.isEmpty()) // blanks only
        return;
    const QRectF ink = t.ink.translated(origin);
    addPendingInk({static_cast<long long>(std::floor(ink.left())) - kInkMargin,
                   static_cast<long long>(std::floor(ink.top())) - kInkMargin,
                   static_cast<long long>(std::ceil(ink.right())) + kInkMargin,
                   static_cast<long long>(std::ceil(ink.bottom())) + kInkMargin});
}

namespace {

// The band of the ink index that y falls in: monotone in y, clamped to the bands there are.
std::size_t inkBand(long long y, int bandHeight, std::size_t bands)
{
    const long long band = y < 0 ? 0 : y / bandHeight;
    return static_cast<std::size_t>(std::min<long long>(band, static_cast<long long>(bands) - 1));
}

} // namespace

bool QPrinterCanvas::coversPendingInk(const InkRect& box) const
{
    if (m_inkBands.empty())
        return false;
    const std::size_t first = inkBand(box.top, kInkBand, m_ink.size());
    const std::size_t last = inkBand(box.bottom - 1, kInkBand, m_ink.size());
    for (std::size_t b = first; b <= last; ++b)
        for (const InkRect& ink : m_ink[b])
            if (box.left < ink.right && ink.left < box.right && box.top < ink.bottom && ink.top < box.bottom)
                return true;
    return false;
}

void QPrinterCanvas::addPendingInk(const InkRect& ink)
{
    if (m_ink.empty())
        m_ink.resize(static_cast<std::size_t>(std::max(0, pageHeight())) / kInkBand + 1);
    const std::size_t first = inkBand(ink.top, kInkBand, m_ink.size());
    const std::size_t last = inkBand(ink.bottom - 1, kInkBand, m_ink.size());
    for (std::size_t b = first; b <= last; ++b) {
        if (m_ink[b].empty())
            m_inkBands.push_back(static_cast<int>(b));
        m_ink[b].push_back(ink);
    }
}

void QPrinterCanvas::flush()
{
    if (!m_boxes.isEmpty()) {
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(Qt::white);
        // One fill each, as a lone box is filled: a renderer snaps the edges of a lone
        // rectangle to its pixels, not those of several in one path.
        for (const QRect& box : std::as_const(m_boxes))
            m_painter.drawRect(box);
        m_painter.setBrush(Qt::NoBrush);
        m_painter.setPen(QPen(Qt::black, m_penWidth, Qt::SolidLine, Qt::FlatCap));
    }
    for (std::size_t i = 0; i < m_runCount; ++i) {
        const PendingRun& pending = m_runs[i];
        QGlyphRun run;
        run.setRawFont(pending.font);
        run.setFlags(pending.flags);
        run.setGlyphIndexes(pending.glyphs);
        run.setPositions(pending.positions);
        m_painter.drawGlyphRun(QPointF(), run);
    }
    discardPending();
}

void QPrinterCanvas::discardPending()
{
    m_boxes.clear();
    for (std::size_t i = 0; i < m_runCount; ++i) {
        m_runs[i].glyphs.clear();
        m_runs[i].positions.clear();
    }
    m_runCount = 0;
    for (int b : m_inkBands)
        m_ink[static_cast<std::size_t>(b)].clear();
    m_inkBands.clear();
}

void QPrinterCanvas::drawLine(int x1, int y1, int x2, int y2)
{
    flush();
    m_painter.drawLine(x1, y1, x2, y2);
}

void QPrinterCanvas::beginDoc(const std::string& name)
{
    discardPending();
    m_ink.clear(); // sized to this job's pages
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
    flush();
    if (!m_printer.newPage())
        throw Failure(sjis("印刷中にエラーが発生しました"));
}

void QPrinterCanvas::endDoc()
{
    flush();
    if (!m_painter.end())
        throw Failure(sjis("印刷中にエラーが発生しました"));
}

void QPrinterCanvas::abortDoc() noexcept
{
    discardPending();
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

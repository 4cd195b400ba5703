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
            shape.ink |= inkOf(run);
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
    const int height = m_current->height;
    Extent box{x, y, static_cast<long long>(x) + t.width, static_cast<long long>(y) + height, 0, false};
    box.layer = layerFor(box);
    const QPointF origin(x, y + m_current->ascent);
    Extent ink{0, 0, 0, 0, box.layer, true};
    if (!t.ink.isEmpty()) {
        const QRectF r = t.ink.translated(origin);
        ink.left = static_cast<long long>(std::floor(r.left())) - kInkMargin;
        ink.top = static_cast<long long>(std::floor(r.top())) - kInkMargin;
        ink.right = static_cast<long long>(std::ceil(r.right())) + kInkMargin;
        ink.bottom = static_cast<long long>(std::ceil(r.bottom())) + kInkMargin;
        ink.layer = std::max(box.layer, layerFor(ink));
    }
    if (static_cast<std::size_t>(ink.layer) >= m_layerCount) {
        if (m_layerCount == m_layers.size())
            m_layers.emplace_back();
        ++m_layerCount;
    }
    m_layers[static_cast<std::size_t>(box.layer)].boxes.append(QRect(x, y, t.width, height));
    addExtent(box);
    if (t.ink.isEmpty())
        return;
    addExtent(ink);

    Layer& layer = m_layers[static_cast<std::size_t>(ink.layer)];
    for (const QGlyphRun& run : t.runs) {
        const QRawFont font = run.rawFont();
        PendingRun* last = layer.runCount ? &layer.runs[layer.runCount - 1] : nullptr;
        if (!last || !(last->font == font) || last->flags != run.flags()) {
            if (layer.runCount == layer.runs.size())
                layer.runs.emplace_back();
            last = &layer.runs[layer.runCount++];
            last->font = font;
            last->flags = run.flags();
        }
        last->glyphs.append(run.glyphIndexes());
        // The sum the painter forms when it draws the run at origin, so every glyph lands on
        // the same fraction of a dot.
        for (const QPointF& p : run.positions())
            last->positions.append(origin + p);
    }
}

namespace {

// The band of the extent index that y falls in: monotone in y, clamped to the bands there are.
std::size_t bandOf(long long y, int bandHeight, std::size_t bands)
{
    const long long band = y < 0 ? 0 : y / bandHeight;
    return static_cast<std::size_t>(std::min<long long>(band, static_cast<long long>(bands) - 1));
}

} // namespace

int QPrinterCanvas::layerFor(const Extent& e) const
{
    int layer = 0;
    if (m_usedBands.empty() || e.right <= e.left || e.bottom <= e.top)
        return layer;
    const std::size_t first = bandOf(e.top, kBand, m_bands.size());
    const std::size_t last = bandOf(e.bottom - 1, kBand, m_bands.size());
    for (std::size_t b = first; b <= last; ++b)
        for (const Extent& o : m_bands[b])
            if (e.left < o.right && o.left < e.right && e.top < o.bottom && o.top < e.bottom)
                layer = std::max(layer, o.layer + (o.ink && !e.ink ? 1 : 0));
    return layer;
}

void QPrinterCanvas::addExtent(const Extent& e)
{
    if (e.right <= e.left || e.bottom <= e.top)
        return;
    if (m_bands.empty())
        m_bands.resize(static_cast<std::size_t>(std::max(0, pageHeight())) / kBand + 1);
    const std::size_t first = bandOf(e.top, kBand, m_bands.size());
    const std::size_t last = bandOf(e.bottom - 1, kBand, m_bands.size());
    for (std::size_t b = first; b <= last; ++b) {
        if (m_bands[b].empty())
            m_usedBands.push_back(static_cast<int>(b));
        m_bands[b].push_back(e);
    }
}

void QPrinterCanvas::flush()
{
    for (std::size_t l = 0; l < m_layerCount; ++l) {
        Layer& layer = m_layers[l];
        if (!layer.boxes.isEmpty()) {
            m_painter.setPen(Qt::NoPen);
            m_painter.setBrush(Qt::white);
            // One fill each, as a lone box is filled: a renderer snaps the edges of a lone
            // rectangle to its pixels, not those of several in one path.
            for (const QRect& box : std::as_const(layer.boxes))
                m_painter.drawRect(box);
            m_painter.setBrush(Qt::NoBrush);
            m_painter.setPen(QPen(Qt::black, m_penWidth, Qt::SolidLine, Qt::FlatCap));
        }
        for (std::size_t i = 0; i < layer.runCount; ++i) {
            const PendingRun& pending = layer.runs[i];
            QGlyphRun run;
            run.setRawFont(pending.font);
            run.setFlags(pending.flags);
            run.setGlyphIndexes(pending.glyphs);
            run.setPositions(pending.positions);
            m_painter.drawGlyphRun(QPointF(), run);
        }
    }
    discardPending();
}

void QPrinterCanvas::discardPending()
{
    for (std::size_t l = 0; l < m_layerCount; ++l) {
        Layer& layer = m_layers[l];
        layer.boxes.clear();
        for (std::size_t i = 0; i < layer.runCount; ++i) {
            layer.runs[i].glyphs.clear();
            layer.runs[i].positions.clear();
        }
        layer.runCount = 0;
    }
    m_layerCount = 0;
    for (int b : m_usedBands)
        m_bands[static_cast<std::size_t>(b)].clear();
    m_usedBands.clear();
}

void QPrinterCanvas::drawLine(int x1, int y1, int x2, int y2)
{
    flush();
    m_painter.drawLine(x1, y1, x2, y2);
}

void QPrinterCanvas::beginDoc(const std::string& name)
{
    discardPending();
    m_bands.clear(); // sized to this job's pages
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

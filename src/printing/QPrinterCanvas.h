#pragma once

#include "printing/PrintCanvas.h"

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPainter>
#include <QRawFont>
#include <QRect>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class QPrinter;

namespace sp {

// What a canvas does with its printer: print on it (a native printer or a PDF file), or
// paint the pages of a print preview, which needs no printer at all.
enum class PrinterUse { Print, Preview };

// The print canvas on a QPrinter: a native printer, or a PDF file with real text in the
// substituted fonts. Sizes are the printer's own: its resolution and its printable area,
// with (0, 0) at the area's top-left corner.
class QPrinterCanvas final : public PrintCanvas {
  public:
    // For printing, throws Failure "ﾃﾞﾌｫﾙﾄ ﾌﾟﾘﾝﾀが存在しません" when there is no printer to
    // print on, and "選択したﾌﾟﾘﾝﾀは有効ではありません" when the chosen one is not valid.
    explicit QPrinterCanvas(QPrinter& printer, PrinterUse use = PrinterUse::Print);
    ~QPrinterCanvas() override; // abandons a job left open
    QPrinterCanvas(const QPrinterCanvas&) = delete;
    QPrinterCanvas& operator=(const QPrinterCanvas&) = delete;

    int pageWidth() const override;
    int pageHeight() const override;
    int resolution() const override;

    void setFontFace(const std::string& face) override;
    void setFontSize(int points) override;
    void setPenWidth(int dots) override;
    void drawText(int x, int y, const std::string& text) override;
    void drawLine(int x1, int y1, int x2, int y2) override;

    void beginDoc(const std::string& name) override;
    void newPage() override;
    void endDoc() override;
    void abortDoc() noexcept override;

  private:
    // A text shaped once in one font: its glyphs with the baseline at y = 0 and the extent of
    // its white box. A job prints a few thousand texts in hundreds of thousands of cells, and
    // as many names as there are competitors.
    struct ShapedText {
        QList<QGlyphRun> runs;
        int width = 0;
        QRectF ink; // the glyphs' own outlines, the baseline at y = 0
    };
    struct FontTexts {
        QFont font;
        int ascent = 0;
        int height = 0;
        // The texts shaped lately and those of the generation before: a text met again moves
        // to the newer one, and the older goes when the newer is full. The texts that every
        // page repeats stay; the many met once (the names) are let go.
        std::unordered_map<std::string, ShapedText> texts;
        std::unordered_map<std::string, ShapedText> older;
        // Hashes of the texts met lately, in two generations the same way: a text is kept
        // shaped once it is met again, so the many met once never fill the store.
        std::unordered_set<std::size_t> seen;
        std::unordered_set<std::size_t> seenOlder;
    };
    static constexpr std::size_t kShapedGeneration = 4096;

    // The white boxes and glyphs of the texts drawn since the last flush: the boxes, each its
    // own fill, then the glyphs in the order of their texts, runs of one font that follow each
    // other as one run. That is the order of drawing every text in turn, box then glyphs, as
    // long as no box covers the ink of a text before it; such a box flushes the texts before.
    struct PendingRun {
        QRawFont font;
        QGlyphRun::GlyphRunFlags flags;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };
    struct InkRect {
        long long left, top, right, bottom; // dots, right and bottom excluded
    };
    static constexpr int kInkBand = 64;  // dots of page height per band of the ink index
    static constexpr int kInkMargin = 1; // dots around the outlines, rounded outward
    // Texts pending at most: a page of texts that no rule or page ends stays bounded.
    static constexpr std::size_t kMostPending = 8192;

    void applyFont();
    const ShapedText& shaped(const std::string& text);
    bool coversPendingInk(const InkRect& box) const;
    void addPendingInk(const InkRect& ink);
    void flush();
    void discardPending();

    QPrinter& m_printer;
    PrinterUse m_use;
    QPainter m_painter;
    QFont m_font;
    int m_penWidth = 1;
    std::vector<FontTexts> m_fonts; // every font of the job, the texts shaped in it
    FontTexts* m_current = nullptr; // the painter's font among them
    ShapedText m_once;              // the last text shaped and not kept

    QList<QRect> m_boxes;
    std::vector<PendingRun> m_runs;
    std::size_t m_runCount = 0;              // runs of m_runs in use, the others kept for reuse
    std::vector<std::vector<InkRect>> m_ink; // the pending texts' ink by bands of height
    std::vector<int> m_inkBands;             // the bands holding any
};

} // namespace sp

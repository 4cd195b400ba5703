/*
 * Paints one standings table, individual or team, as a caption line, a heading line and one page
 * of rows. setRefresh() takes a shared, read-only result; the accessors pick the half that matches
 * the widget's kind, and relayout() turns its column widths into a font and pixel positions that
 * paintEvent() uses. Row height follows from the widget's height, and rows per page and page count
 * follow from that, so a change of data, line count or size clamps the page and lays out again.
 * Marks expire by the clock, and followMarks() repaints once their number on the page differs from
 * what was last painted.
 */
#include "board/BoardTable.h"

#include "platform/Fonts.h"
#include "platform/Text.h"

#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <numeric>

namespace sp::board {
namespace {

const QColor kBackground(0x0b, 0x1e, 0x3a);
const QColor kStripe(0x13, 0x2b, 0x50);
const QColor kHeading(0x24, 0x48, 0x80);
const QColor kInk(0xf4, 0xf6, 0xfa);
const QColor kCaption(0xff, 0xd8, 0x4a);
const QColor kUpInk(0x6c, 0xe8, 0x8a);
const QColor kUpFill(0x1c, 0x4f, 0x33);
const QColor kDownInk(0xff, 0x8a, 0x6e);
const QColor kDownFill(0x5c, 0x26, 0x26);

QString trimmed(std::string_view cp932)
{
    return toQString(cp932).trimmed();
}

} // namespace

BoardTable::BoardTable(Kind kind, QWidget* parent) : QWidget(parent), m_kind(kind)
{
    setObjectName(kind == Kind::Kojin ? QStringLiteral("KojinBoard") : QStringLiteral("DantaiBoard"));
    // Qt no longer clears the background with this attribute, so paintEvent() has to cover the
    // whole widget itself, which its first fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Three rows are the least that is useful: caption, heading and one row of data.
    setMinimumSize(120, 3 * kMinRowHeight);
    setAccessibleName(caption());
    // Gives the metrics a font and a closing column edge even before the first refresh arrives.
    relayout();
}

void BoardTable::setRefresh(std::shared_ptr<const Refresh> refresh, const NumberSeparators& seps)
{
    m_refresh = std::move(refresh);
    m_seps = seps;
    // The new table may have fewer pages than the old one, so the page is clamped after the
    // refresh is stored; otherwise the current page is kept.
    m_page = std::clamp(m_page, 0, pageCount() - 1);
    relayout();
    changed();
}

// Keeps the accessible description in step with the page shown, besides asking for a repaint.
void BoardTable::changed()
{
    setAccessibleDescription(pageText());
    update();
}

// Null both before the first refresh and when this table could not be computed. The other
// accessors test it first, so they give empty results in both cases.
const TextTable* BoardTable::table() const
{
    if (!m_refresh)
        return nullptr;
    const Standings& s = m_refresh->standings;
    if (m_kind == Kind::Kojin)
        return s.hasKojin ? &s.kojin : nullptr;
    return s.hasDantai ? &s.dantai : nullptr;
}

const std::vector<int>& BoardTable::columns() const
{
    // A reference is returned, so the empty case needs a vector that outlives the call.
    static const std::vector<int> none;
    if (!table())
        return none;
    return m_kind == Kind::Kojin ? m_refresh->kojinColumns : m_refresh->dantaiColumns;
}

const std::vector<int>& BoardTable::widths() const
{
    static const std::vector<int> none;
    if (!table())
        return none;
    return m_kind == Kind::Kojin ? m_refresh->kojinWidths : m_refresh->dantaiWidths;
}

const std::vector<RowMark>* BoardTable::rowMarks() const
{
    if (!table())
        return nullptr;
    return m_kind == Kind::Kojin ? &m_refresh->kojinRowMarks : &m_refresh->dantaiRowMarks;
}

bool BoardTable::isNumber(int col) const
{
    return m_kind == Kind::Kojin ? isKojinNumberColumn(col) : isDantaiNumberColumn(col);
}

QString BoardTable::failure() const
{
    if (!m_refresh)
        return {};
    return toQString(m_kind == Kind::Kojin ? m_refresh->kojinFailure : m_refresh->dantaiFailure);
}

bool BoardTable::hasRows() const
{
    const TextTable* t = table();
    return t && t->rowCount() > 1;
}

// A failure counts as content, since its message is painted in place of the rows.
bool BoardTable::hasContent() const
{
    return hasRows() || !failure().isEmpty();
}

// Counts data rows only; the heading row is taken off.
int BoardTable::rowCount() const
{
    const TextTable* t = table();
    return t ? t->rowCount() - 1 : 0;
}

void BoardTable::setLines(int lines)
{
    const int l = std::clamp(lines, kFewestLines, kLines);
    if (l == m_lines)
        return;
    m_lines = l;
    // Fewer lines make taller rows, more lines more rows a page, so the page count changes and the
    // current page may no longer exist.
    m_page = std::clamp(m_page, 0, pageCount() - 1);
    relayout();
    changed();
}

// A height of 800 with 20 lines gives rows of 40 pixels, unless kMinRowHeight is larger; then
// fewer than m_lines rows fit.
int BoardTable::rowHeight() const
{
    return std::max(kMinRowHeight, height() / m_lines);
}

int BoardTable::rowsPerPage() const
{
    // The two lines taken off are the caption and the heading: 815 pixels at 40 a row hold 20
    // lines, so 18 rows of data. At least one row is reported even when none fits.
    return std::max(1, height() / rowHeight() - 2);
}

int BoardTable::pageCount() const
{
    const TextTable* t = table();
    return board::pageCount(t ? t->rowCount() - 1 : 0, rowsPerPage());
}

void BoardTable::setPage(int page)
{
    const int p = std::clamp(page, 0, pageCount() - 1);
    if (p == m_page)
        return;
    m_page = p;
    changed();
}

QString BoardTable::caption() const
{
    return m_kind == Kind::Kojin ? u8q("個人成績") : u8q("団体成績");
}

QString BoardTable::pageText() const
{
    return QStringLiteral("%1 / %2").arg(m_page + 1).arg(pageCount());
}

// Maps the i-th line of the current page to its table row, or to -1 past the last one; loops over
// a page use that as their end. With 21 rows at 10 a page, page 2 maps 0 to 21 and 1 to -1.
int BoardTable::tableRow(int i) const
{
    const TextTable* t = table();
    if (!t || i < 0)
        return -1;
    const PageRows rows = pageRows(t->rowCount() - 1, rowsPerPage(), m_page);
    const int r = rows.first + i;
    return r < rows.end ? r : -1;
}

QString BoardTable::cellText(int col, int row) const
{
    // The table is dereferenced unchecked, so callers must know that it exists, for instance by a
    // row from tableRow() that is not -1.
    const TextTable& t = *table();
    return toQString(m_kind == Kind::Kojin ? kojinText(t, col, row, m_seps)
                                           : dantaiText(t, col, row, m_seps));
}

QString BoardTable::markText(int row, std::int64_t now) const
{
    const std::vector<RowMark>* marks = rowMarks();
    if (!marks || row < 0 || static_cast<std::size_t>(row) >= marks->size())
        return {};
    const RowMark& m = (*marks)[static_cast<std::size_t>(row)];
    // An expired mark stays in the refresh data and is hidden only by this comparison, so no one
    // has to clear it.
    if (m.move == Move::None || m.until <= now)
        return {};
    return m.move == Move::Up ? u8q("▲") : u8q("▼");
}

int BoardTable::runningMarks(std::int64_t now) const
{
    int running = 0;
    for (int i = 0; i < rowsPerPage(); ++i) {
        const int row = tableRow(i);
        if (row < 0)
            break;
        running += markText(row, now).isEmpty() ? 0 : 1;
    }
    return running;
}

void BoardTable::followMarks()
{
    // Between repaints the marks on a page can only run out, so comparing the count is enough to
    // notice that one ended.
    if (isVisible() && runningMarks(steadyMs()) != m_paintedMarks)
        update();
}

QStringList BoardTable::shownRow(int i) const
{
    const int row = tableRow(i);
    if (row < 0)
        return {};
    // The first item is the mark, empty without one; the shown columns follow in their order.
    QStringList out{markText(row, steadyMs())};
    for (const int c : columns())
        out << cellText(c, row);
    return out;
}

QStringList BoardTable::headings() const
{
    QStringList out;
    if (const TextTable* t = table())
        for (const int c : columns())
            out << trimmed(t->cell(c, 0));
    return out;
}

// The width at full type size, before any shrinking by relayout(). Each column has one character
// of gap and the mark takes three: widths of 4, 10 and 12 make 26 + 3 + 3 = 32 characters.
int BoardTable::wantedWidth() const
{
    const QFont font = fonts::font(fonts::gothic(), rowHeight() * 7 / 10);
    const std::vector<int>& w = widths();
    const int chars = std::accumulate(w.begin(), w.end(), 0) + static_cast<int>(w.size()) + 3;
    return chars * fonts::charWidth(font);
}

void BoardTable::relayout()
{
    const std::vector<int>& w = widths();
    const int chars = std::accumulate(w.begin(), w.end(), 0) + static_cast<int>(w.size()) + 3;
    // Narrower type where the columns would not fit the panel's width.
    int pixels = rowHeight() * 7 / 10;
    QFont font;
    int a = 1;
    for (;; --pixels) {
        font = fonts::font(fonts::gothic(), pixels);
        a = fonts::charWidth(font);
        // Shrinking stops at 8 pixels even if the columns are still too wide; they then run past
        // the right edge.
        if (chars * a <= width() || pixels <= 8)
            break;
    }
    Metrics m;
    m.font = font;
    m.bold = fonts::font(fonts::gothic(), pixels, true);
    m.a = a;
    m.markWidth = 3 * a;
    // The room left over goes to the text columns (affiliation, name).
    const std::vector<int>& cols = columns();
    int textChars = 0;
    // The rank column is neither a number nor a text column here, so it gets no share of the spare
    // room.
    for (std::size_t i = 0; i < cols.size(); ++i)
        textChars += isNumber(cols[i]) || cols[i] == 0 ? 0 : w[i] + 1;
    const int spare = std::max(0, width() - chars * a);
    int x = m.markWidth;
    for (std::size_t i = 0; i < cols.size(); ++i) {
        m.x.push_back(x);
        int cw = (w[i] + 1) * a;
        // Shares go by width with its gap: text columns of 9 and 11 characters count 10 and 12 of
        // 22, so 220 spare pixels split into 100 and 120. Pixels lost to the division stay free at
        // the right.
        if (textChars > 0 && !isNumber(cols[i]) && cols[i] != 0)
            cw += spare * (w[i] + 1) / textChars;
        x += cw;
    }
    // One edge more than there are columns, so that the last column's right side can be read as
    // x[i + 1] like the others.
    m.x.push_back(x);
    m_metrics = std::move(m);
}

void BoardTable::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Rows per page depend on the height, so a taller widget can have fewer pages than the one
    // being shown.
    m_page = std::clamp(m_page, 0, pageCount() - 1);
    relayout();
}

void BoardTable::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), kBackground);
    const int h = rowHeight();
    const Metrics& m = m_metrics;
    const int a = m.a;

    // The caption line: the table's name, the high game and series, the page.
    p.setFont(m.bold);
    p.setPen(kCaption);
    QString title = caption();
    if (m_kind == Kind::Kojin && table()) {
        for (const std::string& panel :
             {m_refresh->standings.marks.panels[0], m_refresh->standings.marks.panels[1]})
            if (!panel.empty())
                title += QStringLiteral("   ") + toQString(panel);
    }
    p.drawText(QRect(a, 0, width() - 2 * a, h), Qt::AlignLeft | Qt::AlignVCenter, title);
    p.drawText(QRect(a, 0, width() - 2 * a, h), Qt::AlignRight | Qt::AlignVCenter, pageText());

    const TextTable* t = table();
    if (!t) {
        p.setFont(m.font);
        p.setPen(kInk);
        // Without a table the failure message takes the room of the heading and the first row;
        // before the first refresh it is empty.
        p.drawText(QRect(a, h, width() - 2 * a, 2 * h), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                   failure());
        return;
    }
    const std::vector<int>& cols = columns();
    auto cellRect = [&](std::size_t i, int y) {
        // Half a character is kept free on each side, using up the one-character gap in the
        // column's width: 4 characters of 10 pixels have a 50 pixel column and 40 for the text.
        return QRect(m.x[i] + a / 2, y, m.x[i + 1] - m.x[i] - a, h);
    };
    auto drawCell = [&](std::size_t i, int y, const QString& text) {
        const int col = cols[i];
        const QRect r = cellRect(i, y);
        if (col == 0 && !text.isEmpty()) {
            // Rank digits right-aligned, the tie mark in the last character.
            const QString digits = text.left(text.size() - 1).trimmed();
            p.drawText(r.adjusted(0, 0, -a, 0), Qt::AlignRight | Qt::AlignVCenter, digits);
            p.drawText(QRect(r.right() - a + 1, y, a, h), Qt::AlignLeft | Qt::AlignVCenter, text.right(1));
        } else if (isNumber(col)) {
            p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, text);
        } else {
            p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                       p.fontMetrics().elidedText(text, Qt::ElideRight, r.width()));
        }
    };

    p.fillRect(QRect(0, h, width(), h), kHeading);
    p.setPen(kInk);
    const QStringList heads = headings();
    for (std::size_t i = 0; i < cols.size(); ++i) {
        const QRect r = cellRect(i, h);
        p.drawText(r, (isNumber(cols[i]) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                   heads.value(static_cast<qsizetype>(i)));
    }

    p.setFont(m.font);
    const std::int64_t now = steadyMs();
    // Uses the same time as the rows below, so the count that followMarks() compares with is the
    // one on the screen.
    m_paintedMarks = runningMarks(now);
    const std::vector<RowMark>* marks = rowMarks();
    for (int i = 0; i < rowsPerPage(); ++i) {
        const int row = tableRow(i);
        if (row < 0)
            break;
        const int y = (i + 2) * h;
        const QString mark = markText(row, now);
        // A mark text that is not empty proves that the marks exist and that the row is within
        // them, so the pointer is read only after that test.
        const bool up = !mark.isEmpty() && (*marks)[static_cast<std::size_t>(row)].move == Move::Up;
        // Stripes go by the line on the page, not by the table row, so each page starts with the
        // plain background; a running mark's colour replaces the stripe.
        QColor fill = i % 2 ? kStripe : kBackground;
        if (!mark.isEmpty())
            fill = up ? kUpFill : kDownFill;
        p.fillRect(QRect(0, y, width(), h), fill);
        if (!mark.isEmpty()) {
            p.setPen(up ? kUpInk : kDownInk);
            p.drawText(QRect(0, y, m.markWidth, h), Qt::AlignCenter, mark);
        }
        p.setPen(kInk);
        for (std::size_t c = 0; c < cols.size(); ++c)
            drawCell(c, y, cellText(cols[c], row));
    }
}

} // namespace sp::board

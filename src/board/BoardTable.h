#pragma once

#include "board/BoardStandings.h"

#include <QFont>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace sp::board {

// One table of the standings board, a page at a time in large type: a caption line with the
// page indicator, the column headings, then the rows of the page. A row whose rank moved
// at a recent refresh carries "▲" (risen) or "▼" (fallen) before its rank, with a tint.
// The row height follows the panel's height: a page of 32 rows, or larger type for fewer.
class BoardTable final : public QWidget {
    Q_OBJECT
  public:
    enum class Kind { Kojin, Dantai };

    // Lines of the panel's height: the caption, the headings and 32 rows; 16 at the fewest.
    static constexpr int kLines = 34;
    static constexpr int kFewestLines = 16;
    static constexpr int kMinRowHeight = 14;

    BoardTable(Kind kind, QWidget* parent = nullptr);

    // The refresh shown (shared with the board); nullptr shows nothing.
    void setRefresh(std::shared_ptr<const Refresh> refresh, const NumberSeparators& seps);

    bool hasRows() const;
    // Rows, or the reason why there are none.
    bool hasContent() const;
    // Why the table could not be computed; empty when it was.
    QString failure() const;
    // Rows of the table below its headings.
    int rowCount() const;
    // The lines the panel's height is divided into (kFewestLines to kLines).
    void setLines(int lines);
    int rowHeight() const;
    int rowsPerPage() const;
    int pageCount() const;
    int page() const { return m_page; }
    void setPage(int page);
    // "個人成績" or "団体成績".
    QString caption() const;
    // "1 / 3".
    QString pageText() const;
    // The width in pixels its columns want at the current row height.
    int wantedWidth() const;

    // What row i of the page shows: the mark ("▲", "▼" or empty) and each column's text.
    QStringList shownRow(int i) const;
    QStringList headings() const;
    // The table row shown as row i of the page, -1 past the page's end.
    int tableRow(int i) const;
    // Repaints when a mark on the page has ended since it was last drawn.
    void followMarks();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    struct Metrics {
        QFont font;
        QFont bold;
        int a = 1;          // width of a half-width character
        int markWidth = 0;  // the mark column
        std::vector<int> x; // each column's left edge, then the end
    };
    const TextTable* table() const;
    const std::vector<int>& columns() const;
    const std::vector<int>& widths() const;
    const std::vector<RowMark>* rowMarks() const;
    bool isNumber(int col) const;
    QString cellText(int col, int row) const;
    QString markText(int row, std::int64_t now) const;
    // The rows of the page whose mark still runs at now.
    int runningMarks(std::int64_t now) const;
    void relayout();
    // Repaints after a change of content or page; the page goes to the accessible description.
    void changed();

    Kind m_kind;
    std::shared_ptr<const Refresh> m_refresh;
    NumberSeparators m_seps;
    int m_page = 0;
    int m_lines = kLines;
    int m_paintedMarks = 0; // runningMarks at the last painting
    Metrics m_metrics;
};

} // namespace sp::board

#pragma once

#include "board/BoardStandings.h"
#include "sheet/SheetState.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;

namespace sp {

class TWinPlace;

namespace board {
class BoardTable;
}
namespace web {
class PublishPanel;
}

// The standings board "成績ボード": the individual and team standings in large type for a
// second screen, full screen on the screen it stands on. It follows the sheet: a change
// starts a refresh a second later (debounced), computed off the user interface thread on a
// copy of the sheet by the results windows' own code. Long tables page by themselves; the
// two tables stand side by side when the screen is wide enough, else they take turns. The
// network page's panel at its foot serves the same standings; while it is on, the board
// follows the sheet also when it is closed.
class TfrmBoard : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kDebounceMs = 1000;
    static constexpr int kLongestWaitMs = 3000; // a change shows at the latest then while typing goes on
    static constexpr int kPageMs = 10000;
    static constexpr int kMarkMs = 8000;
    static constexpr int kGap = 24; // between the tables side by side

    explicit TfrmBoard(SheetState& state, QWidget* parent = nullptr);
    ~TfrmBoard() override;

    // The menu command: shows the board full screen and refreshes it.
    void showBoard();
    // The sheet, the options or the file changed: refresh soon.
    void sheetChanged();

    // For the tests and the benchmarks.
    void setPageInterval(int ms);
    void setMarkDuration(int ms) { m_markMs = ms; }
    int refreshCount() const { return m_refreshCount; }
    bool isRefreshing() const { return m_busy || m_debounce.isActive(); }
    bool isSideBySide() const { return m_sideBySide; }
    const board::Refresh* shown() const { return m_shown.get(); }
    board::BoardTable* kojinTable() const { return m_kojin; }
    board::BoardTable* dantaiTable() const { return m_dantai; }
    // The longest the user interface thread spent on a refresh's start (the copy of the
    // sheet) and on its hand-over (the new standings shown), in µs, since the last reset.
    qint64 longestStartUs() const { return m_longestStartUs; }
    qint64 longestHandOverUs() const { return m_longestHandOverUs; }
    void resetStepTimes() { m_longestStartUs = m_longestHandOverUs = 0; }

    QLabel* lblTitle;
    QLabel* lblUpdated;
    QWidget* PublishArea; // holds the network page's panel
    web::PublishPanel* PublishPanel1;
    QPushButton* btnOK;
    TWinPlace* WinPlace4;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FormCreate();
    void FormDestroy();
    bool following() const;
    void startRefresh();
    void publishingToggled(bool on);
    void publish();
    void refreshDone(std::shared_ptr<board::Refresh> result);
    void nextPage();
    void arrange();
    void toggleFullScreen();
    QString titleText() const;

    SheetState& m_state;
    QWidget* m_body;
    board::BoardTable* m_kojin;
    board::BoardTable* m_dantai;
    QTimer m_debounce;
    QTimer m_pageTimer;
    QTimer m_markTimer;
    QElapsedTimer m_pendingSince;
    QThreadPool m_pool;
    std::shared_ptr<const board::Refresh> m_shown;
    board::RankMemory m_kojinRanks;
    board::RankMemory m_dantaiRanks;
    TextTable m_sheetRoom; // the last copy of the sheet, its room kept for the next
    QDateTime m_lastChange;
    bool m_busy = false;
    bool m_again = false;
    bool m_stale = true;
    bool m_sideBySide = false;
    bool m_showingDantai = false; // taking turns: the team table is on
    int m_markMs = kMarkMs;
    int m_gridCharWidth = TextTable::kDefaultCharWidth;
    int m_refreshCount = 0;
    qint64 m_longestStartUs = 0;
    qint64 m_longestHandOverUs = 0;
};

} // namespace sp

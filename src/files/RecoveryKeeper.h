#pragma once

#include "files/Recovery.h"
#include "sheet/SheetState.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

class QLockFile;
class QWidget;

namespace sp {
class PrivateFolder;
class TextTableModel;
} // namespace sp

namespace sp::files {

class CopyWriter;

// The folder of the recovery copies: "recovery" in the user's application data folder, or
// the folder a test store set (empty sets the default again; the one set before comes back).
QString recoveryFolder();
QString setRecoveryFolder(const QString& folder);

// Keeps this program's recovery copy of the sheet while it is modified: a copy is taken at
// most kCopyDelayMs after the oldest change that no copy holds, also while changes go on, so
// that an end at any moment loses at most that much. The user interface thread formats the
// cells into the copy's bytes a few milliseconds at a time between events; a cell changed
// meanwhile is in the copy when its row comes later, else in the next copy. A worker thread
// writes each slice of bytes as it comes into a new file, then the side record, and renames
// it over the old copy (never in place); the next slice is formatted only once the worker
// holds fewer than two, so that a worker falling behind never gathers a queue of them.
// The folder is used only when it is the operator's own and no symbolic link (see
// PrivateFolder). When a copy cannot be written the operator is warned once per cause, and
// it is tried again every kRetryMs; after a copy that works, a failure is told again.
// The copy belongs to this program through a lock file held while it runs, so another
// program never offers or removes it.
class RecoveryKeeper final : public QObject {
    Q_OBJECT
  public:
    static constexpr int kCopyDelayMs = 2000;
    static constexpr int kRetryMs = 5000;
    // The user interface thread's share of taking a copy, per turn of the event loop.
    static constexpr std::chrono::microseconds kSliceBudget{3000};
    // The bytes handed to the worker at a time.
    static constexpr std::size_t kSliceBytes = 64 * 1024;

    explicit RecoveryKeeper(const SheetState& state, QObject* parent = nullptr);
    ~RecoveryKeeper() override;

    // Follows every change of the sheet's cells, also one that does not mark the sheet
    // modified (a row dragged), through the grid's model.
    void follow(const TextTableModel& model);
    // The window the warnings are shown over.
    void setWindow(QWidget* window);

    // A change through SheetChanged.
    void sheetChanged();
    // Cells of the table rows first to last changed.
    void rowsChanged(int first, int last);
    // The table changed as a whole (rows inserted, deleted, moved or sorted, or replaced):
    // a copy being taken starts again.
    void tableReset();
    // Save, New, Read and Exit: the copy goes.
    void discard();

    // The copies of programs that ended without removing theirs (their lock is stale),
    // newest first, with the file name of the session and the time of the copy: a damaged
    // one is set aside with a message; a good one is offered, and restore takes it on
    // "はい", when this program takes the copy over and the rest wait for a later start;
    // "いいえ" removes it; closing the box keeps it for the next start and offers no more.
    // The temporary files of those programs go. True when one was restored.
    bool offerLeftCopies(QWidget* parent, const std::function<void(recovery::RecoveredSheet)>& restore);

    // The question of the offer for a copy with record.
    static QString offerText(const recovery::CopyRecord& record);

    QString folder() const { return m_folder; }
    QString copyPath() const;
    // No change waits for a copy, and a modified sheet has one on disk.
    bool isUpToDate() const;
    // The cells are being formatted into a copy, between events.
    bool isTakingCopy() const { return m_copying; }
    int writeCount() const { return m_writeCount; }
    // The longest single step the user interface thread spent on copies.
    std::chrono::microseconds longestStep() const { return m_longestStep; }
    // The most slices a worker held at once, of the copies written or dropped so far.
    int mostSlicesHeld() const { return m_mostSlicesHeld; }
    void setDelays(int copyDelayMs, int retryMs = kRetryMs);

  signals:
    void copyWritten();

  private:
    void noteChange();
    void schedule();
    void beginCopy();
    void copyStep();
    void abortCopy();
    void keepOldestChange();
    void startWrite();
    void dropWriter();
    void forgetWriter();
    void writeFinished(unsigned generation, const std::string& error);
    std::shared_ptr<const PrivateFolder> prepareFolder();
    void warn(const QString& reason);
    void adopt(const std::string& id, std::unique_ptr<QLockFile> lock);
    void removeTemporaries(const std::string& id) const;
    QString pathOf(const std::string& name) const;
    void noteStep(std::chrono::steady_clock::time_point from);

    const SheetState& m_state;
    QString m_folder;
    std::string m_id;
    std::unique_ptr<QLockFile> m_lock;
    QPointer<QWidget> m_window;
    QTimer m_due;
    QTimer m_step;
    int m_delayMs = kCopyDelayMs;
    int m_retryMs = kRetryMs;
    QElapsedTimer m_oldest; // since the oldest change that no copy holds or is taking
    QElapsedTimer m_taking; // since the oldest change the copy being taken or written holds
    recovery::SheetSnapshot m_snapshot;
    recovery::CopyRecord m_record;
    std::unique_ptr<CopyWriter> m_writer;
    unsigned m_generation = 0;
    bool m_dirty = false;
    bool m_copying = false;
    bool m_writing = false;
    bool m_copyExists = false;
    int m_writeCount = 0;
    std::chrono::microseconds m_longestStep{0};
    int m_mostSlicesHeld = 0;
    // The causes told since the last copy that worked, and those waiting for their box.
    QStringList m_warned;
    QStringList m_warnings;
    bool m_warning = false;
};

} // namespace sp::files

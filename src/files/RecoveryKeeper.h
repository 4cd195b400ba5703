#pragma once

#include "files/Recovery.h"
#include "sheet/SheetState.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

class QLockFile;
class QWidget;

namespace sp::files {

// The folder of the recovery copies: "recovery" in the user's application data folder, or
// the folder a test store set (empty sets the default again; the one set before comes back).
QString recoveryFolder();
QString setRecoveryFolder(const QString& folder);

// Keeps this program's recovery copy of the sheet while it is modified: a copy is taken
// kSettleMs after the last change, and at least every kLongestMs while changes go on. The
// user interface thread formats the cells into the copy's bytes a few milliseconds at a time
// between events; a worker thread adds the side record and writes it atomically (temporary
// file, fsync, rename), and frees the bytes.
// Writing never shows a message; a failure is logged once to standard error and retried.
// The copy belongs to this program through a lock file held while it runs, so another
// program never offers or removes it.
class RecoveryKeeper final : public QObject {
    Q_OBJECT
  public:
    static constexpr int kSettleMs = 2000;
    static constexpr int kLongestMs = 30000;
    // The user interface thread's share of taking a copy, per turn of the event loop.
    static constexpr std::chrono::microseconds kSliceBudget{3000};

    explicit RecoveryKeeper(const SheetState& state, QObject* parent = nullptr);
    ~RecoveryKeeper() override;

    // A change through SheetChanged: a copy follows once the changes settle.
    void sheetChanged();
    // Any change of the table's cells or rows: a copy being taken starts again.
    void tableChanged();
    // Save, New, Read and Exit: the copy goes.
    void discard();

    // The copies of programs that ended without removing theirs (their lock is stale),
    // newest first: a damaged one is set aside with a message; a good one is offered, and
    // restore takes it on "はい", when this program takes the copy over and the rest wait
    // for a later start; "いいえ" removes it. True when one was restored.
    bool offerLeftCopies(QWidget* parent, const std::function<void(recovery::RecoveredSheet)>& restore);

    QString folder() const { return m_folder; }
    QString copyPath() const;
    // No change waits for a copy, and a modified sheet has one on disk.
    bool isUpToDate() const;
    int writeCount() const { return m_writeCount; }
    // The longest single step the user interface thread spent on copies.
    std::chrono::microseconds longestStep() const { return m_longestStep; }
    void setDelays(int settleMs, int longestMs);

  signals:
    void copyWritten();

  private:
    void markDirty();
    void beginCopy();
    void copyStep();
    void abortCopy();
    void startWrite();
    void writeFinished(unsigned generation, const std::string& error);
    bool ensureLocked();
    void logFailure(const QString& what);
    void adopt(const std::string& id, std::unique_ptr<QLockFile> lock);
    void removeStaleLocks();
    void removeTemporaries(const std::string& id) const;
    QString pathOf(const std::string& name) const;
    void noteStep(std::chrono::steady_clock::time_point from);

    const SheetState& m_state;
    QString m_folder;
    std::string m_id;
    std::unique_ptr<QLockFile> m_lock;
    QTimer m_settle;
    QTimer m_longest;
    QTimer m_step;
    int m_settleMs = kSettleMs;
    int m_longestMs = kLongestMs;
    QElapsedTimer m_unwritten; // since the oldest change that no copy holds yet
    recovery::SheetSnapshot m_snapshot;
    recovery::CopyRecord m_record;
    std::thread m_worker;
    unsigned m_generation = 0;
    bool m_dirty = false;
    bool m_copying = false;
    bool m_writing = false;
    bool m_pending = false;
    bool m_copyExists = false;
    bool m_failureLogged = false;
    int m_writeCount = 0;
    std::chrono::microseconds m_longestStep{0};
};

} // namespace sp::files

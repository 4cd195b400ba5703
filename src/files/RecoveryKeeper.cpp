#include "files/RecoveryKeeper.h"

#include "files/FileIo.h"
#include "platform/Dialogs.h"
#include "platform/PrivateFolder.h"
#include "platform/Text.h"
#include "sheet/Failure.h"
#include "sheet/TextTableModel.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QWidget>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

namespace sp::files {

// The worker that writes a copy as its slices come: each slice into the copy's temporary
// file (and freed), then the side record; the file then replaces the copy. Abandoned, it
// stops after the slice it writes and removes its temporary file.
class CopyWriter {
  public:
    using Done = std::function<void(const std::string& error)>;
    using Room = std::function<void()>;
    // The slices it holds at most, the one being written included: the keeper formats the
    // next only once there is room, so a writer that falls behind (the disk, or a user
    // interface thread that keeps the processor) never gathers a queue.
    static constexpr std::size_t kMostHeld = 2;

    // room is called on the worker when a slice is written after hasRoom() said no.
    CopyWriter(std::shared_ptr<const PrivateFolder> folder, std::string name, Done done, Room room)
        : m_folder(std::move(folder)), m_name(std::move(name)), m_done(std::move(done)),
          m_room(std::move(room)), m_thread([this] { run(); })
    {
    }
    CopyWriter(const CopyWriter&) = delete;
    CopyWriter& operator=(const CopyWriter&) = delete;
    ~CopyWriter() { abandon(); }

    void append(std::string slice)
    {
        if (slice.empty())
            return;
        {
            const std::lock_guard lock(m_mutex);
            m_slices.push_back(std::move(slice));
            ++m_held;
            m_mostHeld = std::max(m_mostHeld, m_held);
        }
        m_wake.notify_one();
    }
    // Whether another slice may come now; if not, room is called once one is written.
    bool hasRoom()
    {
        const std::lock_guard lock(m_mutex);
        if (m_held < kMostHeld)
            return true;
        m_waiting = true;
        return false;
    }
    // The most slices it held at once.
    std::size_t mostHeld()
    {
        const std::lock_guard lock(m_mutex);
        return m_mostHeld;
    }
    // The last slice is in: the record follows it and done is called on the worker.
    void finish(const recovery::CopyRecord& record)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_record = record;
        }
        m_wake.notify_one();
    }
    // Waits for the worker; before finish() it stops without writing the copy or calling done.
    void abandon()
    {
        {
            const std::lock_guard lock(m_mutex);
            if (!m_record)
                m_abandoned = true;
        }
        m_wake.notify_one();
        if (m_thread.joinable())
            m_thread.join();
    }

  private:
    void run()
    {
        std::string error;
        const auto failed = [&error](const std::string& message) {
            if (error.empty())
                error = message.empty() ? "?" : message;
        };
        std::optional<PrivateFolder::Replacement> file;
        std::uint64_t sum = recovery::kChecksumStart;
        std::size_t size = 0;
        try {
            file.emplace(m_folder->beginReplacement(m_name));
        } catch (const Failure& failure) {
            failed(failure.message());
        } catch (const std::bad_alloc&) {
            failed("out of memory");
        }
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_abandoned || !m_slices.empty() || m_record; });
            if (m_abandoned)
                return; // the temporary file goes with file
            if (m_slices.empty())
                break; // the record is due
            std::string slice = std::move(m_slices.front());
            m_slices.pop_front();
            lock.unlock();
            sum = recovery::checksum(slice, sum);
            size += slice.size();
            try {
                if (file && error.empty())
                    file->write(slice);
            } catch (const Failure& failure) {
                failed(failure.message());
            }
            std::string().swap(slice);
            lock.lock();
            --m_held;
            if (m_waiting) {
                m_waiting = false;
                lock.unlock();
                m_room();
                lock.lock();
            }
        }
        const recovery::CopyRecord record = *m_record;
        lock.unlock();
        try {
            if (file && error.empty()) {
                file->write(recovery::copyTrailer(size, sum, record));
                file->commit();
            }
        } catch (const Failure& failure) {
            failed(failure.message());
        } catch (const std::bad_alloc&) {
            failed("out of memory");
        }
        file.reset();
        m_done(error);
    }

    std::shared_ptr<const PrivateFolder> m_folder;
    std::string m_name;
    Done m_done;
    Room m_room;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::string> m_slices;
    std::size_t m_held = 0; // queued or being written
    std::size_t m_mostHeld = 0;
    bool m_waiting = false;
    std::optional<recovery::CopyRecord> m_record;
    bool m_abandoned = false;
    std::thread m_thread; // last: it starts once the rest is made
};

namespace {

QString& folderOverride()
{
    static QString folder;
    return folder;
}

std::unique_ptr<QLockFile> lockFor(const QString& path)
{
    auto lock = std::make_unique<QLockFile>(path);
    // Only a lock whose program is gone counts as stale, never one that is merely old.
    lock->setStaleLockTime(0);
    return lock;
}

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Why the folder cannot hold copies, for the warning.
QString folderProblem(const PrivateFolder& folder)
{
    const QString path = nativePath(QString::fromStdString(folder.path()));
    switch (folder.problem()) {
    case PrivateFolder::Problem::None:
        break;
    case PrivateFolder::Problem::NotAFolder:
        return u8q("「%1」がフォルダではありません").arg(path);
    case PrivateFolder::Problem::SymbolicLink:
        return u8q("フォルダ「%1」がシンボリックリンクです").arg(path);
    case PrivateFolder::Problem::OtherOwner:
        return u8q("フォルダ「%1」がほかのユーザーのものです").arg(path);
    case PrivateFolder::Problem::Unavailable:
        return u8q("フォルダ「%1」を使えません：%2").arg(path, toQString(ioErrorMessage(folder.error())));
    }
    return QString();
}

// Every file a session keeps in the folder, by its name.
constexpr QDir::Filters kAllFiles = QDir::Files | QDir::Hidden | QDir::System;

} // namespace

QString recoveryFolder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/recovery");
}

QString setRecoveryFolder(const QString& folder)
{
    return std::exchange(folderOverride(), folder);
}

RecoveryKeeper::RecoveryKeeper(const SheetState& state, QObject* parent)
    : QObject(parent), m_state(state), m_folder(recoveryFolder())
{
    m_id = recovery::newSessionId(QDateTime::currentSecsSinceEpoch(), QCoreApplication::applicationPid(),
                                  QRandomGenerator::global()->generate());
    m_lock = lockFor(pathOf(recovery::lockFileName(m_id)));
    // Taken now when it can be; a failure is told once a copy is due.
    if (PrivateFolder::open(m_folder.toStdString()).usable())
        m_lock->tryLock(0);
    for (QTimer* t : {&m_due, &m_step})
        t->setSingleShot(true);
    m_due.setTimerType(Qt::PreciseTimer);
    m_step.setInterval(0);
    connect(&m_due, &QTimer::timeout, this, &RecoveryKeeper::beginCopy);
    connect(&m_step, &QTimer::timeout, this, &RecoveryKeeper::copyStep);
}

RecoveryKeeper::~RecoveryKeeper()
{
    // A copy being written is finished; one still being taken is dropped.
    dropWriter();
    // The copy stays: only discard() removes it. The lock goes with m_lock.
}

void RecoveryKeeper::follow(const TextTableModel& model)
{
    connect(&model, &QAbstractItemModel::dataChanged, this,
            [this, &model](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                rowsChanged(model.tableRow(topLeft.row()), model.tableRow(bottomRight.row()));
            });
    // The header is row 0.
    connect(&model, &QAbstractItemModel::headerDataChanged, this, [this] { rowsChanged(0, 0); });
    connect(&model, &QAbstractItemModel::modelReset, this, &RecoveryKeeper::tableReset);
}

void RecoveryKeeper::setWindow(QWidget* window)
{
    m_window = window;
}

QString RecoveryKeeper::pathOf(const std::string& name) const
{
    return m_folder + QLatin1Char('/') + QString::fromStdString(name);
}

QString RecoveryKeeper::copyPath() const
{
    return pathOf(recovery::copyFileName(m_id));
}

bool RecoveryKeeper::isUpToDate() const
{
    return !m_dirty && !m_copying && !m_writing && (m_copyExists || !m_state.Modified);
}

void RecoveryKeeper::setDelays(int copyDelayMs, int retryMs)
{
    m_delayMs = copyDelayMs;
    m_retryMs = retryMs;
}

void RecoveryKeeper::warn(const QString& reason)
{
    if (m_warned.contains(reason))
        return;
    m_warned.append(reason);
    std::fprintf(stderr, "strikepad: %s\n", reason.toLocal8Bit().constData());
    std::fflush(stderr);
    m_warnings.append(u8q("復元用のコピーを保存できません（%1）。こまめに保存してください。").arg(reason));
    if (m_warning)
        return; // shown once the box open now is closed
    m_warning = true;
    const QPointer<RecoveryKeeper> self(this);
    while (self && !m_warnings.isEmpty()) {
        const QString text = m_warnings.takeFirst();
        dialogs::message(m_window, dialogs::Kind::Warning, text, dialogs::Buttons::Ok);
    }
    if (self)
        m_warning = false;
}

std::shared_ptr<const PrivateFolder> RecoveryKeeper::prepareFolder()
{
    auto folder = std::make_shared<const PrivateFolder>(PrivateFolder::open(m_folder.toStdString()));
    if (!folder->usable()) {
        warn(folderProblem(*folder));
        return nullptr;
    }
    if (!m_lock->isLocked() && !m_lock->tryLock(0)) {
        warn(u8q("フォルダ「%1」にロックファイルを作れません").arg(nativePath(m_folder)));
        return nullptr;
    }
    return folder;
}

void RecoveryKeeper::noteChange()
{
    m_dirty = true;
    if (!m_oldest.isValid())
        m_oldest.start();
    schedule();
}

// The next copy, kCopyDelayMs after the oldest change it will hold; one being taken or
// written schedules its follower when it ends, a failure its retry.
void RecoveryKeeper::schedule()
{
    if (!m_dirty || m_copying || m_writing || m_due.isActive())
        return;
    m_due.start(static_cast<int>(std::max<qint64>(0, m_delayMs - m_oldest.elapsed())));
}

void RecoveryKeeper::sheetChanged()
{
    // While a copy is taken the cells tell through the model whether it holds the change.
    if (!m_copying)
        noteChange();
}

void RecoveryKeeper::rowsChanged(int first, int last)
{
    (void)last;
    if (!m_copying && !m_state.Modified)
        return;
    if (m_copying && first >= m_snapshot.nextRow())
        return; // its rows are still to come
    noteChange();
}

void RecoveryKeeper::tableReset()
{
    if (!m_copying && !m_state.Modified)
        return;
    abortCopy();
    noteChange();
}

// The changes a copy that did not reach the disk held wait for the next one.
void RecoveryKeeper::keepOldestChange()
{
    if (m_taking.isValid() && (!m_oldest.isValid() || m_taking.elapsed() > m_oldest.elapsed()))
        m_oldest = m_taking;
    m_taking.invalidate();
    m_dirty = true;
}

void RecoveryKeeper::abortCopy()
{
    if (!m_copying)
        return;
    m_step.stop();
    m_copying = false;
    dropWriter();
    m_snapshot.release();
    keepOldestChange();
}

// A copy being taken stops and its temporary file goes; one being written is finished first.
void RecoveryKeeper::dropWriter()
{
    if (!m_writer)
        return;
    m_writer->abandon();
    forgetWriter();
}

void RecoveryKeeper::forgetWriter()
{
    m_mostSlicesHeld = std::max(m_mostSlicesHeld, static_cast<int>(m_writer->mostHeld()));
    m_writer.reset();
}

void RecoveryKeeper::beginCopy()
{
    if (m_copying || m_writing)
        return;
    const TextTable& sheet = m_state.sheet;
    if (!m_state.Modified || sheet.rowCount() < 2) {
        m_dirty = false;
        m_oldest.invalidate();
        m_snapshot.release();
        return;
    }
    std::shared_ptr<const PrivateFolder> folder = prepareFolder();
    if (!folder) {
        m_due.start(m_retryMs);
        return;
    }
    const auto started = std::chrono::steady_clock::now();
    const unsigned generation = ++m_generation;
    m_writer = std::make_unique<CopyWriter>(
        std::move(folder), recovery::copyFileName(m_id),
        [this, generation](const std::string& error) {
            QMetaObject::invokeMethod(
                this, [this, generation, error] { writeFinished(generation, error); }, Qt::QueuedConnection);
        },
        [this, generation] {
            QMetaObject::invokeMethod(
                this,
                [this, generation] {
                    if (generation == m_generation && m_copying)
                        m_step.start();
                },
                Qt::QueuedConnection);
        });
    m_snapshot.start(sheet, kSliceBytes);
    m_record = recovery::CopyRecord{m_state.CurrentFileName, m_state.GameCount, sheet.colCount(),
                                    sheet.rowCount(), QDateTime::currentSecsSinceEpoch()};
    m_taking = m_oldest;
    m_oldest.invalidate();
    m_dirty = false;
    m_copying = true;
    noteStep(started);
    copyStep();
}

void RecoveryKeeper::copyStep()
{
    if (!m_copying)
        return;
    const auto started = std::chrono::steady_clock::now();
    const TextTable& sheet = m_state.sheet;
    if (sheet.rowCount() != m_snapshot.rowCount() || sheet.colCount() != m_snapshot.cols()) {
        // Changed without a word: take it again.
        abortCopy();
        noteChange();
        return;
    }
    // Slices go to the worker as they fill, and only while it has room for them.
    const auto until = started + kSliceBudget;
    bool done = false;
    bool waiting = false;
    for (;;) {
        if (!m_writer->hasRoom()) {
            waiting = true;
            break;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::microseconds>(until - std::chrono::steady_clock::now());
        done = m_snapshot.copySome(sheet, std::max(left, std::chrono::microseconds(0)));
        if (done || m_snapshot.sliceFull())
            m_writer->append(m_snapshot.takeSlice());
        if (done || std::chrono::steady_clock::now() >= until)
            break;
    }
    noteStep(started);
    if (!done) {
        // A full writer starts the next step once it has written a slice.
        if (!waiting)
            m_step.start();
        return;
    }
    m_copying = false;
    if (m_state.GameCount != m_record.gameCount || m_state.CurrentFileName != m_record.fileName) {
        m_dirty = true;
        if (!m_oldest.isValid())
            m_oldest.start();
    }
    startWrite();
}

void RecoveryKeeper::noteStep(std::chrono::steady_clock::time_point from)
{
    const auto spent =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - from);
    m_longestStep = std::max(m_longestStep, spent);
}

void RecoveryKeeper::startWrite()
{
    const auto started = std::chrono::steady_clock::now();
    m_writing = true;
    m_writer->finish(m_record);
    m_snapshot.release();
    noteStep(started);
}

void RecoveryKeeper::writeFinished(unsigned generation, const std::string& error)
{
    if (generation != m_generation || !m_writing)
        return;     // discarded meanwhile
    forgetWriter(); // its thread has ended but for its return
    m_writing = false;
    if (error.empty()) {
        m_copyExists = true;
        m_taking.invalidate();
        m_warned.clear();
        ++m_writeCount;
        schedule();
        emit copyWritten();
        return;
    }
    keepOldestChange();
    m_due.start(m_retryMs);
    warn(error == "out of memory" ? u8q("メモリが足りません") : toQString(error));
}

void RecoveryKeeper::discard()
{
    m_due.stop();
    m_step.stop();
    m_copying = false;
    dropWriter();
    m_writing = false;
    m_snapshot.release();
    ++m_generation;
    m_dirty = false;
    m_oldest.invalidate();
    m_taking.invalidate();
    QFile::remove(copyPath());
    m_copyExists = false;
}

void RecoveryKeeper::adopt(const std::string& id, std::unique_ptr<QLockFile> lock)
{
    discard();
    m_lock->unlock();
    m_id = id;
    m_lock = std::move(lock);
    m_copyExists = true;
}

void RecoveryKeeper::removeTemporaries(const std::string& id) const
{
    const std::string copyName = recovery::copyFileName(id);
    QDir dir(m_folder);
    for (const QString& name : dir.entryList({QStringLiteral(".*.tmp")}, kAllFiles)) {
        const auto standsFor = nameOfTemporary(name.toStdString());
        if (standsFor && *standsFor == copyName)
            dir.remove(name);
    }
}

QString RecoveryKeeper::offerText(const recovery::CopyRecord& record)
{
    const QString file =
        record.fileName.empty() ? u8q("新規") : nativePath(QString::fromStdString(record.fileName));
    const QString time =
        QDateTime::fromSecsSinceEpoch(record.time).toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    return u8q("前回、保存されずに終了した成績データがあります。復元しますか？\n\nファイル： %1\n日時： %2")
        .arg(file, time);
}

bool RecoveryKeeper::offerLeftCopies(QWidget* parent,
                                     const std::function<void(recovery::RecoveredSheet)>& restore)
{
    const PrivateFolder folder = PrivateFolder::open(m_folder.toStdString());
    if (!folder.usable())
        return false; // told once a copy is due
    QDir dir(m_folder);

    // The sessions whose program is gone: their lock is taken here, their temporary files go.
    struct Left {
        std::unique_ptr<QLockFile> lock;
        QFileInfo copy;
    };
    std::map<std::string, Left> left;
    for (const QFileInfo& entry : dir.entryInfoList(kAllFiles)) {
        const auto id = recovery::idOfSessionFile(entry.fileName().toStdString());
        if (!id || *id == m_id || left.count(*id))
            continue;
        auto lock = lockFor(pathOf(recovery::lockFileName(*id)));
        if (!lock->tryLock(0)) {
            left[*id]; // its program still runs: nothing of it is touched
            continue;
        }
        removeTemporaries(*id);
        left[*id] = Left{std::move(lock), QFileInfo(pathOf(recovery::copyFileName(*id)))};
    }
    std::vector<Left*> offers;
    for (auto& [id, session] : left) {
        if (session.lock && session.copy.exists())
            offers.push_back(&session);
        else
            session.lock.reset(); // nothing more of it is left
    }
    std::sort(offers.begin(), offers.end(),
              [](const Left* a, const Left* b) { return a->copy.lastModified() > b->copy.lastModified(); });

    for (Left* session : offers) {
        const QString path = session->copy.absoluteFilePath();
        const std::string copyName = session->copy.fileName().toStdString();
        std::optional<recovery::RecoveredSheet> copy;
        try {
            copy = recovery::decodeCopy(folder.readFile(copyName));
        } catch (const Failure&) {
        } catch (const std::bad_alloc&) {
        }
        if (!copy) {
            QString aside;
            for (int n = 1; n < 100 && aside.isEmpty(); ++n) {
                const QString name = QString::fromStdString(recovery::damagedFileName(copyName, n));
                if (!dir.exists(name) && QFile::rename(path, dir.filePath(name)))
                    aside = dir.filePath(name);
            }
            QString text =
                u8q("復元用の成績データ「%1」は壊れているため復元できません。").arg(nativePath(path));
            text += aside.isEmpty() ? u8q("ファイルの名前を変えられませんでした。")
                                    : u8q("「%1」に名前を変えて残しました。").arg(nativePath(aside));
            dialogs::message(parent, dialogs::Kind::Error, text, dialogs::Buttons::Ok);
            continue;
        }
        const dialogs::Answer answer = dialogs::message(
            parent, dialogs::Kind::Confirmation, offerText(copy->record), dialogs::Buttons::YesNoOrClose);
        if (answer == dialogs::Answer::Closed)
            return false; // kept for the next start
        if (answer == dialogs::Answer::Yes) {
            const std::string id = *recovery::idOfCopyFile(copyName);
            adopt(id, std::move(session->lock));
            restore(std::move(*copy));
            return true;
        }
        QFile::remove(path);
    }
    return false;
}

} // namespace sp::files

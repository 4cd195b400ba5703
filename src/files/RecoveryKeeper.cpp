#include "files/RecoveryKeeper.h"

#include "files/FileIo.h"
#include "platform/Dialogs.h"
#include "platform/Text.h"
#include "sheet/Failure.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <new>
#include <utility>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace sp::files {
namespace {

QString& folderOverride()
{
    static QString folder;
    return folder;
}

// The rename of a new copy is durable only once its folder is written through.
void syncFolder(const std::string& folder)
{
#if defined(Q_OS_UNIX)
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    (void)folder;
#endif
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
    ensureLocked();
    for (QTimer* t : {&m_settle, &m_longest, &m_step})
        t->setSingleShot(true);
    // Never early: a copy waits for the changes to settle.
    m_settle.setTimerType(Qt::PreciseTimer);
    m_longest.setTimerType(Qt::PreciseTimer);
    m_step.setInterval(0);
    connect(&m_settle, &QTimer::timeout, this, &RecoveryKeeper::beginCopy);
    connect(&m_longest, &QTimer::timeout, this, &RecoveryKeeper::beginCopy);
    connect(&m_step, &QTimer::timeout, this, &RecoveryKeeper::copyStep);
}

RecoveryKeeper::~RecoveryKeeper()
{
    if (m_worker.joinable())
        m_worker.join();
    // The copy stays: only discard() removes it. The lock goes with m_lock.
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

void RecoveryKeeper::setDelays(int settleMs, int longestMs)
{
    m_settleMs = settleMs;
    m_longestMs = longestMs;
}

void RecoveryKeeper::logFailure(const QString& what)
{
    if (m_failureLogged)
        return;
    m_failureLogged = true;
    std::fprintf(stderr, "strikepad: %s\n", what.toLocal8Bit().constData());
    std::fflush(stderr);
}

bool RecoveryKeeper::ensureLocked()
{
    if (m_lock->isLocked())
        return true;
    if (QDir().mkpath(m_folder))
        QFile::setPermissions(m_folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (m_lock->tryLock(0))
        return true;
    logFailure(QStringLiteral("cannot lock the recovery copy in %1").arg(nativePath(m_folder)));
    return false;
}

void RecoveryKeeper::markDirty()
{
    if (!m_unwritten.isValid())
        m_unwritten.start();
    m_dirty = true;
    abortCopy();
    m_settle.start(m_settleMs);
    if (!m_longest.isActive())
        m_longest.start(static_cast<int>(std::max<qint64>(0, m_longestMs - m_unwritten.elapsed())));
}

void RecoveryKeeper::sheetChanged()
{
    markDirty();
}

void RecoveryKeeper::tableChanged()
{
    if (m_copying || m_state.Modified)
        markDirty();
}

void RecoveryKeeper::abortCopy()
{
    if (!m_copying)
        return;
    m_step.stop();
    m_copying = false;
    m_dirty = true;
}

void RecoveryKeeper::beginCopy()
{
    if (m_copying)
        return;
    if (m_writing) {
        m_pending = true;
        return;
    }
    m_settle.stop();
    m_longest.stop();
    const TextTable& sheet = m_state.sheet;
    if (!m_state.Modified || sheet.rowCount() < 2) {
        m_dirty = false;
        m_unwritten.invalidate();
        m_snapshot.release();
        return;
    }
    if (!ensureLocked()) {
        m_settle.start(m_longestMs);
        return;
    }
    const auto started = std::chrono::steady_clock::now();
    m_snapshot.start(sheet);
    m_record = recovery::CopyRecord{m_state.CurrentFileName, m_state.GameCount, sheet.colCount(),
                                    sheet.rowCount(), QDateTime::currentSecsSinceEpoch()};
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
        m_copying = false;
        markDirty();
        return;
    }
    const bool done = m_snapshot.copySome(sheet, kSliceBudget);
    noteStep(started);
    if (!done) {
        m_step.start();
        return;
    }
    m_copying = false;
    m_unwritten.invalidate();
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
    const unsigned generation = ++m_generation;
    const std::string path = copyPath().toStdString();
    const std::string folder = m_folder.toStdString();
    // The worker owns the bytes and frees them once they are written: a sheet's worth of
    // memory is held only while a copy is taken.
    m_worker =
        std::thread([this, generation, path, folder, record = m_record, sheet = m_snapshot.take()]() mutable {
            std::string error;
            try {
                {
                    const std::string bytes = recovery::completeCopy(std::move(sheet), record);
                    saveFileBytes(path, bytes);
                }
                syncFolder(folder);
            } catch (const Failure& failure) {
                error = failure.message();
                if (error.empty())
                    error = "?";
            } catch (const std::bad_alloc&) {
                error = "out of memory";
            }
            QMetaObject::invokeMethod(
                this, [this, generation, error] { writeFinished(generation, error); }, Qt::QueuedConnection);
        });
    noteStep(started);
}

void RecoveryKeeper::writeFinished(unsigned generation, const std::string& error)
{
    if (generation != m_generation || !m_writing)
        return; // discarded meanwhile
    m_worker.join();
    m_writing = false;
    if (error.empty()) {
        m_copyExists = true;
        m_failureLogged = false;
        ++m_writeCount;
        emit copyWritten();
    } else {
        logFailure(QStringLiteral("cannot write the recovery copy %1: %2")
                       .arg(nativePath(copyPath()), toQString(error)));
        // Retried later, with the changes made since.
        if (!m_unwritten.isValid())
            m_unwritten.start();
        m_dirty = true;
        if (!m_settle.isActive())
            m_settle.start(m_longestMs);
    }
    if (m_pending) {
        m_pending = false;
        beginCopy();
    }
}

void RecoveryKeeper::discard()
{
    m_settle.stop();
    m_longest.stop();
    m_step.stop();
    m_copying = false;
    if (m_worker.joinable())
        m_worker.join();
    m_writing = false;
    m_snapshot.release();
    ++m_generation;
    m_pending = false;
    m_dirty = false;
    m_unwritten.invalidate();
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
    // The names FileIo gives the temporary file of a save.
    const QString pattern =
        QLatin1Char('.') + QString::fromStdString(recovery::copyFileName(id)) + QStringLiteral(".*.tmp");
    QDir dir(m_folder);
    for (const QString& name : dir.entryList({pattern}, QDir::Files | QDir::Hidden))
        dir.remove(name);
}

void RecoveryKeeper::removeStaleLocks()
{
    QDir dir(m_folder);
    for (const QString& name : dir.entryList({QStringLiteral("sheet-*.lock")}, QDir::Files | QDir::Hidden)) {
        QString copyName = name;
        copyName.chop(5);
        copyName += QStringLiteral(".csv");
        const auto id = recovery::idOfCopyFile(copyName.toStdString());
        if (!id || *id == m_id || dir.exists(copyName))
            continue;
        auto lock = lockFor(dir.filePath(name));
        if (lock->tryLock(0)) {
            removeTemporaries(*id);
            lock->unlock();
        }
    }
}

bool RecoveryKeeper::offerLeftCopies(QWidget* parent,
                                     const std::function<void(recovery::RecoveredSheet)>& restore)
{
    removeStaleLocks();
    QDir dir(m_folder);
    const QFileInfoList entries =
        dir.entryInfoList({QStringLiteral("sheet-*.csv")}, QDir::Files | QDir::Hidden, QDir::Time);
    for (const QFileInfo& entry : entries) {
        const auto id = recovery::idOfCopyFile(entry.fileName().toStdString());
        if (!id || *id == m_id)
            continue;
        auto lock = lockFor(pathOf(recovery::lockFileName(*id)));
        if (!lock->tryLock(0))
            continue; // its program still runs
        const QString path = entry.absoluteFilePath();
        std::optional<recovery::RecoveredSheet> copy;
        try {
            copy = recovery::decodeCopy(readFileBytes(path.toStdString()));
        } catch (const Failure&) {
        } catch (const std::bad_alloc&) {
        }
        if (!copy) {
            QString aside;
            for (int n = 1; n < 100 && aside.isEmpty(); ++n) {
                const QString name =
                    QString::fromStdString(recovery::damagedFileName(entry.fileName().toStdString(), n));
                if (!dir.exists(name) && QFile::rename(path, dir.filePath(name)))
                    aside = dir.filePath(name);
            }
            QString text =
                u8q("復元用の成績データ「%1」は壊れているため復元できません。").arg(nativePath(path));
            text += aside.isEmpty() ? u8q("ファイルの名前を変えられませんでした。")
                                    : u8q("「%1」に名前を変えて残しました。").arg(nativePath(aside));
            dialogs::message(parent, dialogs::Kind::Error, text, dialogs::Buttons::Ok);
            removeTemporaries(*id);
            continue;
        }
        const dialogs::Answer answer = dialogs::message(
            parent, dialogs::Kind::Confirmation,
            u8q("前回、保存されずに終了した成績データがあります。復元しますか？"), dialogs::Buttons::YesNo);
        if (answer == dialogs::Answer::Yes) {
            adopt(*id, std::move(lock));
            restore(std::move(*copy));
            return true;
        }
        QFile::remove(path);
        removeTemporaries(*id);
    }
    return false;
}

} // namespace sp::files

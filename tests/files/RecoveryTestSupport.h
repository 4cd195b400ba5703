#pragma once

// Helpers of the recovery copy tests, shared by the test programs and the child program that
// is killed.

#include "UiFixture.h"

#include "app/Main.h"
#include "files/RecoveryKeeper.h"
#include "platform/Text.h"
#include "sheet/Cp932.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstdint>
#include <memory>
#include <optional>

namespace sp::recoverytest {

// What a restored program must show of the lost one: the cells byte for byte, GameCount,
// CurrentFileName, Modified, the caption and the fixed rows.
inline QString sheetDump(TfrmMain& main)
{
    const SheetState& s = main.state();
    QString out = QStringLiteral("games %1\nfile %2\nmodified %3\ncaption %4\nfixed rows %5\nsize %6x%7\n")
                      .arg(s.GameCount)
                      .arg(QString::fromStdString(s.CurrentFileName))
                      .arg(s.Modified)
                      .arg(main.windowTitle())
                      .arg(s.sheet.fixedRows())
                      .arg(s.sheet.colCount())
                      .arg(s.sheet.rowCount());
    for (int r = 0; r < s.sheet.rowCount(); ++r) {
        for (int c = 0; c < s.sheet.colCount(); ++c) {
            const auto& text = s.sheet.cell(c, r);
            out += QString::fromLatin1(QByteArray(text.data(), static_cast<qsizetype>(text.size())).toHex()) +
                   QLatin1Char(',');
        }
        out += QLatin1Char('\n');
    }
    return out;
}

inline QStringList copiesIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("sheet-*.csv")}, QDir::Files);
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The code page 932 bytes of a UTF-8 text.
inline QByteArray sjisBytes(const char* utf8)
{
    return QByteArray::fromStdString(sjis(utf8));
}

// The copy at path read back, nullopt when it cannot be read or is damaged.
inline std::optional<recovery::RecoveredSheet> readCopy(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return recovery::decodeCopy(file.readAll().toStdString());
}

// The first line of the offer, which names neither file nor time.
inline QString offerQuestion()
{
    return u8q("前回、保存されずに終了した成績データがあります。復元しますか？");
}

// The whole offer for a copy of the session of file (a path, empty for a new sheet), taken
// at time (seconds since 1970).
inline QString offerFor(const QString& file, std::int64_t time)
{
    return offerQuestion() + u8q("\n\nファイル： ") +
           (file.isEmpty() ? u8q("新規") : QDir::toNativeSeparators(file)) + u8q("\n日時： ") +
           QDateTime::fromSecsSinceEpoch(time).toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

// The box after はい when a file was named on the command line.
inline QString notReadFor(const QString& file)
{
    return u8q("前回の成績データを復元したため、ファイル「%1」は読み込みませんでした。")
        .arg(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()));
}

inline QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

// Until the copy on disk holds the last change.
inline bool waitForCopy(uitest::MainWindowFixture& f, int ms = 15000)
{
    files::RecoveryKeeper& keeper = f.main().recovery();
    return QTest::qWaitFor([&] { return keeper.isUpToDate() && QFile::exists(keeper.copyPath()); }, ms);
}

// Programs started one after another on one store, as the user starts the program again.
class StoreRuns {
  public:
    QString path() const { return m_store.path(); }
    QString file(const QString& name) const { return m_store.filePath(name); }
    QString recoveryFolder() const { return m_store.path() + QStringLiteral("/recovery"); }

    uitest::MainWindowFixture& start()
    {
        end();
        m_program = std::make_unique<uitest::MainWindowFixture>(m_store.path());
        return *m_program;
    }
    // The program goes without Exit or the close box, as a crash leaves the store: its lock
    // goes with it, its copy stays.
    void end()
    {
        if (!m_program)
            return;
        m_program->main().hide();
        QTest::qWait(20);
        m_program.reset();
    }
    uitest::MainWindowFixture& program() { return *m_program; }

  private:
    QTemporaryDir m_store;
    std::unique_ptr<uitest::MainWindowFixture> m_program;
};

} // namespace sp::recoverytest

#pragma once

// Helpers of the recovery copy tests, shared by the test programs and the child program that
// is killed.

#include "UiFixture.h"

#include "app/Main.h"
#include "files/RecoveryKeeper.h"
#include "platform/Text.h"
#include "sheet/Cp932.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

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

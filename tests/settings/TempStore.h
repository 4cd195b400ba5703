#pragma once

// Points the current user's store at a temporary folder for one test, so no test ever
// reads or writes the real user's options and placements.

#include <QByteArray>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class TempStore {
  public:
    TempStore()
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    }

    bool isValid() const { return m_dir.isValid(); }

    // The program's key, opened the way the program opens it.
    std::unique_ptr<QSettings> settings() const
    {
        return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                           QStringLiteral("Kelvora"), QStringLiteral("Bowling"));
    }

    QString fileName() const { return m_dir.path() + QStringLiteral("/Kelvora/Bowling.conf"); }

    void set(const QString& name, const QVariant& value) const { settings()->setValue(name, value); }
    QVariant get(const QString& name) const { return settings()->value(name); }

  private:
    QTemporaryDir m_dir;
};

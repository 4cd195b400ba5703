#pragma once

// The fixture's temporary store with direct access to the program's key, for tests that put
// values there or look at what the program wrote.

#include "UiFixture.h"

#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

class TempStore {
  public:
    bool isValid() const { return m_store.isValid(); }

    // The program's key, opened the way the program opens it.
    std::unique_ptr<QSettings> settings() const
    {
        return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                           QStringLiteral("Kelvora"), QStringLiteral("Bowling"));
    }

    QString fileName() const { return m_store.path() + QStringLiteral("/Kelvora/Bowling.conf"); }

    void set(const QString& name, const QVariant& value) const { settings()->setValue(name, value); }
    QVariant get(const QString& name) const { return settings()->value(name); }

  private:
    sp::uitest::TempSettingsStore m_store;
};

/*
 * Tries the qtbase_ja catalogue first, then qt_ja, both from Qt's translations directory, and
 * installs the first that loads.
 */
#include "platform/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace sp {

bool loadQtJapanese(QCoreApplication& app)
{
    // Owned by app, because installTranslator does not take ownership and the translator must
    // outlive this call.
    auto* translator = new QTranslator(&app);
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qtbase_ja"), dir) &&
        !translator->load(QStringLiteral("qt_ja"), dir)) {
        delete translator;
        return false;
    }
    app.installTranslator(translator);
    return true;
}

} // namespace sp

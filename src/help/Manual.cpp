/*
 * Finds the manual's contents page by trying a list of folders in order. A list set by the caller
 * replaces the program's own folders entirely, and both the search and the help window's not-found
 * page read the list through searchFolders.
 */
#include "help/Manual.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace sp::manual {
namespace {

QStringList& overrideFolders()
{
    static QStringList folders;
    return folders;
}

#if defined(STRIKEPAD_BUILD_DIR) && defined(STRIKEPAD_SOURCE_MANUAL_DIR)
// True when dir is folder or lies below it.
bool isWithin(const QString& dir, const QString& folder)
{
    const QString f = QDir::cleanPath(folder);
    const QString d = QDir::cleanPath(dir);
    // The slash keeps a sibling out: /a/build2 starts with /a/build but does not lie below it.
    return !f.isEmpty() && (d == f || d.startsWith(f + QLatin1Char('/')));
}
#endif

QStringList programFolders()
{
    const QString appDir = QCoreApplication::applicationDirPath();
    QStringList folders;
    folders << QDir::cleanPath(appDir + QStringLiteral("/../share/strikepad/manual"));
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << QDir::cleanPath(data + QStringLiteral("/strikepad/manual"));
#if defined(STRIKEPAD_BUILD_DIR) && defined(STRIKEPAD_SOURCE_MANUAL_DIR)
    // A program that was never installed finds the manual it was built with.
    if (isWithin(appDir, QStringLiteral(STRIKEPAD_BUILD_DIR)))
        folders << QDir::cleanPath(QStringLiteral(STRIKEPAD_SOURCE_MANUAL_DIR));
#endif
    // The first of equal folders stays, so the order of preference holds: a program in /usr/bin
    // gives /usr/share/strikepad/manual, which the data folders may name again.
    folders.removeDuplicates();
    return folders;
}

} // namespace

QStringList searchFolders()
{
    return overrideFolders().isEmpty() ? programFolders() : overrideFolders();
}

void setSearchFolders(const QStringList& folders)
{
    overrideFolders() = folders;
}

QUrl contentsUrl()
{
    for (const QString& folder : searchFolders()) {
        const QFileInfo page(QDir(folder).filePath(kContentsPage));
        // An unreadable page is passed over and the next folder tried.
        if (page.isFile() && page.isReadable())
            return QUrl::fromLocalFile(page.absoluteFilePath());
    }
    return {};
}

} // namespace sp::manual

/*
 * Keeps the help file's name in one static string and joins it to the program's folder on each
 * request, so a later setHelpFile takes effect at once.
 */
#include "platform/Help.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>

namespace sp::help {
namespace {
QString& fileNameStore()
{
    static QString name;
    return name;
}
} // namespace

void setHelpFile(const QString& fileName)
{
    fileNameStore() = fileName;
}

QString helpFile()
{
    return fileNameStore();
}

QUrl helpFileUrl()
{
    return QUrl::fromLocalFile(QDir(QCoreApplication::applicationDirPath()).filePath(helpFile()));
}

void showContents()
{
    (void)QDesktopServices::openUrl(helpFileUrl());
}

} // namespace sp::help

/*
 * Puts a table on the system clipboard and reads text or a table back. setTable formats the table
 * once and offers the results under separate MIME types in a single QMimeData. Reading goes either
 * through plain text or through the private format, whose name setTable and ownTable share.
 */
#include "platform/Clipboard.h"

#include "platform/Text.h"
#include "sheet/TableText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace sp::clipboard {

QString text()
{
    return QGuiApplication::clipboard()->text();
}

std::string textUtf8()
{
    return utf8Of(text());
}

bool holdsTable()
{
    const QString t = text();
    return t.contains(QLatin1Char('\t')) || t.contains(QLatin1Char('\n')) || t.contains(QLatin1Char('\r'));
}

namespace {

const QString kOwnTable = QStringLiteral("application/x-strikepad-table-cp932");

QByteArray bytesOf(const std::string& s)
{
    // The length is passed along, so a zero byte inside does not end the copy.
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

void setTable(const TextTable& table)
{
    const tabletext::TableForms forms = tabletext::tableForms(table);
    auto* data = new QMimeData;
    // The bytes as they are: the clipboard hands them out on request, converting nothing now.
    data->setData(QStringLiteral("text/plain"), bytesOf(forms.tabSeparatedUtf8));
    data->setData(QStringLiteral("text/html"), bytesOf(forms.htmlUtf8));
    data->setData(kOwnTable, bytesOf(forms.tabSeparated));
    // The clipboard takes ownership of data, which is therefore not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

std::optional<std::string> ownTable()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(kOwnTable))
        return std::nullopt;
    const QByteArray bytes = data->data(kOwnTable);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace sp::clipboard

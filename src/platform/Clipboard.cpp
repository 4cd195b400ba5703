#include "platform/Clipboard.h"

#include "sheet/TableText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>

namespace sp::clipboard {

QString text()
{
    return QGuiApplication::clipboard()->text();
}

std::string textUtf8()
{
    const QString t = text();
    const bool surrogates = std::any_of(t.cbegin(), t.cend(), [](QChar c) { return c.isSurrogate(); });
    if (!surrogates) {
        const QByteArray utf8 = t.toUtf8();
        return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    }
    // Pairs become their characters, a lone half its own three bytes.
    std::string out;
    out.reserve(static_cast<std::size_t>(t.size()) * 3);
    const char16_t* s = reinterpret_cast<const char16_t*>(t.utf16());
    const std::size_t n = static_cast<std::size_t>(t.size());
    for (std::size_t i = 0; i < n; ++i) {
        char32_t u = s[i];
        if (u < 0x80) {
            out += static_cast<char>(u);
            continue;
        }
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            u = 0x10000 + ((u - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        }
        // A lone surrogate is written as its three bytes, which no decoder takes for a character.
        if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else if (u < 0x10000) {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (u >> 18));
            out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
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

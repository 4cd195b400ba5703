#include "platform/Text.h"

#include "sheet/Cp932.h"

namespace sp {

QString toQString(std::string_view cp932)
{
    const std::string utf8 = cp932::toUtf8(cp932);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::optional<std::string> toCp932(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return cp932::fromUtf8(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

QString firstUnmappable(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return QString::fromStdString(
        cp932::firstUnmappable(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))));
}

QString unmappableMessage(const QString& character)
{
    return u8q("'%1' はシフトJISにない文字のため入力できません").arg(character);
}

} // namespace sp

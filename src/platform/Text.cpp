#include "platform/Text.h"

#include "sheet/Cp932.h"

namespace sp {
namespace {

std::string_view view(const QByteArray& utf8)
{
    return std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

QString fromUtf8(const std::string& utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace

QString toQString(std::string_view cp932)
{
    return fromUtf8(cp932::toUtf8(cp932));
}

std::optional<std::string> toCp932(const QString& text)
{
    return cp932::fromUtf8(view(text.toUtf8()));
}

QString firstUnmappable(const QString& text)
{
    return fromUtf8(cp932::firstUnmappable(view(text.toUtf8())));
}

std::optional<std::string> toCp932Input(const QString& text)
{
    return cp932::fromUtf8Input(view(text.toUtf8()));
}

QString firstUnmappableInput(const QString& text)
{
    return fromUtf8(cp932::firstUnmappableInput(view(text.toUtf8())));
}

std::optional<std::string> toCp932Edit(std::string_view original, const QString& edited)
{
    return cp932::fromUtf8Edit(original, view(edited.toUtf8())).bytes;
}

QString firstUnmappableEdit(std::string_view original, const QString& edited)
{
    return fromUtf8(cp932::fromUtf8Edit(original, view(edited.toUtf8())).refused);
}

QString unmappableMessage(const QString& character)
{
    return u8q("'%1' はシフトJISにない文字のため入力できません").arg(character);
}

} // namespace sp

/*
 * Carries text between Qt's UTF-16 strings and code page 932 bytes, with UTF-8 as the middle step
 * in both directions. Each encoding function and its firstUnmappable partner pass the same utf8Of
 * result to the core, so both judge exactly the same text.
 */
#include "platform/Text.h"

#include "sheet/Cp932.h"

#include <algorithm>

namespace sp {
namespace {

QString fromUtf8(const std::string& utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace

QString toQString(std::string_view cp932)
{
    return fromUtf8(cp932::toUtf8(cp932));
}

std::string utf8Of(const QString& text)
{
    const auto* s = reinterpret_cast<const char16_t*>(text.utf16());
    const auto n = static_cast<std::size_t>(text.size());
    // 0xD800 to 0xDFFF are the surrogates. Text without one takes Qt's own encoder; the loop below
    // serves only the rest.
    if (std::none_of(s, s + n, [](char16_t u) { return u >= 0xD800 && u < 0xE000; })) {
        const QByteArray utf8 = text.toUtf8();
        return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    }
    std::string out;
    // Three bytes per UTF-16 unit is the upper bound, since a full pair takes four bytes for its
    // two units.
    out.reserve(n * 3);
    for (std::size_t i = 0; i < n; ++i) {
        char32_t u = s[i];
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            // Each half gives ten bits: D83D DE00 becomes 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600. The low half is then skipped.
            u = 0x10000 + ((u - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        }
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else if (u < 0x10000) {
            // A lone surrogate also ends up here: D800 is written as ED A0 80.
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

std::optional<std::string> toCp932(const QString& text)
{
    return cp932::fromUtf8(utf8Of(text));
}

QString firstUnmappable(const QString& text)
{
    return fromUtf8(cp932::firstUnmappable(utf8Of(text)));
}

std::optional<std::string> toCp932Input(const QString& text)
{
    return cp932::fromUtf8Input(utf8Of(text));
}

QString firstUnmappableInput(const QString& text)
{
    return fromUtf8(cp932::firstUnmappableInput(utf8Of(text)));
}

std::optional<std::string> toCp932Edit(std::string_view original, const QString& edited)
{
    return cp932::fromUtf8Edit(original, utf8Of(edited)).bytes;
}

QString firstUnmappableEdit(std::string_view original, const QString& edited)
{
    return fromUtf8(cp932::fromUtf8Edit(original, utf8Of(edited)).refused);
}

QString unmappableMessage(const QString& character)
{
    return u8q("'%1' はシフトJISにない文字のため入力できません").arg(character);
}

} // namespace sp

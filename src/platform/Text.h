#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

// Conversion between code page 932 bytes and QString, only at the edges of the program.
namespace sp {

// Undecodable bytes show as U+FFFD each.
QString toQString(std::string_view cp932);

// A text as UTF-8 for the core's conversions. Half of a UTF-16 surrogate pair without the
// other half, which is no character, is written as its own three bytes, which the conversions
// refuse (QString::toUtf8 would make it a "?" without a word).
std::string utf8Of(const QString& text);

// nullopt when a character has no code page 932 form; nothing is substituted.
std::optional<std::string> toCp932(const QString& text);

// The first character of text that code page 932 cannot hold; empty when there is none.
QString firstUnmappable(const QString& text);

// Typed or pasted text: the look-alikes that input methods deliver become the code page's
// own characters (U+301C as U+FF5E, ...) before conversion. firstUnmappableInput names the
// first character, as typed, that cannot be held even then.
std::optional<std::string> toCp932Input(const QString& text);
QString firstUnmappableInput(const QString& text);

// The cell editor's text, edited from the cell bytes original: the characters the edit left
// keep their bytes (see cp932::fromUtf8Edit). nullopt when refused; firstUnmappableEdit then
// names the character refused, and is empty when the edit can be held.
std::optional<std::string> toCp932Edit(std::string_view original, const QString& edited);
QString firstUnmappableEdit(std::string_view original, const QString& edited);

// The refusal of a character that code page 932 cannot hold (typed or pasted).
QString unmappableMessage(const QString& character);

// A UTF-8 program literal as a QString (the literals are UTF-8 in the sources).
inline QString u8q(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace sp

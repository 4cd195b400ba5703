#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Windows code page 932 byte strings: every text of the program is held this way.
namespace sp {

// True for a lead byte of a double-byte character (0x81-0x9F, 0xE0-0xFC).
constexpr bool isLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Length in bytes of the character starting at pos (1 or 2; 1 for a lead byte at the end).
inline std::size_t charLength(std::string_view text, std::size_t pos)
{
    return isLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size() ? 2 : 1;
}

namespace cp932 {

// Decodes to UTF-8; every byte sequence that does not decode becomes U+FFFD.
std::string toUtf8(std::string_view bytes);
// The same, appended to out.
void appendUtf8(std::string& out, std::string_view bytes);

// Encodes UTF-8 to code page 932; nullopt when a character has no code page 932 form
// (or the input is not valid UTF-8). Nothing is ever substituted.
std::optional<std::string> fromUtf8(std::string_view utf8);

// The first character of utf8 that code page 932 cannot hold, as UTF-8; empty if none.
std::string firstUnmappable(std::string_view utf8);

// The code page 932 character that input methods' look-alikes stand for (U+301C -> U+FF5E, ...); other
// characters unchanged.
char32_t foldInputChar(char32_t c);

// The code page 932 code of each character of the Basic Multilingual Plane from U+0080 as
// input, foldInputChar applied, indexed by its code point: 0 where it has none, a single byte
// below 0x100, else the lead byte times 256 plus the second byte.
const std::uint16_t* inputCodeTable();

// fromUtf8 after foldInputChar on every character.
std::optional<std::string> fromUtf8Input(std::string_view utf8);
// The same, appended to out; false (out then holds a part) when a character has no form.
bool appendFromUtf8Input(std::string& out, std::string_view utf8);

// firstUnmappable after foldInputChar on every character: the character as typed.
std::string firstUnmappableInput(std::string_view utf8);

// An edited text (UTF-8) encoded as input against the bytes it was edited from: the characters
// it shares with original at its start and at its end keep their original bytes, so an
// unchanged text gives back exactly original; only the changed middle is encoded, with
// foldInputChar. A character has one preferred code among several (NEC and IBM extensions),
// and undecodable bytes (U+FFFD) have none: both stay as they were where the edit left them.
struct EditEncoding {
    std::optional<std::string> bytes; // nullopt when the edit is refused
    std::string refused;              // then the first character refused, as UTF-8
};
EditEncoding fromUtf8Edit(std::string_view original, std::string_view editedUtf8);

} // namespace cp932

// A program text literal (UTF-8 source) as code page 932 bytes. The literal must be mappable.
std::string sjis(std::string_view utf8);

} // namespace sp

#pragma once

// The score file's UTF-8 conversion in its plain form, for comparing the program's one-pass
// converter with: the text validated as a whole twice (once to tell UTF-8, once after the
// byte order mark), then converted character by character with a search of the code page
// table (cp932::fromUtf8Input), and a refusal found again line by line.

#include "sheet/Cp932.h"
#include "sheet/Failure.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace sp::files::plain {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The bytes before a 0x1A, which ends a file.
inline std::string_view beforeEndOfFile(std::string_view bytes)
{
    return bytes.substr(0, bytes.find('\x1A'));
}

// The length of the UTF-8 character at pos, 0 when the bytes there are none: overlong
// forms, surrogates and values past U+10FFFF are refused as the standard says.
inline std::size_t utf8Length(std::string_view s, std::size_t pos)
{
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[pos + i]); };
    const unsigned char b0 = at(0);
    if (b0 < 0x80)
        return 1;
    std::size_t n = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the byte after the first
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        low = b0 == 0xE0 ? 0xA0 : 0x80;
        high = b0 == 0xED ? 0x9F : 0xBF;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        low = b0 == 0xF0 ? 0x90 : 0x80;
        high = b0 == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (pos + n > s.size() || at(1) < low || at(1) > high)
        return 0;
    for (std::size_t i = 2; i < n; ++i)
        if ((at(i) & 0xC0) != 0x80)
            return 0;
    return n;
}

inline char32_t codePoint(std::string_view ch)
{
    const auto b = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(ch[i])); };
    switch (ch.size()) {
    case 1:
        return b(0);
    case 2:
        return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
    case 3:
        return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
    default:
        return (b(0) & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
    }
}

inline std::string codePointText(char32_t u)
{
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(u));
    return text;
}

// The line (from 1) that the byte at pos lies in, lines ending at CR LF, CR or LF.
inline std::size_t lineOf(std::string_view text, std::size_t pos)
{
    std::size_t line = 1;
    for (std::size_t i = 0; i < pos; ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')))
            ++line;
    return line;
}

// Where the first byte lies that is no UTF-8 character; npos when there is none.
inline std::size_t firstInvalid(std::string_view text, bool& threeBytes)
{
    threeBytes = false;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t n = utf8Length(text, pos);
        if (n == 0)
            return pos;
        threeBytes = threeBytes || n == 3;
        pos += n;
    }
    return std::string_view::npos;
}

[[noreturn]] inline void refuseUnheld(std::string_view text)
{
    // The conversion failed, so some line holds a character without a code page 932 form.
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t end = std::min(text.find_first_of("\r\n", from), text.size());
        const std::string ch = cp932::firstUnmappableInput(text.substr(from, end - from));
        if (!ch.empty()) {
            const std::string line = std::to_string(lineOf(text, from));
            const std::string code = codePointText(codePoint(ch));
            throw Failure(line + sjis("行目の ") + code + sjis(" はシフトJISにない文字のため読み込めません"),
                          line + "行目の '" + ch + "' (" + code +
                              ") はシフトJISにない文字のため読み込めません");
        }
        from = end + 1;
    }
    throw Failure(sjis("シフトJISにない文字のため読み込めません"));
}

inline bool isUtf8File(std::string_view bytes)
{
    // The mark holds no 0x1A, so the text before one starts with it when the file does.
    if (bytes.starts_with(kByteOrderMark))
        return true;
    // The text ends at a 0x1A. The scan of the whole file finds its first byte that is no
    // UTF-8 where the text's scan would (a character cut by the 0x1A is none either way), so
    // only the bytes before that one are searched for a 0x1A: a code page 932 file shows such
    // a byte near its start.
    bool threeBytes = false;
    const std::size_t bad = firstInvalid(bytes, threeBytes);
    const std::size_t end = bytes.substr(0, bad).find('\x1A');
    if (end == std::string_view::npos)
        return bad == std::string_view::npos && threeBytes;
    firstInvalid(bytes.substr(0, end), threeBytes); // no byte there is bad; are there three-byte ones?
    return threeBytes;
}

inline std::string cp932FileBytes(std::string bytes)
{
    if (!isUtf8File(bytes))
        return bytes;
    std::string_view text = beforeEndOfFile(bytes);
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    bool threeBytes = false;
    if (const std::size_t bad = firstInvalid(text, threeBytes); bad != std::string_view::npos)
        throw Failure(std::to_string(lineOf(text, bad)) +
                      sjis("行目に UTF-8 の文字でないバイトがあるため読み込めません"));
    std::optional<std::string> converted = cp932::fromUtf8Input(text);
    if (!converted)
        refuseUnheld(text);
    return *std::move(converted);
}

} // namespace sp::files::plain

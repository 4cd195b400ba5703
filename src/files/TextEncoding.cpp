#include "files/TextEncoding.h"

#include "sheet/Cp932.h"
#include "sheet/Failure.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define STRIKEPAD_SSE2 1
#endif

namespace sp::files {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The bytes before a 0x1A, which ends a file.
std::string_view beforeEndOfFile(std::string_view bytes)
{
    return bytes.substr(0, bytes.find('\x1A'));
}

// The length of the UTF-8 character at pos, 0 when the bytes there are none: overlong
// forms, surrogates and values past U+10FFFF are refused as the standard says.
std::size_t utf8Length(std::string_view s, std::size_t pos)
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

char32_t codePoint(std::string_view ch)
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

std::string codePointText(char32_t u)
{
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(u));
    return text;
}

// The line (from 1) that the byte at pos lies in, lines ending at CR LF, CR or LF.
std::size_t lineOf(std::string_view text, std::size_t pos)
{
    std::size_t line = 1;
    for (std::size_t i = 0; i < pos; ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')))
            ++line;
    return line;
}

// Where the first byte lies that is no UTF-8 character; npos when there is none.
std::size_t firstInvalid(std::string_view text, bool& threeBytes)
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

// What one pass over a text found: the bytes of its conversion written, the first byte that
// is no UTF-8 (the pass stops there), the first character without a code page 932 form.
struct Conversion {
    std::size_t size = 0;
    std::size_t invalid = std::string_view::npos;
    std::size_t unheld = std::string_view::npos;
    bool threeBytes = false;
};

// Validates text as UTF-8 and converts it to code page 932 into out, which has room for
// text.size() bytes: no character takes more bytes in code page 932 than in UTF-8, so the
// conversion never overtakes its input. Runs of ASCII are copied sixteen bytes at a time.
Conversion convertUtf8(std::string_view text, char* out)
{
    const std::uint16_t* const codes = cp932::inputCodeTable();
    const auto* const s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    Conversion c;
    std::size_t i = 0;
    char* o = out;
    while (i < n) {
        if (s[i] < 0x80) {
#ifdef STRIKEPAD_SSE2
            // A block is stored whole; o + 16 stays within out, as o - out <= i.
            bool blockEnded = false;
            while (i + 16 <= n) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o), v);
                const auto high = static_cast<unsigned>(_mm_movemask_epi8(v));
                if (high != 0) {
                    const auto k = static_cast<unsigned>(std::countr_zero(high));
                    i += k;
                    o += k;
                    blockEnded = true;
                    break;
                }
                i += 16;
                o += 16;
            }
            if (!blockEnded)
#endif
                while (i < n && s[i] < 0x80)
                    *o++ = static_cast<char>(s[i++]);
            continue;
        }
        const unsigned b0 = s[i];
        char32_t u = 0;
        std::size_t length = 0;
        if (b0 >= 0xE0 && b0 <= 0xEF) {
            const unsigned low = b0 == 0xE0 ? 0xA0 : 0x80, high = b0 == 0xED ? 0x9F : 0xBF;
            if (i + 2 < n && s[i + 1] >= low && s[i + 1] <= high && (s[i + 2] & 0xC0) == 0x80) {
                u = (b0 & 0x0F) << 12 | (s[i + 1] & 0x3Fu) << 6 | (s[i + 2] & 0x3Fu);
                length = 3;
                c.threeBytes = true;
            }
        } else if (b0 >= 0xC2 && b0 <= 0xDF) {
            if (i + 1 < n && (s[i + 1] & 0xC0) == 0x80) {
                u = (b0 & 0x1F) << 6 | (s[i + 1] & 0x3Fu);
                length = 2;
            }
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = utf8Length(text, i); // beyond the plane the code page has no character
            u = 0x10000;
        }
        if (length == 0) {
            c.invalid = i;
            break;
        }
        const std::uint16_t code = u < 0x10000 ? codes[u] : 0;
        if (code == 0) {
            if (c.unheld == std::string_view::npos)
                c.unheld = i;
        } else if (code < 0x100) {
            *o++ = static_cast<char>(code);
        } else {
            o[0] = static_cast<char>(code >> 8);
            o[1] = static_cast<char>(code & 0xFF);
            o += 2;
        }
        i += length;
    }
    c.size = static_cast<std::size_t>(o - out);
    return c;
}

// Converts text into out (its room made ahead, uncleared where the library allows).
Conversion convertInto(std::string& out, std::string_view text)
{
    Conversion c;
#if defined(__cpp_lib_string_resize_and_overwrite)
    out.resize_and_overwrite(text.size(), [&](char* p, std::size_t) {
        c = convertUtf8(text, p);
        return c.size;
    });
#else
    out.resize(text.size());
    c = convertUtf8(text, out.data());
    out.resize(c.size);
#endif
    return c;
}

[[noreturn]] void refuseUnheld(std::string_view text, std::size_t pos)
{
    const std::string ch(text.substr(pos, utf8Length(text, pos)));
    const std::string line = std::to_string(lineOf(text, pos));
    const std::string code = codePointText(codePoint(ch));
    throw Failure(line + sjis("行目の ") + code + sjis(" はシフトJISにない文字のため読み込めません"),
                  line + "行目の '" + ch + "' (" + code + ") はシフトJISにない文字のため読み込めません");
}

} // namespace

bool isUtf8File(std::string_view bytes)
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

std::string cp932FileBytes(std::string bytes)
{
    // One pass validates and converts; a file without the byte order mark that proves no
    // UTF-8 on the way (or holds no three-byte sequence) is code page 932 and stays as it is.
    const bool marked = bytes.starts_with(kByteOrderMark);
    std::string_view text = beforeEndOfFile(bytes);
    if (marked)
        text.remove_prefix(kByteOrderMark.size());
    std::string converted;
    const Conversion c = convertInto(converted, text);
    if (c.invalid != std::string_view::npos) {
        if (!marked)
            return bytes;
        throw Failure(std::to_string(lineOf(text, c.invalid)) +
                      sjis("行目に UTF-8 の文字でないバイトがあるため読み込めません"));
    }
    if (!marked && !c.threeBytes)
        return bytes;
    if (c.unheld != std::string_view::npos)
        refuseUnheld(text, c.unheld);
    return converted;
}

} // namespace sp::files

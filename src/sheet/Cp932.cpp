#include "sheet/Cp932.h"

#include "sheet/Cp932Table.h"

#include <algorithm>
#include <stdexcept>

namespace sp::cp932 {
namespace {

void appendUtf8(std::string& out, char32_t u)
{
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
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

// Reads one UTF-8 character at pos; returns false on malformed input.
bool nextUtf8(std::string_view s, std::size_t& pos, char32_t& u)
{
    const auto b0 = static_cast<unsigned char>(s[pos]);
    int extra = 0;
    if (b0 < 0x80) {
        u = b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        u = b0 & 0x1F;
        extra = 1;
    } else if ((b0 & 0xF0) == 0xE0) {
        u = b0 & 0x0F;
        extra = 2;
    } else if ((b0 & 0xF8) == 0xF0) {
        u = b0 & 0x07;
        extra = 3;
    } else {
        return false;
    }
    if (pos + 1 + extra > s.size())
        return false;
    for (int i = 1; i <= extra; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80)
            return false;
        u = (u << 6) | (b & 0x3F);
    }
    pos += 1 + extra;
    return true;
}

const Pair* lookup(char32_t u)
{
    if (u > 0xFFFF)
        return nullptr;
    const Pair* end = kFromUnicode + kFromUnicodeCount;
    const Pair* it =
        std::lower_bound(kFromUnicode, end, u, [](const Pair& p, char32_t v) { return p.unicode < v; });
    return it != end && it->unicode == u ? it : nullptr;
}

std::optional<std::string> encode(std::string_view utf8, bool folding)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        char32_t u = 0;
        if (!nextUtf8(utf8, pos, u))
            return std::nullopt;
        if (folding)
            u = foldInputChar(u);
        if (u < 0x80) {
            out += static_cast<char>(u);
            continue;
        }
        const Pair* p = lookup(u);
        if (!p)
            return std::nullopt;
        if (p->bytes < 0x100) {
            out += static_cast<char>(p->bytes);
        } else {
            out += static_cast<char>(p->bytes >> 8);
            out += static_cast<char>(p->bytes & 0xFF);
        }
    }
    return out;
}

std::string firstUnheld(std::string_view utf8, bool folding)
{
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t start = pos;
        char32_t u = 0;
        if (!nextUtf8(utf8, pos, u))
            return std::string(utf8.substr(start, 1));
        if (folding)
            u = foldInputChar(u);
        if (u >= 0x80 && !lookup(u))
            return std::string(utf8.substr(start, pos - start));
    }
    return {};
}

} // namespace

std::string toUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        const int li = leadIndex(b);
        if (li >= 0) {
            if (i + 1 < bytes.size()) {
                const char16_t u = kDoubleByte[li][static_cast<unsigned char>(bytes[i + 1])];
                if (u != 0) {
                    appendUtf8(out, u);
                    i += 2;
                    continue;
                }
            }
            appendUtf8(out, 0xFFFD);
            ++i;
            continue;
        }
        // Single bytes above 0x7F: half-width katakana and the few vendor code points.
        const char16_t u = (b >= 0xA1 && b <= 0xDF) ? char16_t(0xFF61 + (b - 0xA1))
                           : b == 0x80              ? char16_t(0x0080)
                           : b == 0xA0              ? char16_t(0xF8F0)
                                                    : char16_t(0xF8F1 + (b - 0xFD));
        appendUtf8(out, u);
        ++i;
    }
    return out;
}

char32_t foldInputChar(char32_t c)
{
    // Unicode converters on other systems give these where Windows gives the code page's own.
    switch (c) {
    case 0x301C: // WAVE DASH
        return 0xFF5E;
    case 0x2212: // MINUS SIGN
        return 0xFF0D;
    case 0x2016: // DOUBLE VERTICAL LINE
        return 0x2225;
    case 0x00A2: // CENT SIGN
        return 0xFFE0;
    case 0x00A3: // POUND SIGN
        return 0xFFE1;
    case 0x00AC: // NOT SIGN
        return 0xFFE2;
    default:
        return c;
    }
}

std::optional<std::string> fromUtf8(std::string_view utf8)
{
    return encode(utf8, false);
}

std::optional<std::string> fromUtf8Input(std::string_view utf8)
{
    return encode(utf8, true);
}

std::string firstUnmappable(std::string_view utf8)
{
    return firstUnheld(utf8, false);
}

std::string firstUnmappableInput(std::string_view utf8)
{
    return firstUnheld(utf8, true);
}

} // namespace sp::cp932

namespace sp {

std::string sjis(std::string_view utf8)
{
    auto bytes = cp932::fromUtf8(utf8);
    if (!bytes)
        throw std::logic_error("program text not representable in code page 932");
    return *std::move(bytes);
}

} // namespace sp

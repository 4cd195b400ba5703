/*
 * Converts text between code page 932 bytes and UTF-8, one character at a time through a Unicode
 * code point. Decoding always gives a result, with U+FFFD standing for a byte that has no
 * character, whereas encoding refuses text that is malformed or has no code. The input variants
 * first fold look-alike characters to the code page's own, either as they go or through a table
 * with the folds built in. The firstUnheld helper repeats the encoder's tests to name the
 * character that was refused. The edit conversion uses both directions, so that bytes outside the
 * changed part survive as they were.
 */
#include "sheet/Cp932.h"

#include "sheet/Cp932Table.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

namespace sp::cp932 {
namespace {

void appendUtf8(std::string& out, char32_t u)
{
    char b[4];
    std::size_t n = 0;
    if (u < 0x80) {
        b[n++] = static_cast<char>(u);
    } else if (u < 0x800) {
        b[n++] = static_cast<char>(0xC0 | (u >> 6));
        b[n++] = static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        b[n++] = static_cast<char>(0xE0 | (u >> 12));
        b[n++] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        b[n++] = static_cast<char>(0x80 | (u & 0x3F));
    } else {
        b[n++] = static_cast<char>(0xF0 | (u >> 18));
        b[n++] = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        b[n++] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        b[n++] = static_cast<char>(0x80 | (u & 0x3F));
    }
    out.append(b, n);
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
    // The whole sequence must lie inside s before a trail byte is read, so text cut off
    // mid-character is refused.
    if (pos + 1 + extra > s.size())
        return false;
    for (int i = 1; i <= extra; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80)
            return false;
        // Each trail byte adds six bits: E3 81 82 goes 0x3, 0xC1, 0x3042.
        u = (u << 6) | (b & 0x3F);
    }
    // pos moves only on success, so after a failure it still marks the offending byte.
    pos += 1 + extra;
    return true;
}

// The character at pos (pos < bytes.size()) and its length in bytes; U+FFFD for a byte
// that does not decode, which then stands alone.
char32_t decodeAt(std::string_view bytes, std::size_t pos, std::size_t& length)
{
    length = 1;
    const auto b = static_cast<unsigned char>(bytes[pos]);
    if (b < 0x80)
        return b;
    // Lead bytes have to be sorted out first: the single-byte arithmetic at the end assumes that
    // what is left above 0x80 is 0xA0 to 0xDF or 0xFD to 0xFF. There 0xB1 gives 0xFF61 + 0x10 =
    // U+FF71.
    const int li = leadIndex(b);
    if (li >= 0) {
        if (pos + 1 < bytes.size()) {
            // A zero entry marks a pair without a character.
            const char16_t u = kDoubleByte[li][static_cast<unsigned char>(bytes[pos + 1])];
            if (u != 0) {
                length = 2;
                return u;
            }
        }
        // Length stays 1 here, so the byte after a bad lead is decoded by itself and not
        // swallowed.
        return 0xFFFD;
    }
    // Single bytes above 0x7F: half-width katakana and the few vendor code points.
    return (b >= 0xA1 && b <= 0xDF) ? char32_t(0xFF61 + (b - 0xA1))
           : b == 0x80              ? char32_t(0x0080)
           : b == 0xA0              ? char32_t(0xF8F0)
                                    : char32_t(0xF8F1 + (b - 0xFD));
}

// A binary search, so kFromUnicode must stay sorted by unicode. Its result is null for a character
// without a code, including those above U+FFFF.
const Pair* lookup(char32_t u)
{
    if (u > 0xFFFF)
        return nullptr;
    const Pair* end = kFromUnicode + kFromUnicodeCount;
    const Pair* it =
        std::lower_bound(kFromUnicode, end, u, [](const Pair& p, char32_t v) { return p.unicode < v; });
    return it != end && it->unicode == u ? it : nullptr;
}

// On failure out keeps the characters converted before the refused one; encode drops them by
// returning nullopt.
bool encodeInto(std::string& out, std::string_view utf8, bool folding)
{
    for (std::size_t pos = 0; pos < utf8.size();) {
        if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
            out += utf8[pos++];
            continue;
        }
        char32_t u = 0;
        if (!nextUtf8(utf8, pos, u))
            return false;
        if (folding)
            u = foldInputChar(u);
        if (u < 0x80) {
            out += static_cast<char>(u);
            continue;
        }
        const Pair* p = lookup(u);
        if (!p)
            return false;
        // A value below 0x100 is a single-byte code; otherwise the lead byte goes out first, so
        // 0x82A0 becomes 82 A0.
        if (p->bytes < 0x100) {
            out += static_cast<char>(p->bytes);
        } else {
            out += static_cast<char>(p->bytes >> 8);
            out += static_cast<char>(p->bytes & 0xFF);
        }
    }
    return true;
}

std::optional<std::string> encode(std::string_view utf8, bool folding)
{
    std::string out;
    out.reserve(utf8.size());
    if (!encodeInto(out, utf8, folding))
        return std::nullopt;
    return out;
}

// Must accept exactly what encodeInto accepts: fromUtf8Edit takes an empty result as proof that
// encoding will succeed. The refused character comes back as it was written, before folding, and a
// malformed sequence as its first byte alone.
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
    appendUtf8(out, bytes);
    return out;
}

namespace {

// The UTF-8 of bytes written at to, which has room for 3 * bytes.size() bytes; returns the end.
char* writeUtf8(char* to, std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            *to++ = static_cast<char>(b);
            ++i;
            continue;
        }
        std::size_t length = 1;
        const char32_t u = decodeAt(bytes, i, length);
        i += length;
        // Two forms are enough: bytes below 0x80 were copied above, and decodeAt gives nothing
        // beyond U+FFFF.
        if (u < 0x800) {
            *to++ = static_cast<char>(0xC0 | (u >> 6));
            *to++ = static_cast<char>(0x80 | (u & 0x3F));
        } else {
            *to++ = static_cast<char>(0xE0 | (u >> 12));
            *to++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            *to++ = static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return to;
}

} // namespace

void appendUtf8(std::string& out, std::string_view bytes)
{
    // Written through a pointer into room for the longest result: a single byte may take three.
    const std::size_t start = out.size();
    // The single byte 0xB1, for one, becomes EF BD B1. The resize may move the buffer, so bytes
    // must not view out itself.
    out.resize(start + 3 * bytes.size());
    char* end = writeUtf8(out.data() + start, bytes);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

// No result is itself a case here, so folding once is enough. inputCodeTable builds these folds
// in, which keeps appendFromUtf8Input in step with the encoders that call this per character.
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
    case 0x2014: // EM DASH, for 0x815C (U+2015 HORIZONTAL BAR)
        return 0x2015;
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

const std::uint16_t* inputCodeTable()
{
    static const std::unique_ptr<std::uint16_t[]> table = [] {
        // make_unique zeroes the array, and zero then means that a character has no code.
        auto codes = std::make_unique<std::uint16_t[]>(0x10000);
        // The real codes must be in place before the loop below copies them to the look-alikes.
        for (std::size_t k = 0; k < kFromUnicodeCount; ++k)
            codes[kFromUnicode[k].unicode] = kFromUnicode[k].bytes;
        // The look-alikes take the code of the character they fold to, which folds to itself.
        for (char32_t u = 0x80; u < 0x10000; ++u)
            if (const char32_t folded = foldInputChar(u); folded != u)
                codes[u] = folded < 0x10000 ? codes[folded] : 0;
        return codes;
    }();
    return table.get();
}

std::optional<std::string> fromUtf8(std::string_view utf8)
{
    return encode(utf8, false);
}

std::optional<std::string> fromUtf8Input(std::string_view utf8)
{
    return encode(utf8, true);
}

// Gives the same bytes as fromUtf8Input, but appends them and looks codes up directly instead of
// searching. utf8 must not view out, whose buffer the resize may move.
bool appendFromUtf8Input(std::string& out, std::string_view utf8)
{
    const std::uint16_t* codes = inputCodeTable();
    // No character takes more bytes in the code page than in UTF-8.
    const std::size_t start = out.size();
    out.resize(start + utf8.size());
    char* to = out.data() + start;
    bool held = true;
    for (std::size_t pos = 0; pos < utf8.size();) {
        if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
            *to++ = utf8[pos++];
            continue;
        }
        char32_t u = 0;
        const auto b0 = static_cast<unsigned char>(utf8[pos]);
        if ((b0 & 0xF0) == 0xE0 && pos + 2 < utf8.size() &&
            (static_cast<unsigned char>(utf8[pos + 1]) & 0xC0) == 0x80 &&
            (static_cast<unsigned char>(utf8[pos + 2]) & 0xC0) == 0x80) {
            // Three bytes, every kana and kanji: read here.
            u = (char32_t(b0 & 0x0F) << 12) |
                (char32_t(static_cast<unsigned char>(utf8[pos + 1]) & 0x3F) << 6) |
                char32_t(static_cast<unsigned char>(utf8[pos + 2]) & 0x3F);
            pos += 3;
        } else if (!nextUtf8(utf8, pos, u)) {
            held = false;
            break;
        }
        // Characters above U+FFFF lie outside the table and get 0, the same as one without a code.
        const std::uint16_t code = u < 0x80 ? static_cast<std::uint16_t>(u) : u < 0x10000 ? codes[u] : 0;
        if (code == 0 && u != 0) {
            held = false;
            break;
        }
        if (code >= 0x100)
            *to++ = static_cast<char>(code >> 8);
        *to++ = static_cast<char>(code & 0xFF);
    }
    // Runs after a refusal too: out then ends with the characters converted before it, and a
    // caller that wants all or nothing must cut them off.
    out.resize(static_cast<std::size_t>(to - out.data()));
    return held;
}

// Goes with fromUtf8, as firstUnmappableInput goes with fromUtf8Input; mixing them could name a
// look-alike that folding accepts.
std::string firstUnmappable(std::string_view utf8)
{
    return firstUnheld(utf8, false);
}

std::string firstUnmappableInput(std::string_view utf8)
{
    return firstUnheld(utf8, true);
}

// Encodes only the changed middle and copies the original's bytes around it. Several codes can
// decode to one character (81E6 and 879A are both U+2235), so converting the whole text back could
// alter bytes nobody edited.
EditEncoding fromUtf8Edit(std::string_view original, std::string_view editedUtf8)
{
    struct Char {
        std::size_t pos;
        std::size_t length;
        char32_t u;
    };
    std::vector<Char> was;
    was.reserve(original.size());
    for (std::size_t pos = 0; pos < original.size();) {
        std::size_t length = 1;
        const char32_t u = decodeAt(original, pos, length);
        was.push_back({pos, length, u});
        pos += length;
    }
    std::vector<Char> now;
    now.reserve(editedUtf8.size());
    for (std::size_t pos = 0; pos < editedUtf8.size();) {
        const std::size_t start = pos;
        char32_t u = 0;
        if (!nextUtf8(editedUtf8, pos, u))
            return {std::nullopt, std::string(editedUtf8.substr(start, 1))};
        now.push_back({start, pos - start, u});
    }

    // The characters the edit left at both ends; the code points decide, not the bytes.
    std::size_t head = 0;
    // An undecodable byte counts as U+FFFD here, so its U+FFFD left in place in the edited text
    // matches and the raw byte is kept.
    while (head < was.size() && head < now.size() && was[head].u == now[head].u)
        ++head;
    // The tail may not reach into the head: for "aa" edited to "a", head is 1 and tail stays 0, so
    // one "a" is dropped and none is counted twice.
    std::size_t tail = 0;
    while (tail < was.size() - head && tail < now.size() - head &&
           was[was.size() - 1 - tail].u == now[now.size() - 1 - tail].u)
        ++tail;

    // With 41 82 A0 42 and its middle character replaced by U+3044, head and tail are both 1. The
    // original keeps bytes 0 to 1 and from 3 on, bytes 1 to 4 of the edited text are encoded, and
    // the result is 41 82 A2 42.
    const std::size_t headBytes = head == 0 ? 0 : was[head - 1].pos + was[head - 1].length;
    const std::size_t tailStart = tail == 0 ? original.size() : was[was.size() - tail].pos;
    const std::size_t changedStart = head == now.size() ? editedUtf8.size() : now[head].pos;
    const std::size_t changedEnd = tail == 0 ? editedUtf8.size() : now[now.size() - tail].pos;
    const std::string_view changed = editedUtf8.substr(changedStart, changedEnd - changedStart);

    std::string refused = firstUnheld(changed, true);
    if (!refused.empty())
        return {std::nullopt, std::move(refused)};
    std::string bytes(original.substr(0, headBytes));
    // The dereference relies on the firstUnheld check above, made with the same folding.
    bytes += *encode(changed, true);
    bytes += original.substr(tailStart);

    // A lone lead byte kept before the change would take the byte now after it as its trail
    // and turn into another character: refuse it, as the character it shows as.
    if (head > 0 && was[head - 1].length == 1 && was[head - 1].u == 0xFFFD && headBytes < bytes.size()) {
        // For example, a lone 81 followed by a newly typed "@" gives 81 40, which decodes as one
        // ideographic space.
        std::size_t length = 1;
        decodeAt(bytes, headBytes - 1, length);
        if (length == 2)
            return {std::nullopt, "\xEF\xBF\xBD"};
    }
    return {std::move(bytes), {}};
}

} // namespace sp::cp932

namespace sp {

// Meant for the program's own texts: there is no folding, and a text without a code throws
// logic_error instead of being reported as bad input.
std::string sjis(std::string_view utf8)
{
    auto bytes = cp932::fromUtf8(utf8);
    if (!bytes)
        throw std::logic_error("program text not representable in code page 932");
    return *std::move(bytes);
}

} // namespace sp

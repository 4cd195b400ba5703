#pragma once

// The score file writer's pieces, with the row loop of both forms.

#include "files/ScoreFileBytes.h"
#include "sheet/TextTable.h"

namespace sp::files::detail {

// ---- Writing ----

// A text ending in a lead byte without its second byte is quoted too: unquoted, the reader
// would take the comma after it as that second byte.
inline bool needsQuotesByChar(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); i = nextChar(text, i)) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b == kQuote || b == kComma || isBlank(b))
            return true;
        if (i + 1 == text.size() && isLeadByte(b))
            return true;
    }
    return false;
}

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

// Whether one of the eight bytes may make a text quoted: below 0x23 (blanks, controls, the
// quote; 0x00 and 0x21 too, which the exact test then clears) or a comma.
constexpr bool maySpecial(std::uint64_t x)
{
    const std::uint64_t below = (x - kOnes * 0x23) & ~x & kHighs;
    const std::uint64_t commas = x ^ (kOnes * 0x2C);
    return (below | ((commas - kOnes) & ~commas & kHighs)) != 0;
}

inline std::uint64_t load8(const char* p)
{
    std::uint64_t x;
    std::memcpy(&x, p, 8);
    return x;
}

// Whether text ends in a lead byte without its second byte. The bytes before a run of lead
// byte values end a character, so the run pairs up from its start: the last byte begins a
// character when an even number of lead byte values comes before it.
inline bool endsInLoneLead(std::string_view text)
{
    std::size_t n = text.size();
    if (n == 0 || !isLeadByte(static_cast<unsigned char>(text[n - 1])))
        return false;
    std::size_t run = 0;
    for (--n; n > 0 && isLeadByte(static_cast<unsigned char>(text[n - 1])); --n)
        ++run;
    return run % 2 == 0;
}

// The quoting test, with a byte-wise prefilter: a text none of whose bytes is special needs
// quotes only when it ends in a lone lead byte, which only a lead byte value at its end
// can be.
inline bool needsQuotes(std::string_view text)
{
    const char* p = text.data();
    const std::size_t n = text.size();
    bool special = false;
    std::size_t i = 0;
    for (; i + 8 <= n && !special; i += 8)
        special = maySpecial(load8(p + i));
    for (; i < n && !special; ++i) {
        const auto b = static_cast<unsigned char>(p[i]);
        special = b < 0x23 || b == kComma;
    }
    if (!special)
        return endsInLoneLead(text);
    return needsQuotesByChar(text);
}

// Output written straight into the bytes of the result: their room is kept (a bound of the
// whole output where it is known) and they are lengthened a step at a time ahead of the
// writing, so each step is cleared while it is in the cache; cut to what was written at the end.
class ChunkWriter {
  public:
    explicit ChunkWriter(std::string& out, std::size_t expected = 0) : m_out(out), m_used(out.size())
    {
        m_out.reserve(m_used + expected);
        lengthen(m_used + kStep);
    }
    ~ChunkWriter() { m_out.resize(m_used); }
    ChunkWriter(const ChunkWriter&) = delete;
    ChunkWriter& operator=(const ChunkWriter&) = delete;

    // Room for n more bytes at pos().
    bool room(std::size_t n)
    {
        if (n > m_out.size() - m_used) {
            // A step, but not past the room kept when the rest fits in it.
            const std::size_t need = m_used + n;
            lengthen(need <= m_out.capacity() ? std::min(need + kStep, m_out.capacity()) : need + kStep);
        }
        return true;
    }
    char* pos() { return m_out.data() + m_used; }
    void advance(std::size_t n) { m_used += n; }
    // For a loop that writes through a pointer of its own: where it got to.
    void setPos(char* p) { m_used = static_cast<std::size_t>(p - m_out.data()); }
    void put(char c) { m_out[m_used++] = c; }
    // Any amount of bytes.
    void append(std::string_view text)
    {
        room(text.size());
        std::memcpy(pos(), text.data(), text.size());
        advance(text.size());
    }

  private:
    // The new bytes are written before anything reads them: where the library allows, they
    // are left as the memory has them rather than cleared.
    void lengthen(std::size_t n)
    {
#if defined(__cpp_lib_string_resize_and_overwrite)
        m_out.resize_and_overwrite(n, [](char*, std::size_t size) { return size; });
#else
        m_out.resize(n);
#endif
    }

    static constexpr std::size_t kStep = 1 << 16;
    std::string& m_out;
    std::size_t m_used;
};

// Inside quotes every quote byte is doubled: 0x22 is never a second byte, and the reader
// looks for the closing quote byte by byte.
inline void appendQuoted(ChunkWriter& out, std::string_view text)
{
    out.append(std::string_view(&kQuote, 1));
    std::size_t from = 0;
    for (std::size_t q = text.find(kQuote); q != std::string_view::npos; q = text.find(kQuote, from)) {
        out.append(text.substr(from, q + 1 - from));
        out.append(std::string_view(&kQuote, 1));
        from = q + 1;
    }
    out.append(text.substr(from));
    out.append(std::string_view(&kQuote, 1));
}

inline void appendField(ChunkWriter& out, std::string_view text)
{
    if (needsQuotes(text)) {
        appendQuoted(out, text);
        return;
    }
    if (text.size() <= 16 && out.room(16)) {
        std::memcpy(out.pos(), text.data(), text.size());
        out.advance(text.size());
        return;
    }
    out.append(text);
}

template <class Cells> void appendLine(ChunkWriter& out, const Cells& cells)
{
    if (cells.size() == 1 && cells[0].empty()) {
        out.append("\"\"");
        return;
    }
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (c > 0) {
            out.room(1);
            out.put(kComma);
        }
        appendField(out, cells[c]);
    }
}

// Whether the run of lead byte values that ends a text of n > 0 bytes, their bits in leads
// (bit 0 the first byte), leaves the last one without its second byte: the run pairs up from
// its start, so when it is of odd length.
inline bool loneLeadAtEnd(std::uint32_t leads, unsigned n)
{
    if (((leads >> (n - 1)) & 1) == 0)
        return false;
    return std::countl_one(leads << (32 - n)) % 2 == 1;
}

#ifdef STRIKEPAD_SSE2
// For the eight bytes of each of two cells in v: bit 0 (bit 1) set when the first (second)
// holds its text in place and that text is written as it stands, with no byte that makes it
// quoted and no lead byte value at its end. A cell's top byte is its size, negative for a
// stored text.
STRIKEPAD_INLINE unsigned plainPairBits(__m128i v)
{
    const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7);
    __m128i sizes = _mm_srli_epi16(v, 8);
    sizes = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sizes, 0xFF), 0xFF);
    sizes = _mm_or_si128(sizes, _mm_slli_epi16(sizes, 8)); // each byte: its cell's size
    const __m128i inText = _mm_cmpgt_epi8(sizes, index);
    const __m128i last = _mm_cmpeq_epi8(sizes, _mm_add_epi8(index, _mm_set1_epi8(1)));
    const __m128i bad =
        _mm_or_si128(_mm_or_si128(_mm_and_si128(quoteBytes(v), inText), _mm_and_si128(leadBytes(v), last)),
                     _mm_cmpgt_epi8(_mm_setzero_si128(), sizes));
    const auto m = static_cast<unsigned>(_mm_movemask_epi8(bad));
    return static_cast<unsigned>((m & 0xFF) == 0) | static_cast<unsigned>((m >> 8) == 0) << 1;
}
#endif

#ifdef STRIKEPAD_WIDE
// plainPairBits for the four cells at refs, bit k for cell k; for the wide form only.
STRIKEPAD_WIDE_CODE inline unsigned plainQuadBits(const CellRef* refs)
{
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(refs));
    const __m256i index = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5,
                                           6, 7, 0, 1, 2, 3, 4, 5, 6, 7);
    __m256i sizes = _mm256_srli_epi16(v, 8);
    sizes = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sizes, 0xFF), 0xFF);
    sizes = _mm256_or_si256(sizes, _mm256_slli_epi16(sizes, 8));
    const __m256i inText = _mm256_cmpgt_epi8(sizes, index);
    const __m256i last = _mm256_cmpeq_epi8(sizes, _mm256_add_epi8(index, _mm256_set1_epi8(1)));
    const __m256i quoting = quoteBytesWide(v);
    const __m256i leads = leadBytesWide(v);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i bad =
        _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(quoting, inText), _mm256_and_si256(leads, last)),
                        _mm256_cmpgt_epi8(zero, sizes));
    return static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpeq_epi64(bad, zero))));
}

// copyPlainNarrow with 32 bytes at once; for the wide form only.
STRIKEPAD_WIDE_CODE inline bool copyPlainWide(char* p, const char* text, unsigned n)
{
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text));
    const std::uint32_t inText = n == 32 ? ~0u : (1u << n) - 1;
    const __m256i quoting = quoteBytesWide(v);
    if ((static_cast<std::uint32_t>(_mm256_movemask_epi8(quoting)) & inText) != 0)
        return false;
    const __m256i leads = leadBytesWide(v);
    if (loneLeadAtEnd(static_cast<std::uint32_t>(_mm256_movemask_epi8(leads)) & inText, n))
        return false;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
    return true;
}
#endif

#ifdef STRIKEPAD_SSE2
// Copies a stored text of n <= 32 bytes at text (32 bytes readable there) to p, in blocks,
// when it is written as it stands.
STRIKEPAD_INLINE bool copyPlainNarrow(char* p, const char* text, unsigned n)
{
    const __m128i a = load16(text);
    const __m128i b = load16(text + 16);
    const std::uint32_t inText = n == 32 ? ~0u : (1u << n) - 1;
    if (((quoteBits(a) | quoteBits(b) << 16) & inText) != 0 ||
        loneLeadAtEnd((leadBits(a) | leadBits(b) << 16) & inText, n))
        return false;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), a);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16), b);
    return true;
}

template <bool kWide> STRIKEPAD_INLINE bool copyPlain(char* p, const char* text, unsigned n)
{
#ifdef STRIKEPAD_WIDE
    if constexpr (kWide)
        return copyPlainWide(p, text, n);
#endif
    return copyPlainNarrow(p, text, n);
}
#endif

// A row and its line end, written through a pointer of the loop's own with room made ahead
// for all of it (a byte written through the writer's members would make every member read
// again). Texts held in the cells are tested two cells at once (four in the wide form) and
// copied eight bytes at once; stored texts up to 32 bytes are tested and copied in blocks;
// the rest goes through the exact test.
constexpr std::size_t kRoomPerCell = 32 + 1;

template <bool kWide>
STRIKEPAD_INLINE void appendRowLine(ChunkWriter& out, const RowView& cells, const char* storeLimit)
{
    const std::size_t cols = cells.size();
    if (cols == 1 && cells[0].empty()) {
        out.append("\"\"\r\n");
        return;
    }
    out.room(cols * kRoomPerCell + 2);
#if defined(STRIKEPAD_SSE2)
    if constexpr (std::endian::native == std::endian::little) {
        // Each cell is followed by a comma; the last one becomes the line end.
        char* p = out.pos();
        const CellRef* const refs = &cells.ref(0);
        const auto cell = [&](std::size_t c, bool plainInPlace) STRIKEPAD_LAMBDA_INLINE {
            const std::uint64_t x = refs[c].littleBits();
            if (plainInPlace) {
                std::memcpy(p, &x, 8);
                p += x >> 56;
                *p++ = kComma;
                return;
            }
            if ((x >> 63) != 0) {
                const std::string_view text = cells[c];
                const auto n = static_cast<unsigned>(text.size());
                if (n <= 32 && storeLimit - text.data() >= 32 && copyPlain<kWide>(p, text.data(), n)) {
                    p += n;
                    *p++ = kComma;
                    return;
                }
            }
            out.setPos(p);
            appendField(out, cells[c]);
            out.room((cols - c) * kRoomPerCell + 2);
            p = out.pos();
            *p++ = kComma;
        };
        std::size_t c = 0;
#ifdef STRIKEPAD_WIDE
        if constexpr (kWide) {
            for (; c + 3 < cols; c += 4) {
                const unsigned plain = plainQuadBits(refs + c);
                cell(c, plain & 1);
                cell(c + 1, plain & 2);
                cell(c + 2, plain & 4);
                cell(c + 3, plain & 8);
            }
        }
#endif
        for (; c + 1 < cols; c += 2) {
            const unsigned plain = plainPairBits(load16(refs + c));
            cell(c, plain & 1);
            cell(c + 1, plain & 2);
        }
        if (c < cols)
            cell(c, plainPairBits(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(refs + c))) & 1);
        p[-1] = kCr;
        *p++ = kLf;
        out.setPos(p);
        return;
    }
#endif
    appendLine(out, cells);
    out.append("\r\n");
}

// Rows first to last - 1 with their line ends, in the form the processor runs.
template <bool kWide>
STRIKEPAD_INLINE void appendRowsAs(ChunkWriter& out, const TextTable& sheet, int first, int last)
{
    for (int r = first; r < last; ++r)
        appendRowLine<kWide>(out, sheet.row(r), sheet.storeLimit());
}

// The rows in the form for any processor and in the wide form, each in a file of its own.
void appendRowsBase(ChunkWriter& out, const TextTable& sheet, int first, int last);
#ifdef STRIKEPAD_WIDE
void appendRowsWide(ChunkWriter& out, const TextTable& sheet, int first, int last);
#endif

} // namespace sp::files::detail

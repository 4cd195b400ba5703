#include "files/ScoreFile.h"

#include "sheet/Cp932.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define STRIKEPAD_SSE2 1
#endif
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace sp::files {
namespace {

#if defined(__GNUC__) || defined(__clang__)
#define STRIKEPAD_INLINE inline __attribute__((always_inline))
#define STRIKEPAD_LAMBDA_INLINE __attribute__((always_inline))
#else
#define STRIKEPAD_INLINE inline
#define STRIKEPAD_LAMBDA_INLINE
#endif

// The loops over a whole file come in two forms: one for any x86-64 processor, and a wide one
// for processors of the last decade (AVX2, wider shifts, three-operand vector instructions),
// chosen when the program runs.
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#define STRIKEPAD_WIDE 1
#define STRIKEPAD_WIDE_CODE __attribute__((target("arch=x86-64-v3")))
#endif

#ifdef STRIKEPAD_WIDE
std::atomic<bool> g_wideAllowed{true};

// Whether the processor and the system run code built for x86-64-v3: every feature of that
// level is asked for (a virtual machine may hide any one of them, and the compiler uses them
// all: LZCNT, BMI1 and MOVBE as well as AVX2), the lower levels' among them, and the system
// must save the AVX registers.
bool processorHasLevel3()
{
    const auto cpuid = [](unsigned leaf, unsigned sub, unsigned(&r)[4]) {
        __asm__("cpuid" : "=a"(r[0]), "=b"(r[1]), "=c"(r[2]), "=d"(r[3]) : "a"(leaf), "c"(sub));
    };
    const auto all = [](unsigned word, unsigned bits) { return (word & bits) == bits; };
    unsigned r[4];
    cpuid(0, 0, r);
    const unsigned maxLeaf = r[0];
    cpuid(0x80000000u, 0, r);
    const unsigned maxExtended = r[0];
    if (maxLeaf < 7 || maxExtended < 0x80000001u)
        return false;
    // Leaf 1, ECX: SSE3, SSSE3, FMA, CMPXCHG16B, SSE4.1, SSE4.2, MOVBE, POPCNT, OSXSAVE, AVX, F16C.
    constexpr unsigned kLeaf1 = 1u << 0 | 1u << 9 | 1u << 12 | 1u << 13 | 1u << 19 | 1u << 20 | 1u << 22 |
                                1u << 23 | 1u << 27 | 1u << 28 | 1u << 29;
    cpuid(1, 0, r);
    if (!all(r[2], kLeaf1))
        return false;
    // The system saves the SSE and AVX register states (XCR0 bits 1 and 2).
    unsigned xcr0 = 0, high = 0;
    __asm__("xgetbv" : "=a"(xcr0), "=d"(high) : "c"(0));
    if (!all(xcr0, 0x6))
        return false;
    // Leaf 7, EBX: BMI1, AVX2, BMI2.
    cpuid(7, 0, r);
    if (!all(r[1], 1u << 3 | 1u << 5 | 1u << 8))
        return false;
    // Leaf 0x80000001, ECX: LAHF in 64-bit mode, LZCNT.
    cpuid(0x80000001u, 0, r);
    return all(r[2], 1u << 0 | 1u << 5);
}

bool wideCodeRuns()
{
    return processorRunsWideCode() && g_wideAllowed.load(std::memory_order_relaxed);
}
#endif

constexpr char kQuote = '"';
constexpr char kComma = ',';
constexpr char kSpace = ' ';
constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kEndOfFile = '\x1A';

constexpr bool isBlank(unsigned char b)
{
    return b >= 0x01 && b <= 0x20;
}

// Steps over one character of s at pos: two bytes for a lead byte with a byte after it.
inline std::size_t nextChar(std::string_view s, std::size_t pos)
{
    return pos + (isLeadByte(static_cast<unsigned char>(s[pos])) && pos + 1 < s.size() ? 2 : 1);
}

#ifdef STRIKEPAD_SSE2
// Bits of the bytes of v that may end an unquoted item: 0x01-0x20 (the line ends and 0x1A
// among them) and the comma. b + 0x7F takes 0x01-0x20 to the lowest signed values.
inline unsigned stopBits(__m128i v)
{
    const __m128i low = _mm_cmpgt_epi8(_mm_set1_epi8(-96), _mm_add_epi8(v, _mm_set1_epi8(0x7F)));
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(low, _mm_cmpeq_epi8(v, _mm_set1_epi8(kComma)))));
}

// The lead byte values of v: 0x81-0x9F and 0xE0-0xFC, which (b ^ 0x20) - 0x21 takes to the
// lowest signed values, -128 to -69.
inline __m128i leadBytes(__m128i v)
{
    const __m128i y = _mm_sub_epi8(_mm_xor_si128(v, _mm_set1_epi8(0x20)), _mm_set1_epi8(0x21));
    return _mm_cmpgt_epi8(_mm_set1_epi8(-68), y);
}
inline unsigned leadBits(__m128i v)
{
    return static_cast<unsigned>(_mm_movemask_epi8(leadBytes(v)));
}

// The bytes of v that make a text quoted where they stand in it: below 0x23 (blanks, controls
// and the quote; 0x00 and 0x21 too, which the exact test then clears) and the comma.
inline __m128i quoteBytes(__m128i v)
{
    const __m128i below = _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(0x23 ^ 0x80)),
                                         _mm_xor_si128(v, _mm_set1_epi8(static_cast<char>(0x80))));
    return _mm_or_si128(below, _mm_cmpeq_epi8(v, _mm_set1_epi8(kComma)));
}
inline unsigned quoteBits(__m128i v)
{
    return static_cast<unsigned>(_mm_movemask_epi8(quoteBytes(v)));
}

inline __m128i load16(const void* p)
{
    return _mm_loadu_si128(static_cast<const __m128i*>(p));
}
#endif

#ifdef STRIKEPAD_WIDE
// leadBytes and quoteBytes for 32 bytes; for the wide form only.
STRIKEPAD_WIDE_CODE inline __m256i leadBytesWide(__m256i v)
{
    const __m256i y = _mm256_sub_epi8(_mm256_xor_si256(v, _mm256_set1_epi8(0x20)), _mm256_set1_epi8(0x21));
    return _mm256_cmpgt_epi8(_mm256_set1_epi8(-68), y);
}
STRIKEPAD_WIDE_CODE inline __m256i quoteBytesWide(__m256i v)
{
    const __m256i below = _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(0x23 ^ 0x80)),
                                            _mm256_xor_si256(v, _mm256_set1_epi8(static_cast<char>(0x80))));
    return _mm256_or_si256(below, _mm256_cmpeq_epi8(v, _mm256_set1_epi8(kComma)));
}
#endif

// ---- Writing ----

// A text ending in a lead byte without its second byte is quoted too: unquoted, the reader
// would take the comma after it as that second byte.
bool needsQuotesByChar(std::string_view text)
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

std::uint64_t load8(const char* p)
{
    std::uint64_t x;
    std::memcpy(&x, p, 8);
    return x;
}

// Whether text ends in a lead byte without its second byte. The bytes before a run of lead
// byte values end a character, so the run pairs up from its start: the last byte begins a
// character when an even number of lead byte values comes before it.
bool endsInLoneLead(std::string_view text)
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
bool needsQuotes(std::string_view text)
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
void appendQuoted(ChunkWriter& out, std::string_view text)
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

void appendField(ChunkWriter& out, std::string_view text)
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

void appendRowsBase(ChunkWriter& out, const TextTable& sheet, int first, int last)
{
    appendRowsAs<false>(out, sheet, first, last);
}

#ifdef STRIKEPAD_WIDE
STRIKEPAD_WIDE_CODE void appendRowsWide(ChunkWriter& out, const TextTable& sheet, int first, int last)
{
    appendRowsAs<true>(out, sheet, first, last);
}
#endif

void appendRows(ChunkWriter& out, const TextTable& sheet, int first, int last)
{
#ifdef STRIKEPAD_WIDE
    if (wideCodeRuns()) {
        appendRowsWide(out, sheet, first, last);
        return;
    }
#endif
    appendRowsBase(out, sheet, first, last);
}

// ---- Reading ----

// What a byte means to the reader outside quotes.
enum ByteKind : unsigned char {
    kPlain,
    kLead,  // a lead byte: the next byte belongs to its character
    kBlank, // 0x01-0x20 but for the hard stops: separates items
    kSep,   // the comma
    kHard,  // CR and LF (the line ends), 0x1A (the end of the file) when it ends the file
};

template <bool kEndOfFileStops> constexpr std::array<ByteKind, 256> makeKinds()
{
    std::array<ByteKind, 256> kinds{};
    for (int b = 0; b < 256; ++b) {
        const auto u = static_cast<unsigned char>(b);
        if (u == kCr || u == kLf || (kEndOfFileStops && u == kEndOfFile))
            kinds[u] = kHard;
        else if (u == kComma)
            kinds[u] = kSep;
        else if (isBlank(u))
            kinds[u] = kBlank;
        else
            kinds[u] = isLeadByte(u) ? kLead : kPlain;
    }
    return kinds;
}

// Where 64 bytes hold quotes, lead byte values, stops (0x01-0x20 and the comma), commas,
// line ends (CR, LF) and 0x1A, a bit for each byte.
struct BlockMasks {
    std::uint64_t quotes = 0, leads = 0, stops = 0, commas = 0, lineEnds = 0, endOfFile = 0;
};

inline BlockMasks blockMasksByByte(const char* p)
{
    BlockMasks m;
    for (unsigned i = 0; i < 64; ++i) {
        const auto b = static_cast<unsigned char>(p[i]);
        const std::uint64_t bit = std::uint64_t(1) << i;
        m.quotes |= b == kQuote ? bit : 0;
        m.leads |= isLeadByte(b) ? bit : 0;
        m.stops |= isBlank(b) || b == kComma ? bit : 0;
        m.commas |= b == kComma ? bit : 0;
        m.lineEnds |= b == kCr || b == kLf ? bit : 0;
        m.endOfFile |= b == kEndOfFile ? bit : 0;
    }
    return m;
}

// The place of the lowest set bit and the count of zeros above the highest, of x != 0 (the
// standard forms test for 0 on every call).
STRIKEPAD_INLINE unsigned lowBit(std::uint64_t x)
{
#if defined(__GNUC__) || defined(__clang__)
    return static_cast<unsigned>(__builtin_ctzll(x));
#else
    return static_cast<unsigned>(std::countr_zero(x));
#endif
}
STRIKEPAD_INLINE unsigned leadingZeros(std::uint64_t x)
{
#if defined(__GNUC__) || defined(__clang__)
    return static_cast<unsigned>(__builtin_clzll(x));
#else
    return static_cast<unsigned>(std::countl_zero(x));
#endif
}

#ifdef STRIKEPAD_SSE2
STRIKEPAD_INLINE std::uint64_t byteBits(__m128i x, unsigned shift)
{
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(x))) << shift;
}

#endif

STRIKEPAD_INLINE BlockMasks blockMasks(const char* p)
{
#ifdef STRIKEPAD_SSE2
    // Quotes and 0x1A are rare: their masks are made only when the bytes hold one.
    BlockMasks m;
    __m128i rare = _mm_setzero_si128();
#pragma GCC unroll 4
    for (unsigned k = 0; k < 4; ++k) {
        const __m128i v = load16(p + 16 * k);
        const __m128i comma = _mm_cmpeq_epi8(v, _mm_set1_epi8(kComma));
        const __m128i low = _mm_cmpgt_epi8(_mm_set1_epi8(-96), _mm_add_epi8(v, _mm_set1_epi8(0x7F)));
        m.commas |= byteBits(comma, 16 * k);
        m.stops |= byteBits(_mm_or_si128(low, comma), 16 * k);
        m.leads |= static_cast<std::uint64_t>(leadBits(v)) << (16 * k);
        m.lineEnds |= byteBits(
            _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(kCr)), _mm_cmpeq_epi8(v, _mm_set1_epi8(kLf))),
            16 * k);
        rare = _mm_or_si128(rare, _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(kQuote)),
                                               _mm_cmpeq_epi8(v, _mm_set1_epi8(kEndOfFile))));
    }
    if (_mm_movemask_epi8(rare) != 0) {
#pragma GCC unroll 4
        for (unsigned k = 0; k < 4; ++k) {
            const __m128i v = load16(p + 16 * k);
            m.quotes |= byteBits(_mm_cmpeq_epi8(v, _mm_set1_epi8(kQuote)), 16 * k);
            m.endOfFile |= byteBits(_mm_cmpeq_epi8(v, _mm_set1_epi8(kEndOfFile)), 16 * k);
        }
    }
    return m;
#else
    return blockMasksByByte(p);
#endif
}

#ifdef STRIKEPAD_WIDE
// The same with 32 bytes at a time; called only from the wide form, into which it is inlined.
STRIKEPAD_WIDE_CODE inline std::uint64_t bits(__m256i x, unsigned shift)
{
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(x))) << shift;
}

STRIKEPAD_WIDE_CODE inline BlockMasks blockMasksWide(const char* p)
{
    BlockMasks m;
    __m256i rare = _mm256_setzero_si256();
    for (unsigned k = 0; k < 2; ++k) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * k));
        const __m256i comma = _mm256_cmpeq_epi8(v, _mm256_set1_epi8(kComma));
        const __m256i low =
            _mm256_cmpgt_epi8(_mm256_set1_epi8(-96), _mm256_add_epi8(v, _mm256_set1_epi8(0x7F)));
        m.commas |= bits(comma, 32 * k);
        m.stops |= bits(_mm256_or_si256(low, comma), 32 * k);
        m.leads |= bits(leadBytesWide(v), 32 * k);
        m.lineEnds |= bits(_mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(kCr)),
                                           _mm256_cmpeq_epi8(v, _mm256_set1_epi8(kLf))),
                           32 * k);
        rare = _mm256_or_si256(rare, _mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(kQuote)),
                                                     _mm256_cmpeq_epi8(v, _mm256_set1_epi8(kEndOfFile))));
    }
    if (!_mm256_testz_si256(rare, rare)) {
        for (unsigned k = 0; k < 2; ++k) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * k));
            m.quotes |= bits(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(kQuote)), 32 * k);
            m.endOfFile |= bits(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(kEndOfFile)), 32 * k);
        }
    }
    return m;
}
#endif

// Splits bytes into lines of items straight into the cells. The item rules: blanks
// (0x01-0x20) and commas separate items outside quotes, found character by character, but
// ASCII blanks between two characters of an unquoted item that are no blanks belong to it; inside
// quotes the closing quote is found byte by byte, a doubled quote standing for one; a final
// comma gives no item after it; a quote left open takes the rest of the line. Lines end at
// CR LF, CR or LF, also inside quotes; with kEndOfFileStops a 0x1A ends the file.
//
// A stop byte after a byte that is no lead byte value always starts a character, so
// characters are counted only after a lead byte value; most items end within sixteen bytes,
// found with one load.
template <bool kEndOfFileStops, class Items, bool kWholeLines = false, bool kWide = false> class Reader {
  public:
    Reader(std::string_view bytes, Items& items) : m_s(bytes.data()), m_size(bytes.size()), m_items(items) {}

    STRIKEPAD_INLINE void readLines()
    {
        std::size_t pos = 0;
        while (pos < m_size && !isEndOfFile(pos)) {
            if constexpr (kWholeLines) {
                const std::size_t after = wholeLines(pos);
                if (after != pos) {
                    pos = after;
                    continue;
                }
            }
            m_items.beginLine();
            pos = readItems(pos);
            if (pos >= m_size || isEndOfFile(pos))
                break;
            // A line end: CR LF, CR or LF.
            if (m_s[pos++] == kCr && pos < m_size && m_s[pos] == kLf)
                ++pos;
        }
    }

    // The items from pos up to the line end or the end of the bytes; returns where it stopped.
    std::size_t readItems(std::size_t pos)
    {
        pos = skipBlanks(pos);
        while (pos < m_size) {
            const ByteKind kind = kindAt(pos);
            if (m_s[pos] == kQuote)
                pos = quotedItem(pos + 1);
            else if (kind == kHard)
                return pos;
            else if (unquotedItem(pos)) {
                // Ended by a comma, mostly followed by the next item's first byte.
                ++pos;
                if (pos < m_size && kindAt(pos) == kBlank)
                    pos = skipBlanks(pos);
                continue;
            }
            if (pos < m_size && kindAt(pos) == kSep) {
                ++pos;
                if (pos < m_size && kindAt(pos) == kBlank)
                    pos = skipBlanks(pos);
                continue;
            }
            pos = skipBlanks(pos);
            if (pos < m_size && kindAt(pos) == kSep)
                pos = skipBlanks(pos + 1);
        }
        return pos;
    }

  private:
    static constexpr std::array<ByteKind, 256> kinds = makeKinds<kEndOfFileStops>();

    ByteKind kindAt(std::size_t i) const { return kinds[static_cast<unsigned char>(m_s[i])]; }
    bool isEndOfFile(std::size_t i) const { return kEndOfFileStops && m_s[i] == kEndOfFile; }

    std::size_t skipBlanks(std::size_t pos) const
    {
        while (pos < m_size && kindAt(pos) == kBlank)
            ++pos;
        return pos;
    }

    // The first byte at or after i that may end an unquoted item, or m_size.
    std::size_t firstStop(std::size_t i) const
    {
#ifdef STRIKEPAD_SSE2
        for (; i + 16 <= m_size; i += 16) {
            const unsigned stops = stopBits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(m_s + i)));
            if (stops != 0)
                return i + static_cast<std::size_t>(std::countr_zero(stops));
        }
#endif
        while (i < m_size && kindAt(i) <= kLead)
            ++i;
        return i;
    }

    // The first stop at or after the character start i, found character by character: a lead
    // byte takes the byte after it, a hard stop excepted.
    std::size_t charsUpToStop(std::size_t i) const
    {
        while (i < m_size) {
            const ByteKind kind = kindAt(i);
            if (kind >= kBlank)
                break;
            i += kind == kLead && i + 1 < m_size && kindAt(i + 1) != kHard ? 2 : 1;
        }
        return i;
    }

    // The item from pos: pos moves to its end. True when a comma ended it, pos then on the
    // comma.
    bool unquotedItem(std::size_t& pos)
    {
        const std::size_t from = pos;
        std::size_t end = 0;
        bool leadBefore = false;
#ifdef STRIKEPAD_SSE2
        if (from + 16 <= m_size) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_s + from));
            const unsigned stops = stopBits(v);
            if (stops != 0) {
                const auto k = static_cast<unsigned>(std::countr_zero(stops));
                end = from + k;
                leadBefore = ((leadBits(v) << 1) >> k) & 1;
                if (!leadBefore && m_s[end] != kSpace) {
                    const auto commas =
                        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(kComma))));
                    m_items.addCell(m_s + from, k, true);
                    pos = end;
                    return (commas >> k) & 1;
                }
            } else {
                end = firstStop(from + 16);
                leadBefore = end < m_size && kindAt(end - 1) == kLead;
            }
        } else
#endif
        {
            end = firstStop(from);
            leadBefore = end != from && end < m_size && kindAt(end - 1) == kLead;
        }
        if (leadBefore) // a lead byte before the stop may take it as its second byte
            end = charsUpToStop(from);
        // ASCII blanks followed by a character that is no blank and no comma lie inside the
        // item (a name such as "Yamada Taro" that a spreadsheet writes without quotes).
        while (end < m_size && m_s[end] == kSpace) {
            std::size_t after = end + 1;
            while (after < m_size && m_s[after] == kSpace)
                ++after;
            if (after == m_size || kindAt(after) >= kBlank)
                break;
            end = charsUpToStop(after);
        }
        m_items.addCell(m_s + from, end - from, m_size - from >= 8);
        pos = end;
        return false;
    }

    // The next quote or hard stop at or after i, or m_size.
    std::size_t nextQuoteOrHard(std::size_t i) const
    {
#ifdef STRIKEPAD_SSE2
        const __m128i quote = _mm_set1_epi8(kQuote);
        const __m128i cr = _mm_set1_epi8(kCr);
        const __m128i lf = _mm_set1_epi8(kLf);
        const __m128i eof = _mm_set1_epi8(kEndOfFileStops ? kEndOfFile : kQuote);
        for (; i + 16 <= m_size; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_s + i));
            const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, eof)),
                                             _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
            const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
            if (mask != 0)
                return i + static_cast<std::size_t>(std::countr_zero(mask));
        }
#endif
        while (i < m_size && m_s[i] != kQuote && kindAt(i) != kHard)
            ++i;
        return i;
    }

    // From after the opening quote: returns the position past the closing quote, or the line
    // end when the quote is never closed.
    std::size_t quotedItem(std::size_t pos)
    {
        const std::size_t from = pos;
        std::size_t q = nextQuoteOrHard(pos);
        if (q < m_size && m_s[q] == kQuote && !(q + 1 < m_size && m_s[q + 1] == kQuote)) {
            m_items.addCell(m_s + from, q - from, m_size - from >= 8); // no doubled quote: as it stands
            return q + 1;
        }
        const auto item = m_items.beginPieces();
        for (;; q = nextQuoteOrHard(pos)) {
            if (q < m_size && m_s[q] == kQuote) {
                if (q + 1 < m_size && m_s[q + 1] == kQuote) {
                    m_items.appendPiece(std::string_view(m_s + pos, q + 1 - pos)); // one quote of the pair
                    pos = q + 2;
                    continue;
                }
                m_items.appendPiece(std::string_view(m_s + pos, q - pos));
                pos = q + 1;
                break;
            }
            m_items.appendPiece(std::string_view(m_s + pos, q - pos));
            pos = q;
            break;
        }
        m_items.endPieces(item);
        return pos;
    }

    // The lines that end within the 64 bytes from the line start pos, when those bytes hold
    // no 0x1A, no blank before a comma, no ASCII blanks between an unquoted item and a quote,
    // and quotes only around items (opened where an item
    // starts, closed within the line, none doubled, no empty ones): every
    // character, separator and item found at once as bit masks. Returns the position after
    // the last of those line ends, or pos when the byte loop has to read the line.
    STRIKEPAD_INLINE std::size_t wholeLines(std::size_t pos)
    {
        // Texts are copied in 32-byte blocks from anywhere in the 64 bytes.
        if (m_size - pos < 64 + 64)
            return pos;
        BlockMasks m;
#ifdef STRIKEPAD_WIDE
        if constexpr (kWide)
            m = blockMasksWide(m_s + pos);
        else
#endif
            m = blockMasks(m_s + pos);
        const std::uint64_t hard = m.lineEnds;
        if (hard == 0)
            return pos;
        const std::uint64_t upTo = ~std::uint64_t(0) >> leadingZeros(hard); // to the last line end
        if ((m.endOfFile & upTo) != 0)
            return pos;
        // Runs of lead byte values start characters (the byte before a run is a character of
        // its own or a second byte); the byte after a run of odd length is a second byte,
        // unless it is a line end. A quote ends a run: inside quotes bytes are taken one by one,
        // and a quote after a lead byte outside quotes is no opening quote (tested below).
        const std::uint64_t lead = m.leads & (upTo >> 1);
        const std::uint64_t runStarts = lead & ~(lead << 1);
        constexpr std::uint64_t kEven = 0x5555555555555555ULL;
        const std::uint64_t fromEven = (lead + (runStarts & kEven)) & ~lead;
        const std::uint64_t fromOdd = (lead + (runStarts & ~kEven)) & ~lead;
        const std::uint64_t seconds = ((fromEven & ~kEven) | (fromOdd & kEven)) & ~hard;

        std::uint64_t stops = m.stops & ~seconds & upTo; // the line ends among them
        std::uint64_t closings = 0;
        std::uint64_t quoted = 0; // quotes and the bytes inside them
        if (const std::uint64_t quotes = m.quotes & upTo; quotes != 0) {
            if ((quotes & (quotes << 1)) != 0)
                return pos;
            // Each quote flips "inside"; a line may not end inside.
            std::uint64_t inside = quotes;
            for (int k = 1; k < 64; k *= 2)
                inside ^= inside << k;
            if ((inside & hard) != 0)
                return pos;
            const std::uint64_t openings = quotes & inside;
            closings = quotes & ~inside;
            quoted = inside | quotes;
            stops &= ~quoted;
            // After a closing quote the next item starts at once, as the byte reader has it.
            if ((openings & ~((stops << 1) | (hard << 1) | 1)) != 0)
                return pos;
        }
        // Blanks after a byte of an unquoted item: ASCII blanks up to a byte of an item stay in it.
        const std::uint64_t text = upTo & ~stops & ~quoted;
        if ((stops & ~hard & ~m.commas & (text << 1)) != 0) {
            std::uint64_t inner = 0;
            if (!innerBlanks(m_s + pos, stops, text, m.quotes & upTo, inner))
                return pos;
            stops &= ~inner;
        }
        const std::uint64_t commas = stops & m.commas;
        const std::uint64_t blanks = stops & ~commas & ~hard;
        if ((commas & (blanks << 1)) != 0)
            return pos;
        stops |= m.quotes & upTo; // a quoted item starts after its quote and ends at the next
        const std::uint64_t inItems = ~stops & upTo;
        const std::uint64_t itemStarts = inItems & ~(inItems << 1);
        const std::uint64_t itemLasts = inItems & ~(inItems >> 1);
        // A comma at a line start or after a comma separates an empty item (one after a
        // closing quote does not).
        const std::uint64_t emptyItems = commas & ~((itemLasts | closings) << 1);

        // Line by line, the items before its end; an empty item's length is 0 as the comma
        // is a stop. Cells and texts are written through local pointers.
        m_items.makeRoom(64);
        LineFiller::Cursor at = m_items.at();
        const CellRef* const cellBase = m_items.cellBase();
        const char* const storeBase = m_items.storeBase();
        std::uint64_t items = itemStarts | emptyItems;
        std::uint64_t ends = hard;
        const char* const s = m_s + pos;
        for (;;) {
            const unsigned e = lowBit(ends);
            const std::uint64_t before = (std::uint64_t(1) << e) - 1;
            std::uint64_t cells = items & before;
            items &= ~before;
            *at.line++ = static_cast<std::uint32_t>(at.cell - cellBase);
            for (; cells != 0; cells &= cells - 1) {
                const unsigned i = lowBit(cells);
                const unsigned n = lowBit(stops >> i); // the line end is a stop
                const char* const p = s + i;
                if (n <= CellRef::kInlineMax) {
                    *at.cell++ = CellRef::inlined8(p, n);
                    continue;
                }
                copy32(at.store, p);
                if (n > 32)
                    copy32(at.store + 32, p + 32);
                *at.cell++ = CellRef::stored(static_cast<std::size_t>(at.store - storeBase), n);
                at.store += n;
            }
            ends &= ends - 1;
            std::size_t after = pos + e + 1;
            if (s[e] == kCr && m_s[after] == kLf) {
                ends &= ~(std::uint64_t(2) << e); // no bit past 63 to clear
                ++after;
            }
            if (ends == 0) {
                m_items.at() = at;
                return after;
            }
        }
    }

    // The ASCII blanks among the stops of the 64 bytes at p that lie inside unquoted items:
    // runs of them between a byte of an item (text) and another. False when such a run comes
    // before a quote, which then is a byte of the item: the byte loop reads that line.
    static bool innerBlanks(const char* p, std::uint64_t stops, std::uint64_t text, std::uint64_t quotes,
                            std::uint64_t& inner)
    {
        const std::uint64_t spaces = spaceBits(p) & stops;
        const std::uint64_t starts = spaces & ~(spaces << 1) & (text << 1);
        const std::uint64_t afterRuns = (spaces + starts) & ~spaces; // the byte after each such run
        if ((afterRuns & quotes) != 0)
            return false;
        inner = 0;
        for (std::uint64_t from = starts, to = afterRuns; from != 0; from &= from - 1, to &= to - 1) {
            const std::uint64_t after = to & (0 - to);
            if ((after & text) != 0)
                inner |= after - (from & (0 - from));
        }
        return true;
    }

    static std::uint64_t spaceBits(const char* p)
    {
        std::uint64_t bits = 0;
#ifdef STRIKEPAD_SSE2
        for (unsigned k = 0; k < 4; ++k)
            bits |= byteBits(_mm_cmpeq_epi8(load16(p + 16 * k), _mm_set1_epi8(kSpace)), 16 * k);
#else
        for (unsigned i = 0; i < 64; ++i)
            bits |= p[i] == kSpace ? std::uint64_t(1) << i : 0;
#endif
        return bits;
    }

    static STRIKEPAD_INLINE void copy32(char* to, const char* from)
    {
#ifdef STRIKEPAD_SSE2
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16)));
#else
        std::memcpy(to, from, 32);
#endif
    }

    const char* const m_s;
    const std::size_t m_size;
    Items& m_items;
};

// Row as the target of the line splitting.
struct RowItems {
    Row& row;
    std::string piece;
    void beginLine() {}
    std::size_t beginPieces()
    {
        piece.clear();
        return 0;
    }
    void appendPiece(std::string_view p) { piece += p; }
    void endPieces(std::size_t) { row.push_back(std::move(piece)); }
    void addCell(const char* p, std::size_t n, bool) { row.emplace_back(p, n); }
};

struct Counts {
    std::size_t crs = 0, lfs = 0, commas = 0;
};

// CRs, LFs and commas: room for the index without growing it on a usual file.
Counts countSeparators(std::string_view bytes)
{
    Counts n;
    std::size_t i = 0;
#ifdef STRIKEPAD_SSE2
    const __m128i cr = _mm_set1_epi8(kCr);
    const __m128i lf = _mm_set1_epi8(kLf);
    const __m128i comma = _mm_set1_epi8(kComma);
    const __m128i zero = _mm_setzero_si128();
    const auto total = [zero](__m128i counts) {
        const __m128i sums = _mm_sad_epu8(counts, zero);
        return static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
               static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    };
    while (i + 16 <= bytes.size()) {
        // Byte counters, added up before they can wrap.
        __m128i crs = zero, lfs = zero, commas = zero;
        for (int k = 0; k < 255 && i + 16 <= bytes.size(); ++k, i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i));
            crs = _mm_sub_epi8(crs, _mm_cmpeq_epi8(v, cr));
            lfs = _mm_sub_epi8(lfs, _mm_cmpeq_epi8(v, lf));
            commas = _mm_sub_epi8(commas, _mm_cmpeq_epi8(v, comma));
        }
        n.crs += total(crs);
        n.lfs += total(lfs);
        n.commas += total(commas);
    }
#endif
    for (; i < bytes.size(); ++i) {
        n.crs += bytes[i] == kCr;
        n.lfs += bytes[i] == kLf;
        n.commas += bytes[i] == kComma;
    }
    return n;
}

// The whole file's lines.
void readFileLinesBase(std::string_view bytes, LineFiller& filler)
{
    Reader<true, LineFiller, true>(bytes, filler).readLines();
}

#ifdef STRIKEPAD_WIDE
STRIKEPAD_WIDE_CODE void readFileLinesWide(std::string_view bytes, LineFiller& filler)
{
    Reader<true, LineFiller, true, true>(bytes, filler).readLines();
}
#endif

void readFileLines(std::string_view bytes, LineFiller& filler)
{
#ifdef STRIKEPAD_WIDE
    if (wideCodeRuns()) {
        readFileLinesWide(bytes, filler);
        return;
    }
#endif
    readFileLinesBase(bytes, filler);
}

} // namespace

std::string formatLine(const Row& cells)
{
    std::string out;
    {
        ChunkWriter writer(out);
        appendLine(writer, cells);
    }
    return out;
}

std::string formatScoreFile(const TextTable& sheet)
{
    std::string out;
    {
        ChunkWriter writer(out, scoreFileSizeBound(sheet));
        appendRows(writer, sheet, 0, sheet.rowCount());
    }
    return out;
}

std::string formatScoreFile(std::span<const Row> rows)
{
    std::string out;
    {
        ChunkWriter writer(out);
        for (const Row& r : rows) {
            appendLine(writer, r);
            writer.room(2);
            writer.put(kCr);
            writer.put(kLf);
        }
    }
    return out;
}

Row splitLine(std::string_view line)
{
    Row items;
    RowItems sink{items, {}};
    Reader<false, RowItems>(line, sink).readItems(0);
    return items;
}

CellLines parseScoreFile(std::string_view bytes)
{
    CellLines lines;
    if (bytes.empty())
        return lines;
    // Room for the cells and lines as the file's start has them (the rows of a sheet are
    // alike), an eighth to spare; a file unlike its start grows the room as it is read.
    constexpr std::size_t kSample = 64 * 1024;
    const std::size_t sample = std::min(bytes.size(), kSample);
    const Counts n = countSeparators(bytes.substr(0, sample));
    const auto scaled = [&](std::size_t count) {
        if (sample == bytes.size())
            return count + 1;
        const double perByte = static_cast<double>(count) / static_cast<double>(sample);
        return static_cast<std::size_t>(perByte * 1.125 * static_cast<double>(bytes.size())) + 64;
    };
    const std::size_t lineEnds = std::max(n.crs, n.lfs);
    LineFiller filler(lines, bytes.size(), scaled(n.commas + lineEnds), scaled(lineEnds));
    // The cells are written into their storage as they are found.
    readFileLines(bytes, filler);
    filler.finish();
    return lines;
}

void appendScoreFileRows(std::string& out, const TextTable& sheet, int first, int last)
{
    ChunkWriter writer(out);
    appendRows(writer, sheet, first, last);
}

bool processorRunsWideCode()
{
#ifdef STRIKEPAD_WIDE
    static const bool supported = processorHasLevel3();
    return supported;
#else
    return false;
#endif
}

void allowWideCode(bool allowed)
{
#ifdef STRIKEPAD_WIDE
    g_wideAllowed.store(allowed, std::memory_order_relaxed);
#else
    (void)allowed;
#endif
}

std::size_t scoreFileSizeBound(const TextTable& sheet)
{
    const auto rows = static_cast<std::size_t>(sheet.rowCount());
    const auto cols = static_cast<std::size_t>(sheet.colCount());
    return sheet.storeBytes() + rows * (cols * (CellRef::kInlineMax + 1) + 2) + 4096;
}

} // namespace sp::files

#pragma once

// The score file reader: the line splitting of both forms and its targets.

#include "files/ScoreFileBytes.h"
#include "sheet/TextTable.h"

namespace sp::files::detail {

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
                // A text met before is kept once.
                const std::uint32_t kept =
                    m_items.keptText(at.store, n, static_cast<std::size_t>(at.cell - cellBase) - at.line[-1]);
                if (kept != KeptTexts::kNone) {
                    *at.cell++ = CellRef::stored(kept, n);
                    continue;
                }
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
inline Counts countSeparators(std::string_view bytes)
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

// The whole file's lines in the form for any processor and in the wide form, each in a file
// of its own.
void readFileLinesBase(std::string_view bytes, LineFiller& filler);
#ifdef STRIKEPAD_WIDE
void readFileLinesWide(std::string_view bytes, LineFiller& filler);
#endif

} // namespace sp::files::detail

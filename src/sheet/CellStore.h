#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace sp {

// Asks for the cache line at p ahead of its use.
inline void prefetch(const void* p)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

// One cell's text in eight bytes: up to seven bytes held in place (most cells of a score
// sheet are short numbers), a longer text as its offset and length in a byte store. All
// zero bytes are the empty text. The top bit of the last byte tells the two apart.
//
// The bytes are kept in one integer, so that writing a cell never counts as writing any
// other object (a byte array would, and the vector holding it would reload its own ends).
class CellRef {
  public:
    static constexpr std::size_t kInlineMax = 7;
    static constexpr std::size_t kMaxLength = 0x7FFFFFFF;
    static constexpr std::size_t kMaxOffset = 0xFFFFFFFF;

    CellRef() = default;

    // A text of at most kInlineMax bytes.
    static CellRef inlined(const char* text, std::size_t size)
    {
        // Loads that may overlap rather than a copy of any length, which is a library call.
        std::uint64_t x = 0;
        const auto byte = [text](std::size_t i) {
            return std::uint64_t(static_cast<unsigned char>(text[i]));
        };
        if (size >= 4) {
            std::uint32_t first, last;
            std::memcpy(&first, text, 4);
            std::memcpy(&last, text + size - 4, 4);
            x = fromLittle32(first) | std::uint64_t(fromLittle32(last)) << (8 * (size - 4));
        } else if (size > 0) {
            x = byte(0) | byte(size / 2) << (8 * (size / 2)) | byte(size - 1) << (8 * (size - 1));
        }
        CellRef c;
        c.m_bits = fromLittle(x | static_cast<std::uint64_t>(size) << 56);
        return c;
    }

    // The same, with eight bytes readable at text (those after the text are not kept).
    static CellRef inlined8(const char* text, std::size_t size)
    {
        if constexpr (std::endian::native == std::endian::little) {
            std::uint64_t x;
            std::memcpy(&x, text, 8);
            x &= (std::uint64_t(1) << (8 * size)) - 1; // size is at most 7
            CellRef c;
            c.m_bits = x | static_cast<std::uint64_t>(size) << 56;
            return c;
        } else {
            return inlined(text, size);
        }
    }

    // A text of more than kInlineMax bytes at offset in the store.
    static CellRef stored(std::size_t offset, std::size_t size)
    {
        CellRef c;
        c.m_bits = fromLittle(static_cast<std::uint64_t>(static_cast<std::uint32_t>(offset)) |
                              static_cast<std::uint64_t>(static_cast<std::uint32_t>(size)) << 32 |
                              std::uint64_t(1) << 63);
        return c;
    }

    bool isStored() const { return (little() >> 63) != 0; }

    std::size_t size() const
    {
        // In place the top byte, stored the 31 bits below the top: no branch for loops over
        // many cells.
        const std::uint64_t x = little();
        return static_cast<std::size_t>((x >> (56 - 24 * (x >> 63))) & 0x7FFFFFFF);
    }

    // Stored bytes only.
    std::size_t offset() const { return static_cast<std::size_t>(little() & 0xFFFFFFFF); }

    // The text, with the store's bytes at bytes.
    std::string_view view(const char* bytes) const
    {
        const std::uint64_t x = little();
        if (!(x >> 63))
            return {rawBytes(), static_cast<std::size_t>(x >> 56)};
        return {bytes + (x & 0xFFFFFFFF), static_cast<std::size_t>((x >> 32) & 0x7FFFFFFF)};
    }

    // Bytes of the store this cell keeps alive.
    std::size_t storedSize() const { return isStored() ? size() : 0; }

    bool isEmpty() const { return (little() >> 56) == 0; }

    // The eight bytes as a little-endian number: a text held in place is its low bytes, zero
    // bytes follow it, its size is the top byte.
    std::uint64_t littleBits() const { return little(); }

    // The eight bytes of a text held in place, bytes after the text included.
    const char* rawBytes() const { return reinterpret_cast<const char*>(&m_bits); }

  private:
    // The eight bytes as a little-endian number: byte 7 is the top byte.
    static std::uint64_t fromLittle(std::uint64_t x)
    {
        if constexpr (std::endian::native == std::endian::little)
            return x;
        else
            return __builtin_bswap64(x);
    }
    static std::uint32_t fromLittle32(std::uint32_t x)
    {
        if constexpr (std::endian::native == std::endian::little)
            return x;
        else
            return __builtin_bswap32(x);
    }
    std::uint64_t little() const { return fromLittle(m_bits); }

    std::uint64_t m_bits = 0; // the bytes in memory order
};
static_assert(sizeof(CellRef) == 8);

// The bytes of the cells that do not fit in place, appended one after another.
class CellBytes {
  public:
    CellBytes() = default;
    CellBytes(const CellBytes& other) { *this = other; }
    CellBytes& operator=(const CellBytes& other)
    {
        if (this != &other) {
            CellBytes copy;
            copy.reserve(other.m_size);
            if (other.m_size > 0)
                std::memcpy(copy.m_data.get(), other.m_data.get(), other.m_size);
            copy.m_size = other.m_size;
            swap(copy);
        }
        return *this;
    }
    CellBytes(CellBytes&& other) noexcept { swap(other); }
    CellBytes& operator=(CellBytes&& other) noexcept
    {
        CellBytes gone;
        gone.swap(other);
        swap(gone);
        return *this;
    }

    const char* data() const { return m_data.get(); }
    char* mutableData() { return m_data.get(); }
    std::size_t size() const { return m_size; }
    std::size_t capacity() const { return m_capacity; }
    void clear() { m_size = 0; }
    void swap(CellBytes& other) noexcept
    {
        m_data.swap(other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }

    // Room for n bytes in all.
    void reserve(std::size_t n)
    {
        if (n <= m_capacity)
            return;
        if (n > CellRef::kMaxOffset)
            throw std::bad_alloc();
        resizeBlock(n);
    }

    // Gives back the room past size() + slack (a large block shrinks in place).
    void shrinkTo(std::size_t slack)
    {
        if (m_data && m_size + slack < m_capacity)
            resizeBlock(m_size + slack);
    }

    // The size after bytes were written into the room at data() + size() (at most capacity()).
    void setSize(std::size_t n) { m_size = n; }

    // Makes room for n more bytes, growing by half at a time (a sheet's store is large, so
    // doubling would leave too much unused).
    void makeRoom(std::size_t n)
    {
        if (n <= m_capacity - m_size)
            return;
        if (n > CellRef::kMaxOffset - m_size)
            throw std::bad_alloc();
        const std::size_t grown = std::min<std::size_t>(m_capacity + m_capacity / 2, CellRef::kMaxOffset);
        reserve(std::max<std::size_t>({m_size + n, grown, 256}));
    }

    // Appends text (which must not lie in this store) and returns its cell.
    CellRef append(std::string_view text)
    {
        if (text.size() <= CellRef::kInlineMax)
            return CellRef::inlined(text.data(), text.size());
        if (text.size() > CellRef::kMaxLength)
            throw std::bad_alloc();
        makeRoom(text.size());
        const std::size_t at = m_size;
        std::memcpy(m_data.get() + at, text.data(), text.size());
        m_size += text.size();
        return CellRef::stored(at, text.size());
    }

    bool holds(const char* p) const
    {
        return m_size > 0 && std::less_equal<const char*>()(m_data.get(), p) &&
               std::less<const char*>()(p, m_data.get() + m_size);
    }

  private:
    struct Free {
        void operator()(char* p) const { std::free(p); }
    };
    void resizeBlock(std::size_t n)
    {
        void* grown = std::realloc(m_data.get(), n);
        if (grown == nullptr)
            throw std::bad_alloc();
        (void)m_data.release();
        m_data.reset(static_cast<char*>(grown));
        m_capacity = n;
    }

    std::unique_ptr<char, Free> m_data;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

// An allocator whose vectors leave entries made without a value unset, so that a reader can
// size an index ahead and write its entries through a pointer. Give a value where new entries
// must be empty (resizeWithEmptyCells).
template <class T> struct NoFillAllocator {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    using value_type = T;

    NoFillAllocator() = default;
    template <class U> NoFillAllocator(const NoFillAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
    void deallocate(T* p, std::size_t n) noexcept { std::allocator<T>().deallocate(p, n); }
    template <class U> void construct(U*) noexcept {}
    template <class U, class... A> void construct(U* p, A&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
    }
    template <class U> bool operator==(const NoFillAllocator<U>&) const noexcept { return true; }
};

// Cells in order, and where each row or line starts among them.
using CellIndex = std::vector<CellRef, NoFillAllocator<CellRef>>;
using StartIndex = std::vector<std::uint32_t, NoFillAllocator<std::uint32_t>>;

// Sizes the index to n cells, those past its old size empty: all zero bytes are the empty
// text, cleared at the speed of a memory fill.
inline void resizeWithEmptyCells(CellIndex& index, std::size_t n)
{
    const std::size_t old = index.size();
    index.resize(n);
    if (n > old)
        std::memset(static_cast<void*>(index.data() + old), 0, (n - old) * sizeof(CellRef));
}

// Lines of cells as a reader finds them, each line as long as it is: the form a file is
// read into before it becomes a table without copying a text.
class CellLines {
  public:
    void beginLine() { m_lineStarts.push_back(static_cast<std::uint32_t>(m_cells.size())); }
    // A cell at the end of the current line.
    void addCell(std::string_view text) { m_cells.push_back(m_bytes.append(text)); }
    // Room for cells cells, lines lines and bytes bytes of long texts in all.
    void reserve(std::size_t cells, std::size_t lines, std::size_t bytes)
    {
        m_cells.reserve(cells);
        m_lineStarts.reserve(lines);
        m_bytes.reserve(bytes);
    }

    std::size_t lineCount() const { return m_lineStarts.size(); }
    std::size_t lineSize(std::size_t line) const
    {
        const std::size_t end = line + 1 < m_lineStarts.size() ? m_lineStarts[line + 1] : m_cells.size();
        return end - m_lineStarts[line];
    }
    std::string_view cell(std::size_t line, std::size_t i) const
    {
        return m_cells[m_lineStarts[line] + i].view(m_bytes.data());
    }
    // The longest line's cell count (0 without lines).
    std::size_t widest() const;

    // Every line's texts as values.
    std::vector<std::vector<std::string>> rowsCopy() const;

  private:
    friend class TextTable;
    friend class LineFiller;

    CellBytes m_bytes;
    CellIndex m_cells;
    StartIndex m_lineStarts;
    std::size_t m_sharedBytes = 0; // as TableCells::sharedBytes
};

// The long texts a reader has kept, found again by their bytes, so that a text met again is
// kept once (a club's name repeats down its column). Open addressing from 1,024 slots, doubled
// while half full up to kMaxSlots (1 MB), which take texts up to three quarters full; a full
// table takes no more texts. A slot holds a text's first, middle and last eight bytes: a text
// of up to 24 bytes is told by the slot alone. A column whose texts are seldom met again is
// looked up no more, so that a file of distinct texts costs little.
class KeptTexts {
  public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;

    // The offset in store of a text equal to the n > 7 bytes at p, of cell number col of its
    // line (eight bytes from p + 8 readable), or kNone after keeping them as at offset.
    std::uint32_t findOrKeep(const char* store, const char* p, std::size_t n, std::size_t col,
                             std::size_t offset)
    {
        Column& column = m_columns[std::min(col, kColumns)];
        if (!column.looked)
            return kNone;
        const Slot key{load8(p), load8(p + 8), load8(p + n - 8), 0, static_cast<std::uint32_t>(n)};
        if (!m_slots.empty())
            for (std::size_t i = position(key), probes = 0; probes < kMaxProbes;
                 i = (i + 1) & m_mask, ++probes) {
                const Slot& s = m_slots[i];
                if (s.size == 0)
                    break;
                if (s.size == key.size && s.head == key.head && s.tail == key.tail &&
                    (n <= 16 || s.middle == key.middle) &&
                    (n <= 24 || std::memcmp(store + s.offset + 16, p + 16, n - 24) == 0)) {
                    ++column.found;
                    return s.offset;
                }
            }
        if (m_used * 2 >= m_slots.size())
            grow();
        if (m_used * 4 < m_slots.size() * 3) {
            Slot kept = key;
            kept.offset = static_cast<std::uint32_t>(offset);
            place(kept);
        }
        ++column.added;
        column.looked = column.added < kTrial || column.found >= column.added / 8;
        return kNone;
    }

  private:
    static constexpr std::size_t kMaxSlots = std::size_t(1) << 15;
    static constexpr std::size_t kMaxProbes = 16;
    static constexpr std::uint32_t kTrial = 16384; // texts of a column before it may be left
    static constexpr std::size_t kColumns = 64;    // columns counted each; those after as one

    struct Slot {
        std::uint64_t head = 0, middle = 0, tail = 0;
        std::uint32_t offset = 0, size = 0; // size 0: free
    };
    struct Column {
        std::uint32_t added = 0, found = 0;
        bool looked = true;
    };

    static std::uint64_t load8(const char* p)
    {
        std::uint64_t x;
        std::memcpy(&x, p, 8);
        return x;
    }
    std::size_t position(const Slot& s) const
    {
        std::uint64_t h = s.head * 0x9E3779B97F4A7C15ULL ^ (s.tail + s.size) * 0xC2B2AE3D27D4EB4FULL;
        h ^= h >> 29;
        return static_cast<std::size_t>((h * 0x9E3779B97F4A7C15ULL) >> 32) & m_mask;
    }
    void place(const Slot& slot)
    {
        for (std::size_t i = position(slot), probes = 0; probes < kMaxProbes; i = (i + 1) & m_mask, ++probes)
            if (m_slots[i].size == 0) {
                m_slots[i] = slot;
                ++m_used;
                return;
            }
    }
    void grow()
    {
        const std::size_t size = m_slots.empty() ? 1024 : m_slots.size() * 2;
        if (size > kMaxSlots)
            return;
        std::vector<Slot> old(size);
        old.swap(m_slots);
        m_mask = size - 1;
        m_used = 0;
        for (const Slot& s : old)
            if (s.size != 0)
                place(s);
    }

    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
    std::size_t m_used = 0;
    std::array<Column, kColumns + 1> m_columns{};
};

// Fills CellLines for a reader through pointers it keeps: room for cells and line starts is
// made ahead (check it with makeRoom before writing), and the store holds as many bytes as the
// input and some to spare, so the texts of items taken from the input always fit. A long
// text met again is kept once, its cells sharing the bytes.
class LineFiller {
  public:
    // Bytes writable in the store past every text: loops copy texts in blocks.
    static constexpr std::size_t kStoreSlack = 64;

    // For items from inputBytes bytes of input, with room for about cells cells and lines lines.
    LineFiller(CellLines& lines, std::size_t inputBytes, std::size_t cells, std::size_t lineCount)
        : m_lines(lines)
    {
        lines.m_bytes.clear();
        lines.m_sharedBytes = 0;
        lines.m_bytes.reserve(inputBytes + kStoreSlack);
        lines.m_cells.resize(std::max<std::size_t>(cells, 64));
        lines.m_lineStarts.resize(std::max<std::size_t>(lineCount, 64));
        m_at = {lines.m_cells.data(), lines.m_lineStarts.data(), lines.m_bytes.mutableData()};
    }
    LineFiller(const LineFiller&) = delete;
    LineFiller& operator=(const LineFiller&) = delete;

    // Cuts the lines to what was written.
    void finish()
    {
        const std::size_t cells = cellCount();
        const std::size_t lineCount = static_cast<std::size_t>(m_at.line - m_lines.m_lineStarts.data());
        m_lines.m_bytes.setSize(static_cast<std::size_t>(m_at.store - m_lines.m_bytes.data()));
        m_lines.m_bytes.shrinkTo(kStoreSlack);
        m_lines.m_cells.resize(cells);
        m_lines.m_lineStarts.resize(lineCount);
        // An index much larger than its lines, after a file unlike its start, is given back.
        if (m_lines.m_cells.capacity() - cells > cells / 4 + 4096)
            m_lines.m_cells.shrink_to_fit();
        if (m_lines.m_lineStarts.capacity() - lineCount > lineCount / 4 + 4096)
            m_lines.m_lineStarts.shrink_to_fit();
    }

    // Where the next cell, line start and long text go.
    struct Cursor {
        CellRef* cell;
        std::uint32_t* line;
        char* store;
    };
    Cursor& at() { return m_at; }
    const CellRef* cellBase() const { return m_lines.m_cells.data(); }
    const char* storeBase() const { return m_lines.m_bytes.data(); }

    // Room for n more cells and n more line starts.
    void makeRoom(std::size_t n)
    {
        if (n > static_cast<std::size_t>(m_lines.m_cells.data() + m_lines.m_cells.size() - m_at.cell) ||
            n > static_cast<std::size_t>(m_lines.m_lineStarts.data() + m_lines.m_lineStarts.size() -
                                         m_at.line))
            grow(n);
    }

    void beginLine()
    {
        makeRoom(1);
        *m_at.line++ = static_cast<std::uint32_t>(cellCount());
    }
    // A cell of n bytes at p; eightReadable when eight bytes can be read there.
    void addCell(const char* p, std::size_t n, bool eightReadable)
    {
        makeRoom(1);
        if (n <= CellRef::kInlineMax) {
            *m_at.cell++ = eightReadable ? CellRef::inlined8(p, n) : CellRef::inlined(p, n);
            return;
        }
        std::memcpy(m_at.store, p, n);
        *m_at.cell++ = storedCell(n);
    }
    // A cell put together from pieces: begin, append the pieces, end.
    char* beginPieces() const { return m_at.store; }
    void appendPiece(std::string_view piece)
    {
        if (!piece.empty())
            std::memcpy(m_at.store, piece.data(), piece.size());
        m_at.store += piece.size();
    }
    void endPieces(char* from)
    {
        makeRoom(1);
        const auto n = static_cast<std::size_t>(m_at.store - from);
        m_at.store = from;
        if (n <= CellRef::kInlineMax)
            *m_at.cell++ = CellRef::inlined(from, n);
        else
            *m_at.cell++ = storedCell(n);
    }

    // The cell of the n bytes just copied to the store's end, which they join.
    CellRef storedCell(std::size_t n)
    {
        if (n > CellRef::kMaxLength)
            throw std::bad_alloc();
        const auto lines = static_cast<std::size_t>(m_at.line - m_lines.m_lineStarts.data());
        const std::uint32_t kept = keptText(m_at.store, n, lines > 0 ? cellCount() - m_at.line[-1] : 0);
        if (kept != KeptTexts::kNone)
            return CellRef::stored(kept, n);
        const auto offset = static_cast<std::size_t>(m_at.store - m_lines.m_bytes.data());
        m_at.store += n;
        return CellRef::stored(offset, n);
    }
    // For the n > 7 bytes just copied to the store's end at p, of cell number col of its line:
    // the offset of an equal text kept already, whose bytes the cell then shares (the store
    // ends where it did), or KeptTexts::kNone when the bytes join the store (keep them there).
    std::uint32_t keptText(const char* p, std::size_t n, std::size_t col)
    {
        const char* const base = m_lines.m_bytes.data();
        const std::uint32_t kept = m_kept.findOrKeep(base, p, n, col, static_cast<std::size_t>(p - base));
        if (kept != KeptTexts::kNone)
            m_lines.m_sharedBytes += n;
        return kept;
    }

  private:
    std::size_t cellCount() const { return static_cast<std::size_t>(m_at.cell - m_lines.m_cells.data()); }
    void grow(std::size_t n)
    {
        const std::size_t cells = cellCount();
        const auto lineCount = static_cast<std::size_t>(m_at.line - m_lines.m_lineStarts.data());
        if (n > 0xFFFFFFFFu || cells > 0xFFFFFFFFu - n)
            throw std::bad_alloc();
        const auto grown = [n](std::size_t used, std::size_t size) {
            return std::max(used + n, size + size / 2);
        };
        m_lines.m_cells.resize(grown(cells, m_lines.m_cells.size()));
        m_lines.m_lineStarts.resize(grown(lineCount, m_lines.m_lineStarts.size()));
        m_at.cell = m_lines.m_cells.data() + cells;
        m_at.line = m_lines.m_lineStarts.data() + lineCount;
    }

    CellLines& m_lines;
    Cursor m_at{};
    KeptTexts m_kept;
};

} // namespace sp

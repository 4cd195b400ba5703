#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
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
class CellRef {
  public:
    static constexpr std::size_t kInlineMax = 7;
    static constexpr std::size_t kMaxLength = 0x7FFFFFFF;
    static constexpr std::size_t kMaxOffset = 0xFFFFFFFF;

    CellRef() = default;

    // A text of at most kInlineMax bytes.
    static CellRef inlined(const char* text, std::size_t size)
    {
        CellRef c;
        if (size > 0)
            std::memcpy(c.m_raw, text, size);
        c.m_raw[7] = static_cast<unsigned char>(size);
        return c;
    }

    // The same, with eight bytes readable at text (those after the text are not kept).
    static CellRef inlined8(const char* text, std::size_t size)
    {
        if constexpr (std::endian::native == std::endian::little) {
            std::uint64_t x;
            std::memcpy(&x, text, 8);
            x &= size == 0 ? 0 : ~std::uint64_t(0) >> (64 - 8 * size);
            x |= static_cast<std::uint64_t>(size) << 56;
            CellRef c;
            std::memcpy(c.m_raw, &x, 8);
            return c;
        } else {
            return inlined(text, size);
        }
    }

    // A text of more than kInlineMax bytes at offset in the store.
    static CellRef stored(std::size_t offset, std::size_t size)
    {
        CellRef c;
        const auto o = static_cast<std::uint32_t>(offset);
        const auto n = static_cast<std::uint32_t>(size);
        c.m_raw[0] = static_cast<unsigned char>(o);
        c.m_raw[1] = static_cast<unsigned char>(o >> 8);
        c.m_raw[2] = static_cast<unsigned char>(o >> 16);
        c.m_raw[3] = static_cast<unsigned char>(o >> 24);
        c.m_raw[4] = static_cast<unsigned char>(n);
        c.m_raw[5] = static_cast<unsigned char>(n >> 8);
        c.m_raw[6] = static_cast<unsigned char>(n >> 16);
        c.m_raw[7] = static_cast<unsigned char>(0x80 | (n >> 24));
        return c;
    }

    bool isStored() const { return (m_raw[7] & 0x80) != 0; }

    std::size_t size() const
    {
        if (!isStored())
            return m_raw[7];
        return static_cast<std::size_t>(m_raw[4]) | static_cast<std::size_t>(m_raw[5]) << 8 |
               static_cast<std::size_t>(m_raw[6]) << 16 | static_cast<std::size_t>(m_raw[7] & 0x7F) << 24;
    }

    // Stored bytes only.
    std::size_t offset() const
    {
        return static_cast<std::size_t>(m_raw[0]) | static_cast<std::size_t>(m_raw[1]) << 8 |
               static_cast<std::size_t>(m_raw[2]) << 16 | static_cast<std::size_t>(m_raw[3]) << 24;
    }

    // The text, with the store's bytes at bytes.
    std::string_view view(const char* bytes) const
    {
        if (!isStored())
            return {reinterpret_cast<const char*>(m_raw), m_raw[7]};
        return {bytes + offset(), size()};
    }

    // Bytes of the store this cell keeps alive.
    std::size_t storedSize() const { return isStored() ? size() : 0; }

    bool isEmpty() const { return m_raw[7] == 0; }

    // The eight bytes of a text held in place, bytes after the text included.
    const char* rawBytes() const { return reinterpret_cast<const char*>(m_raw); }

  private:
    unsigned char m_raw[8] = {};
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
        std::unique_ptr<char[]> grown(new char[n]);
        if (m_size > 0)
            std::memcpy(grown.get(), m_data.get(), m_size);
        m_data = std::move(grown);
        m_capacity = n;
    }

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

    // Appends bytes to the cell being built from pieces, which began at size() == from.
    void appendPiece(std::string_view piece)
    {
        if (piece.empty())
            return;
        makeRoom(piece.size());
        std::memcpy(m_data.get() + m_size, piece.data(), piece.size());
        m_size += piece.size();
    }

    // The cell of the bytes appended since from; a short one moves into the cell.
    CellRef finishPieces(std::size_t from)
    {
        const std::size_t n = m_size - from;
        if (n <= CellRef::kInlineMax) {
            const CellRef c = CellRef::inlined(m_data.get() + from, n);
            m_size = from;
            return c;
        }
        if (n > CellRef::kMaxLength)
            throw std::bad_alloc();
        return CellRef::stored(from, n);
    }

    bool holds(const char* p) const
    {
        return m_size > 0 && std::less_equal<const char*>()(m_data.get(), p) &&
               std::less<const char*>()(p, m_data.get() + m_size);
    }

  private:
    std::unique_ptr<char[]> m_data;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

// Lines of cells as a reader finds them, each line as long as it is: the form a file is
// read into before it becomes a table without copying a text.
class CellLines {
  public:
    // Room for about this many bytes of long texts, cells and lines.
    void reserve(std::size_t bytes, std::size_t cells, std::size_t lines);

    void beginLine() { m_lineStarts.push_back(static_cast<std::uint32_t>(m_cells.size())); }
    // A cell at the end of the current line.
    void addCell(std::string_view text) { m_cells.push_back(m_bytes.append(text)); }
    // The same for n bytes at p; eightReadable when eight bytes can be read there.
#if defined(__GNUC__) || defined(__clang__)
    __attribute__((always_inline)) // the reader's inner loop
#endif
    void
    addCell(const char* p, std::size_t n, bool eightReadable)
    {
        const CellRef cell = n > CellRef::kInlineMax ? storeLong(p, n)
                             : eightReadable         ? CellRef::inlined8(p, n)
                                                     : CellRef::inlined(p, n);
        if (m_cells.size() == m_cells.capacity())
            growCells();
        m_cells.push_back(cell);
    }
    // A cell put together from pieces: begin, append the pieces, end.
    std::size_t beginPieces() const
    {
        return m_bytes.size();
    }
    void appendPiece(std::string_view piece)
    {
        m_bytes.appendPiece(piece);
    }
    void endPieces(std::size_t from)
    {
        m_cells.push_back(m_bytes.finishPieces(from));
    }

    std::size_t lineCount() const
    {
        return m_lineStarts.size();
    }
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
    CellRef storeLong(const char* p, std::size_t n);
    void growCells();

    CellBytes m_bytes;
    std::vector<CellRef> m_cells;
    std::vector<std::uint32_t> m_lineStarts;
};

} // namespace sp

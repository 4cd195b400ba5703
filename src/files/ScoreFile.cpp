#include "files/ScoreFile.h"

#include "files/ScoreFileReader.h"
#include "files/ScoreFileWriter.h"

#include <atomic>

namespace sp::files {

using namespace detail;

namespace {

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

#pragma once

#include "sheet/TextTable.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The recovery copy of an unsaved sheet: what it holds, how it is named, written and read
// back. A copy is a score file (the sheet, so Read opens it too) followed by the end-of-file
// byte 0x1A and a side record that the reader of score files never sees: the file name of
// the session, its game count, the sheet's size, the time and a checksum of the sheet part.
namespace sp::recovery {

// What a copy records besides the cells.
struct CopyRecord {
    std::string fileName; // CurrentFileName (UTF-8) of the session, empty when none
    int gameCount = 0;
    int cols = 0;
    int rows = 0;
    std::int64_t time = 0; // seconds since 1970 (UTC) when the sheet was taken
};

// A copy read back and checked.
struct RecoveredSheet {
    CopyRecord record;
    std::vector<Row> rows; // record.rows rows of record.cols cells each
};

// The bytes of a copy of rows (each holding record.cols cells).
std::string encodeCopy(std::span<const Row> rows, const CopyRecord& record);
std::string encodeCopy(const TextTable& rows, const CopyRecord& record);
// The copy whose sheet part is sheet, the score file of record.rows rows: the side record is
// appended to it.
std::string completeCopy(std::string sheet, const CopyRecord& record);

// A copy read back; nullopt when it is damaged or truncated anywhere (record, checksum,
// sheet size), so a half-written copy is never taken for a good one.
std::optional<RecoveredSheet> decodeCopy(std::string_view bytes);

// FNV-1a, 64 bits: the checksum of a copy's sheet part. A checksum of bytes that follow
// others goes on from the one of those (from kChecksumStart).
constexpr std::uint64_t kChecksumStart = 14695981039346656037ull;
std::uint64_t checksum(std::string_view bytes, std::uint64_t before = kChecksumStart);

// What follows the sheet part of sheetSize bytes with checksum sum: the end-of-file byte and
// the side record.
std::string copyTrailer(std::size_t sheetSize, std::uint64_t sum, const CopyRecord& record);

// Names inside the recovery folder. A session id holds letters, digits and '-' only.
std::string newSessionId(std::int64_t time, std::int64_t pid, std::uint32_t random);
std::string copyFileName(std::string_view id);
std::string lockFileName(std::string_view id);
// The id of a copy's file name, or nullopt for any other name (temporary and set-aside files).
std::optional<std::string> idOfCopyFile(std::string_view fileName);
// The id of a file a session keeps in the folder: its copy, its lock file or a temporary file
// of its copy; nullopt for any other name (a copy set aside as damaged).
std::optional<std::string> idOfSessionFile(std::string_view fileName);
// The name a damaged copy is set aside under; n > 1 for a second try when that name is taken.
std::string damagedFileName(std::string_view copyName, int n);

// The sheet part of a copy of a table, its score file, formatted a slice of rows at a time so
// that a large sheet never holds the user interface up.
class SheetSnapshot {
  public:
    // Starts a copy of table (rowCount by colCount cells), with room for all of it; or, with
    // sliceBytes, for slices of about that many bytes, each taken by takeSlice() as it fills.
    void start(const TextTable& table, std::size_t sliceBytes = 0);
    // Formats rows until budget is spent (at least a few) or the slice is full; true once
    // every row is in.
    bool copySome(const TextTable& table, std::chrono::microseconds budget);
    bool sliceFull() const { return m_sliceBytes != 0 && m_bytes.size() >= m_sliceBytes; }
    // The bytes formatted since the last slice; the copy goes on with the next row.
    std::string takeSlice();
    bool complete() const { return m_next >= m_rowCount; }
    int cols() const { return m_cols; }
    int rowCount() const { return m_rowCount; }
    // The first row not formatted yet: a change below it is in the copy.
    int nextRow() const { return m_next; }
    // The score file of the rows formatted so far.
    const std::string& bytes() const { return m_bytes; }
    // The bytes handed over; the snapshot holds nothing after.
    std::string take();
    // Drops the bytes and their room.
    void release();

  private:
    std::string m_bytes;
    std::size_t m_sliceBytes = 0;
    int m_cols = 0;
    int m_rowCount = 0;
    int m_next = 0;
};

} // namespace sp::recovery

#include "PlainUtf8Conversion.h"
#include "files/FileCommands.h"
#include "files/ScoreFile.h"
#include "files/TextEncoding.h"
#include "sheet/Cp932.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

using namespace sp;
using namespace sp::files;

namespace {

// A six-game sheet of 100,000 competitors with Japanese clubs and names (about 5 MB as a file).
TextTable sixGameSheet()
{
    const int rows = 100001;
    const char* family[] = {"山田", "佐藤", "鈴木", "高橋", "田中", "伊藤", "渡辺", "中村", "小林", "加藤"};
    const char* given[] = {"太郎", "花子", "一郎", "美咲", "健太", "由美", "翔", "さくら", "大輔", "愛"};
    const char* clubs[] = {"ストライク倶楽部", "北町ボウラーズ", "ピンズ", "スペア会", "ガター同好会"};
    TextTable t;
    t.setSize(10, rows);
    t.setRow(0, {sjis("ﾚｰﾝ#"), sjis(" 所　属 "), sjis(" 　氏　名　"), sjis("ﾊﾝﾃﾞｨ"), sjis(" 1Ｇ "),
                 sjis(" 2Ｇ "), sjis(" 3Ｇ "), sjis(" 4Ｇ "), sjis(" 5Ｇ "), sjis(" 6Ｇ ")});
    std::mt19937 rng(5);
    for (int r = 1; r < rows; ++r) {
        // One name in ten has an ASCII blank and is quoted in the file.
        const std::string blank = rng() % 10 == 0 ? " " : sjis("　");
        Row row = {std::to_string(r % 40 + 1), sjis(clubs[rng() % 5]) + std::to_string(r % 300),
                   sjis(family[rng() % 10]) + blank + sjis(given[rng() % 10]), std::to_string(rng() % 60)};
        for (int g = 0; g < 6; ++g)
            row.push_back(std::to_string(100 + rng() % 201));
        t.setRow(r, std::move(row));
    }
    return t;
}

const std::string& fileBytes()
{
    static const std::string bytes = formatScoreFile(sixGameSheet());
    return bytes;
}

void BM_WriteScoreFile(benchmark::State& state)
{
    const TextTable sheet = sixGameSheet();
    for (auto _ : state) {
        std::string bytes = formatScoreFile(sheet);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fileBytes().size()));
}
BENCHMARK(BM_WriteScoreFile)->Unit(benchmark::kMillisecond);

void BM_ReadScoreFile(benchmark::State& state)
{
    const std::string& bytes = fileBytes();
    for (auto _ : state) {
        CellLines lines = parseScoreFile(bytes);
        benchmark::DoNotOptimize(lines.lineCount());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadScoreFile)->Unit(benchmark::kMillisecond);

// The same file as a spreadsheet on Linux writes it: UTF-8, LF line ends.
const std::string& utf8LfBytes()
{
    static const std::string bytes = [] {
        std::string utf8 = cp932::toUtf8(fileBytes());
        std::string lf;
        lf.reserve(utf8.size());
        for (char b : utf8)
            if (b != '\r')
                lf += b;
        return lf;
    }();
    return bytes;
}

void BM_ReadScoreFileLf(benchmark::State& state)
{
    std::string bytes = fileBytes();
    bytes.erase(std::remove(bytes.begin(), bytes.end(), '\r'), bytes.end());
    for (auto _ : state) {
        CellLines lines = parseScoreFile(bytes);
        benchmark::DoNotOptimize(lines.lineCount());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadScoreFileLf)->Unit(benchmark::kMillisecond);

// What every Read of a code page 932 file now adds: telling it from UTF-8.
void BM_DetectEncodingCp932(benchmark::State& state)
{
    const std::string& bytes = fileBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(isUtf8File(bytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DetectEncodingCp932)->Unit(benchmark::kMicrosecond);

// A UTF-8 file converted to code page 932 before the parse (detection included).
void BM_ConvertUtf8File(benchmark::State& state)
{
    const std::string& bytes = utf8LfBytes();
    for (auto _ : state) {
        std::string cp932 = cp932FileBytes(bytes);
        benchmark::DoNotOptimize(cp932.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ConvertUtf8File)->Unit(benchmark::kMillisecond);

// The same with the plain conversion (validate twice, search the table for each character),
// for comparison in the same run.
void BM_ConvertUtf8FilePlain(benchmark::State& state)
{
    const std::string& bytes = utf8LfBytes();
    for (auto _ : state) {
        std::string cp932 = plain::cp932FileBytes(bytes);
        benchmark::DoNotOptimize(cp932.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ConvertUtf8FilePlain)->Unit(benchmark::kMillisecond);

// Both conversions as Read calls them, the file's bytes handed over rather than copied (the
// copy the two above include is made here outside the timing).
template <class Convert> void convertHandedOver(benchmark::State& state, Convert convert)
{
    const std::string& bytes = utf8LfBytes();
    for (auto _ : state) {
        state.PauseTiming();
        std::string file = bytes;
        state.ResumeTiming();
        std::string cp932 = convert(std::move(file));
        benchmark::DoNotOptimize(cp932.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
void BM_ConvertUtf8FileHandedOver(benchmark::State& state)
{
    convertHandedOver(state, cp932FileBytes);
}
BENCHMARK(BM_ConvertUtf8FileHandedOver)->Unit(benchmark::kMillisecond);
void BM_ConvertUtf8FilePlainHandedOver(benchmark::State& state)
{
    convertHandedOver(state, plain::cp932FileBytes);
}
BENCHMARK(BM_ConvertUtf8FilePlainHandedOver)->Unit(benchmark::kMillisecond);

// Baseline: only finding the line ends of the same bytes.
void BM_FindLineEndsMemchr(benchmark::State& state)
{
    const std::string& bytes = fileBytes();
    for (auto _ : state) {
        std::size_t lines = 0;
        const char* p = bytes.data();
        const char* end = p + bytes.size();
        while (const void* cr = std::memchr(p, '\r', static_cast<std::size_t>(end - p))) {
            ++lines;
            p = static_cast<const char*>(cr) + 1;
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_FindLineEndsMemchr)->Unit(benchmark::kMillisecond);

// The floor any reader into the sheet's cells meets: building (and freeing) the same rows of
// the same cells by copying them, without looking at a byte.
void BM_CopyReadRows(benchmark::State& state)
{
    const CellLines lines = parseScoreFile(fileBytes());
    for (auto _ : state) {
        CellLines copy = lines;
        benchmark::DoNotOptimize(copy.lineCount());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fileBytes().size()));
}
BENCHMARK(BM_CopyReadRows)->Unit(benchmark::kMillisecond);

struct QuietWindow : FileWindow {
    std::string path;
    bool confirmDiscard() override { return true; }
    std::optional<std::string> chooseFileToRead() override { return path; }
    std::optional<std::string> chooseFileToSave() override { return path; }
    void setCaptionForFile(const std::string&) override {}
    void endFixedColsView() override {}
    void hideResultWindows() override {}
    void sheetReplaced() override {}
    void showCompetitorCount() override {}
    void setMenusAfterRead() override {}
    void setMenusAfterSave() override {}
};

// Read as a whole command: the file read, parsed, put into the sheet and its columns fitted.
void BM_ReadCommand(benchmark::State& state)
{
    QuietWindow window;
    window.path = (std::filesystem::temp_directory_path() / "strikepad-files-bench.csv").string();
    std::ofstream(window.path, std::ios::binary) << fileBytes();
    SheetState sheetState;
    for (auto _ : state) {
        readScoreFile(sheetState, window);
        benchmark::DoNotOptimize(sheetState.sheet.rowCount());
    }
    std::filesystem::remove(window.path);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fileBytes().size()));
}
BENCHMARK(BM_ReadCommand)->Unit(benchmark::kMillisecond);

// Read of the same sheet saved by a spreadsheet as UTF-8 with LF line ends.
void BM_ReadCommandUtf8(benchmark::State& state)
{
    QuietWindow window;
    window.path = (std::filesystem::temp_directory_path() / "strikepad-files-bench-utf8.csv").string();
    std::ofstream(window.path, std::ios::binary) << utf8LfBytes();
    SheetState sheetState;
    for (auto _ : state) {
        readScoreFile(sheetState, window);
        benchmark::DoNotOptimize(sheetState.sheet.rowCount());
    }
    std::filesystem::remove(window.path);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * utf8LfBytes().size()));
}
BENCHMARK(BM_ReadCommandUtf8)->Unit(benchmark::kMillisecond);

} // namespace

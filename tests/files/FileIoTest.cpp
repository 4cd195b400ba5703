/*
 * Checks reading and saving of whole files against the real file system, provoking real system
 * errors rather than simulating them. Most cases run the call through failureOf(), which turns a
 * thrown Failure into its message, and compare that with the Shift JIS text for the kind of error.
 * The conditions for a failure, such as a low descriptor limit, a low file size limit or another
 * user, are set by objects that undo them when they go out of scope. The saving tests also look at
 * what is left on disk: old contents, permissions, inode and stray temporary files.
 */
#include "files/FileIo.h"
#include "sheet/Cp932.h"
#include "sheet/Failure.h"

#include "FilesTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace sp;
using namespace sp::files;

namespace {

// These texts have no final period: the error box adds it, so the message of a Failure is compared
// without one.
const std::string kNotFound = sjis("ﾌｧｲﾙが見つかりません");
const std::string kInvalidName = sjis("不正なﾌｧｲﾙ名です");
const std::string kTooMany = sjis("ｵｰﾌﾟﾝしたﾌｧｲﾙが多すぎます");
const std::string kDenied = sjis("ﾌｧｲﾙへのｱｸｾｽが拒否されました");
const std::string kDiskFull = sjis("ﾃﾞｨｽｸがいっぱいです");

// The number is the errno value in decimal; 27, for example, gives "I/O ｴﾗｰ (27)".
std::string ioError(int n)
{
    return sjis("I/O ｴﾗｰ (") + std::to_string(n) + ")";
}

// The file size limit lowered while it lives; writing past it fails with EFBIG.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // Must come before the limit is lowered: by default SIGXFSZ ends the process, and only
        // when it is ignored does the write return EFBIG.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit lim = m_old;
        // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the
        // soft one again without special rights.
        lim.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        // The handler goes back last, once the old limit is in force.
        std::signal(SIGXFSZ, m_oldHandler);
    }

  private:
    rlimit m_old{};
    void (*m_oldHandler)(int);
};

} // namespace

TEST(IoErrorMessage, KindsOfSystemErrors)
{
    // Several errno values share one message, and those outside the known kinds fall back to the
    // numbered text. EFBIG is given as the literal 27 to pin the number the user sees.
    const std::pair<int, std::string> cases[] = {
        {ENOENT, kNotFound},  {ENOTDIR, kInvalidName}, {EISDIR, kInvalidName}, {ENAMETOOLONG, kInvalidName},
        {EMFILE, kTooMany},   {ENFILE, kTooMany},      {EACCES, kDenied},      {EPERM, kDenied},
        {EROFS, kDenied},     {ENOSPC, kDiskFull},     {EDQUOT, kDiskFull},    {EIO, ioError(EIO)},
        {EFBIG, ioError(27)},
    };
    for (const auto& [err, message] : cases)
        EXPECT_EQ(ioErrorMessage(err), message) << "errno " << err;
    // The error box adds a period after the messages of a kind, none after "I/O ｴﾗｰ (n)".
    EXPECT_EQ(errorBoxText(kNotFound), kNotFound + ".");
    EXPECT_EQ(errorBoxText(ioError(EIO)), ioError(EIO));
}

TEST(ReadFileBytes, GivesTheBytesExactly)
{
    TempDir dir;
    // The length is passed because the data contains a NUL, at which the constructor would
    // otherwise stop. The eight bytes also include 0x1A, the old DOS end-of-file mark, and 0xFF,
    // to show that nothing is treated as text.
    const std::string bytes = std::string("a,b\r\n\0\x1A\xFF", 8);
    EXPECT_EQ(readFileBytes(dir.write("s.csv", bytes)), bytes);
    EXPECT_EQ(readFileBytes(dir.write("empty.csv", "")), "");
}

// Each case holds its call as a function, so that it runs inside failureOf() and any limit it sets
// ends with it.
TEST(ReadFileBytes, FailuresOfEachKind)
{
    TempDir dir;
    dir.write("real.csv", "x\r\n");
    struct Case {
        const char* what;
        std::function<void()> read;
        std::string message;
    };
    const Case cases[] = {
        {"missing file", [&] { readFileBytes(dir.path("missing.csv")); }, kNotFound},
        {"missing folder", [&] { readFileBytes(dir.path("nowhere/s.csv")); }, kInvalidName},
        {"a file used as a folder", [&] { readFileBytes(dir.path("real.csv/s.csv")); }, kInvalidName},
        {"a folder", [&] { readFileBytes(dir.path("")); }, kInvalidName},
        {"a name too long", [&] { readFileBytes(dir.path(std::string(300, 'n'))); }, kInvalidName},
        {"too many open files",
         [&] {
             NoMoreDescriptors limit;
             readFileBytes(dir.path("real.csv"));
         },
         kTooMany},
        {"a read error of the system", [] { readFileBytes("/proc/self/mem"); }, ioError(EIO)},
        // Files that may never end are refused rather than read until memory runs out or
        // waited on for ever.
        {"a device", [] { readFileBytes("/dev/zero"); }, kInvalidName},
        {"a named pipe without a writer",
         [&] {
             ::mkfifo(dir.path("pipe.csv").c_str(), 0600);
             // Opening a pipe for reading normally waits for a writer, so the call has to refuse
             // it without getting stuck there.
             readFileBytes(dir.path("pipe.csv"));
         },
         kInvalidName},
    };
    for (const Case& c : cases)
        EXPECT_EQ(failureOf(c.read), c.message) << c.what;
}

TEST(ReadFileBytes, FolderWithoutPermission)
{
    TempDir dir;
    std::filesystem::create_directory(dir.path("locked"));
    dir.write("locked/s.csv", "x\r\n");
    std::filesystem::permissions(dir.path("locked"), std::filesystem::perms::none);
    // Declared after dir and therefore destroyed before it: the old rights are back when TempDir
    // removes the locked folder. The files have to be made before this line, too.
    Unprivileged user;
    if (!user.ok())
        GTEST_SKIP() << "running as root and unable to drop to an unprivileged user: "
                        "permissions do not apply to root, so access cannot be denied";
    EXPECT_EQ(failureOf([&] { readFileBytes(dir.path("locked/s.csv")); }), kDenied);
}

TEST(SaveFileBytes, WritesNewFilesAndReplacesOldOnes)
{
    TempDir dir;
    saveFileBytes(dir.path("new.csv"), "a\r\n");
    EXPECT_EQ(TempDir::contents(dir.path("new.csv")), "a\r\n");

    // Longer than the new contents, so a remainder of the old file would show up in the
    // comparison.
    const std::string old = dir.write("old.csv", "old contents that are longer\r\n");
    ::chmod(old.c_str(), 0640);
    struct stat before {};
    ::stat(old.c_str(), &before);
    saveFileBytes(old, "b\r\n");
    EXPECT_EQ(TempDir::contents(old), "b\r\n");
    struct stat st {};
    ::stat(old.c_str(), &st);
    // The mask drops the file type bits and leaves the permissions. The new file is a different
    // one, so 0640 has to be carried over to it.
    EXPECT_EQ(st.st_mode & 07777, 0640u) << "the replaced file keeps its permissions";
    EXPECT_NE(st.st_ino, before.st_ino) << "written beside and renamed over the old file";

    // Through a link the file it names is saved; the link stays a link.
    std::filesystem::create_symlink("old.csv", dir.path("link.csv"));
    // Replacing the link itself by renaming would leave old.csv with "b" and turn the link into a
    // plain file; both are checked.
    saveFileBytes(dir.path("link.csv"), "c\r\n");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path("link.csv")));
    EXPECT_EQ(TempDir::contents(old), "c\r\n");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"link.csv", "new.csv", "old.csv"}))
        << "no temporary file left";
}

TEST(SaveFileBytes, FailuresOfEachKindLeaveTheOldFile)
{
    TempDir dir;
    const std::string old = dir.write("old.csv", "old\r\n");
    std::filesystem::create_directory(dir.path("folder.csv"));
    struct Case {
        const char* what;
        std::function<void()> save;
        std::string message;
    };
    const Case cases[] = {
        {"a full disk", [] { saveFileBytes("/dev/full", "x\r\n"); }, kDiskFull},
        {"a folder", [&] { saveFileBytes(dir.path("folder.csv"), "x\r\n"); }, kInvalidName},
        {"missing folder", [&] { saveFileBytes(dir.path("nowhere/s.csv"), "x\r\n"); }, kInvalidName},
        {"too many open files",
         [&] {
             NoMoreDescriptors limit;
             saveFileBytes(old, "x\r\n");
         },
         kTooMany},
        {"a write that fails part-way (file size limit)",
         [&] {
             // Four bytes can be written before the limit is hit. They go to a temporary file, so
             // old.csv keeps its contents and the listing below shows that the temporary file was
             // removed.
             FileSizeLimit limit(4);
             saveFileBytes(old, "longer than four bytes\r\n");
         },
         ioError(EFBIG)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(failureOf(c.save), c.message) << c.what;
        EXPECT_EQ(TempDir::contents(old), "old\r\n") << c.what;
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"folder.csv", "old.csv"})) << c.what;
    }
    struct stat st {};
    ASSERT_EQ(::stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << "a device is written in place, never replaced";
}

TEST(SaveFileBytes, WithoutPermission)
{
    // A folder that takes no new file (0555) and one that does, with files the unprivileged
    // user may (0666) or may not (0444) write.
    TempDir dir;
    std::filesystem::create_directory(dir.path("locked"));
    // Saving in place must also cut off the rest of this longer text.
    const std::string writable = dir.write("locked/writable.csv", "old contents that are longer\r\n");
    const std::string limited = dir.write("locked/limited.csv", "old\r\n");
    const std::string inLocked = dir.write("locked/readonly.csv", "old\r\n");
    const std::string readOnly = dir.write("readonly.csv", "old\r\n");
    for (const std::string& p : {writable, limited})
        ::chmod(p.c_str(), 0666);
    for (const std::string& p : {inLocked, readOnly})
        ::chmod(p.c_str(), 0444);
    // Locked only after the files are in it, since a folder with 0555 takes no new ones from an
    // ordinary user.
    std::filesystem::permissions(dir.path("locked"), std::filesystem::perms(0555));
    struct stat before {};
    ASSERT_EQ(::stat(writable.c_str(), &before), 0);
    Unprivileged user;
    if (!user.ok())
        GTEST_SKIP() << "running as root and unable to drop to an unprivileged user: "
                        "permissions do not apply to root, so access cannot be denied";

    // The expected contents are given per case because a save in place, unlike a replacement, can
    // change the file even when it fails.
    struct Case {
        const char* what;
        std::function<void()> save;
        std::string message;
        std::string path;
        std::string contents; // afterwards
    };
    const Case cases[] = {
        {"writable file in a read-only folder: written anew in place",
         [&] { saveFileBytes(writable, "new\r\n"); }, "(none)", writable, "new\r\n"},
        {"a write in place that fails part-way (file size limit)",
         [&] {
             // No temporary file can be made in this folder, so the old text is already gone when
             // the write stops after four bytes, leaving "long".
             FileSizeLimit limit(4);
             saveFileBytes(limited, "longer than four bytes\r\n");
         },
         ioError(EFBIG), limited, "long"},
        {"read-only file in a read-only folder", [&] { saveFileBytes(inLocked, "x\r\n"); }, kDenied, inLocked,
         "old\r\n"},
        {"read-only file", [&] { saveFileBytes(readOnly, "x\r\n"); }, kDenied, readOnly, "old\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(failureOf(c.save), c.message) << c.what;
        EXPECT_EQ(TempDir::contents(c.path), c.contents) << c.what;
    }
    EXPECT_EQ(failureOf([&] { saveFileBytes(dir.path("locked/new.csv"), "x\r\n"); }), kDenied)
        << "a new file in a read-only folder";

    struct stat after {};
    ASSERT_EQ(::stat(writable.c_str(), &after), 0);
    // The unchanged inode shows that the file was written in place.
    EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, not a replacement";
    EXPECT_EQ(after.st_mode & 07777, 0666u);
    std::vector<std::string> left;
    // Neither new.csv nor a temporary file may be left in the folder after the failed saves.
    for (const auto& e : std::filesystem::directory_iterator(dir.path("locked")))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"limited.csv", "readonly.csv", "writable.csv"}));
}

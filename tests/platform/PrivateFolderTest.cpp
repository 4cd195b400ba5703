// The private folder of the recovery copies on this system: which folders it refuses, and
// files replaced and read without following symbolic links.
#include "platform/PrivateFolder.h"

#include "files/FileIo.h"
#include "sheet/Cp932.h"

#include "FilesTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace sp;
namespace fs = std::filesystem;

namespace {

// lstat reports on the name itself, so a symbolic link gives its own mode and not its target's.
// The 0xFFFF for a failed call lies above the 07777 mask, so it can equal no real mode and a
// missing path fails the comparison.
unsigned modeOf(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0xFFFFu;
}

// make builds the situation inside the given directory and returns the path to open. error is an
// errno value, 0 where the problem alone tells the outcome.
struct FolderCase {
    const char* what;
    std::function<std::string(const TempDir&)> make; // the folder's path
    PrivateFolder::Problem problem;
    int error;
};

} // namespace

TEST(PrivateFolder, UsedOnlyWhenARealFolderOfTheOperator)
{
    using P = PrivateFolder::Problem;
    // Only the last case expects an errno: a path that goes on below a plain file gives ENOTDIR.
    const std::vector<FolderCase> cases = {
        {"missing, with its parents", [](const TempDir& d) { return d.path("a/b/recovery"); }, P::None, 0},
        {"the operator's, open to others",
         [](const TempDir& d) {
             fs::create_directory(d.path("open"));
             ::chmod(d.path("open").c_str(), 0755);
             return d.path("open");
         },
         P::None, 0},
        {"a file", [](const TempDir& d) { return d.write("file", "x"); }, P::NotAFolder, 0},
        {"a link to the operator's folder",
         [](const TempDir& d) {
             // The target is an ordinary folder of the same user, so the link is the only ground
             // for refusing it.
             fs::create_directory(d.path("real"));
             fs::create_directory_symlink(d.path("real"), d.path("link"));
             return d.path("link");
         },
         P::SymbolicLink, 0},
        {"a link to nothing",
         [](const TempDir& d) {
             // The link is made although its target is missing. SymbolicLink is expected here, not
             // a folder created at the far end.
             fs::create_directory_symlink(d.path("gone"), d.path("dangling"));
             return d.path("dangling");
         },
         P::SymbolicLink, 0},
        {"below a file", [](const TempDir& d) { return d.write("plain", "x") + "/recovery"; }, P::Unavailable,
         ENOTDIR},
    };
    for (const FolderCase& c : cases) {
        // Each case starts in a directory of its own, and make must run before open, which judges
        // what it finds at the path.
        TempDir dir;
        const std::string path = c.make(dir);
        const PrivateFolder folder = PrivateFolder::open(path);
        EXPECT_EQ(folder.problem(), c.problem) << c.what;
        EXPECT_EQ(folder.error(), c.error) << c.what;
        EXPECT_EQ(folder.usable(), c.problem == P::None) << c.what;
        // This covers both usable cases: a folder that open has to create, and an existing one
        // whose 0755 must be narrowed to 0700.
        if (folder.usable())
            EXPECT_EQ(modeOf(path), 0700u) << c.what;
    }
}

TEST(PrivateFolder, AnotherUsersFolderIsLeftAsItIs)
{
    // chown to another user needs root, so under other accounts the test is skipped, not failed.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    TempDir dir;
    const std::string path = dir.path("theirs");
    fs::create_directory(path);
    ::chmod(path.c_str(), 0755);
    ASSERT_EQ(::chown(path.c_str(), kUnprivilegedUser, kUnprivilegedUser), 0);
    const PrivateFolder folder = PrivateFolder::open(path);
    EXPECT_EQ(folder.problem(), PrivateFolder::Problem::OtherOwner);
    // The mode is still 0755, so open must not narrow a folder before it knows the owner.
    EXPECT_EQ(modeOf(path), 0755u);
    // A refused folder object can still be called; replaceFile then fails with the access-denied
    // message. Root passes ordinary permission checks, so the refusal has to come from
    // PrivateFolder itself.
    EXPECT_EQ(failureOf([&] { folder.replaceFile("f", "x"); }), sjis("ﾌｧｲﾙへのｱｸｾｽが拒否されました"));
    EXPECT_FALSE(fs::exists(path + "/f"));
}

TEST(PrivateFolder, ReplacesAFileWholeAndNeverThroughALink)
{
    TempDir dir;
    const PrivateFolder folder = PrivateFolder::open(dir.path("recovery"));
    ASSERT_TRUE(folder.usable());
    const std::string file = dir.path("recovery/copy.csv");

    folder.replaceFile("copy.csv", "first\r\n");
    EXPECT_EQ(TempDir::contents(file), "first\r\n");
    EXPECT_EQ(modeOf(file), 0600u);
    folder.replaceFile("copy.csv", "second\r\n");
    EXPECT_EQ(TempDir::contents(file), "second\r\n");

    // A link at the name is replaced; the file it leads to stays.
    const std::string victim = dir.write("victim.txt", "the operator's own\n");
    // create_symlink fails on a name that exists, so the copy has to go first.
    fs::remove(file);
    fs::create_symlink(victim, file);
    folder.replaceFile("copy.csv", "third\r\n");
    // symlink_status looks at the name without following it; status would report on the victim.
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(file)));
    EXPECT_EQ(TempDir::contents(file), "third\r\n");
    EXPECT_EQ(TempDir::contents(victim), "the operator's own\n");

    // Nothing can be renamed over a folder: the failure leaves no temporary file behind.
    fs::create_directories(dir.path("recovery/busy.csv/in"));
    EXPECT_EQ(failureOf([&] { folder.replaceFile("busy.csv", "x"); }), sjis("不正なﾌｧｲﾙ名です"));
    // The iterator doesn't descend, so the two entries are copy.csv and busy.csv; a leftover
    // temporary file would make three.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path("recovery")), fs::directory_iterator()), 2);
}

// A file replaced in parts: nothing changes at the name until the commit; dropped before it,
// the old file stays and its temporary file goes.
TEST(PrivateFolder, ReplacesAFileWrittenInParts)
{
    TempDir dir;
    const PrivateFolder folder = PrivateFolder::open(dir.path("recovery"));
    ASSERT_TRUE(folder.usable());
    const std::string file = dir.path("recovery/copy.csv");
    folder.replaceFile("copy.csv", "old\r\n");
    // Each call reads the folder afresh, so a temporary file shows up as one more entry.
    const auto entries = [&] {
        return std::distance(fs::directory_iterator(dir.path("recovery")), fs::directory_iterator());
    };

    {
        // No commit follows in this block, so leaving it destroys the replacement and must discard
        // the parts.
        PrivateFolder::Replacement part = folder.beginReplacement("copy.csv");
        part.write("a,b\r\n");
        // An empty part adds nothing and doesn't end the writing: the next part still follows.
        part.write("");
        part.write("c,d\r\n");
        EXPECT_EQ(entries(), 2); // the copy and its temporary file
        EXPECT_EQ(TempDir::contents(file), "old\r\n");
    }
    EXPECT_EQ(entries(), 1);
    EXPECT_EQ(TempDir::contents(file), "old\r\n");

    PrivateFolder::Replacement part = folder.beginReplacement("copy.csv");
    part.write("a,b\r\n");
    // Parts written before and after the move must land in one file. The moved-from object lives
    // on to the end of the test.
    PrivateFolder::Replacement moved = std::move(part);
    moved.write("c,d\r\n");
    moved.commit();
    EXPECT_EQ(TempDir::contents(file), "a,b\r\nc,d\r\n");
    EXPECT_EQ(modeOf(file), 0600u);
    // One entry while both objects still exist: the commit itself has used up the temporary file.
    EXPECT_EQ(entries(), 1);

    // A commit that fails leaves the name as it was and no temporary file.
    fs::create_directories(dir.path("recovery/busy.csv/in"));
    PrivateFolder::Replacement busy = folder.beginReplacement("busy.csv");
    busy.write("x");
    EXPECT_EQ(failureOf([&] { busy.commit(); }), sjis("不正なﾌｧｲﾙ名です"));
    // busy is still alive here, so the failed commit has removed its temporary file without
    // waiting for the destructor. The two entries are copy.csv and busy.csv.
    EXPECT_EQ(entries(), 2);
    EXPECT_TRUE(fs::is_directory(dir.path("recovery/busy.csv/in")));
}

TEST(PrivateFolder, ReadsRegularFilesOnly)
{
    TempDir dir;
    const PrivateFolder folder = PrivateFolder::open(dir.path("recovery"));
    ASSERT_TRUE(folder.usable());
    dir.write("recovery/copy.csv", "a,b\r\n");
    EXPECT_EQ(folder.readFile("copy.csv"), "a,b\r\n");
    // The link leads to a file that was just read successfully, so only its being a link can make
    // the read fail.
    fs::create_symlink(dir.path("recovery/copy.csv"), dir.path("recovery/link.csv"));
    ::mkfifo(dir.path("recovery/pipe.csv").c_str(), 0600);
    // A plain blocking open of a pipe for reading waits for a writer, and this one has none, so
    // readFile must refuse it without hanging.
    for (const char* name : {"link.csv", "pipe.csv"})
        EXPECT_EQ(failureOf([&] { folder.readFile(name); }), sjis("不正なﾌｧｲﾙ名です")) << name;
    EXPECT_EQ(failureOf([&] { folder.readFile("none.csv"); }), sjis("ﾌｧｲﾙが見つかりません"));
}

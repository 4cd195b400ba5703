#include "files/FileIo.h"

#include "files/PosixIo.h"
#include "sheet/Cp932.h"
#include "sheet/Failure.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace sp::files {
namespace {

namespace fs = std::filesystem;
using posix::Descriptor;
using posix::writeAll;

// A missing file in a folder that does not exist is a wrong path rather than a missing file.
int refineNotFound(const std::string& path)
{
    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty() && !fs::is_directory(parent, ec))
        return ENOTDIR;
    return ENOENT;
}

// Writes the file anew where it is: truncated, written and, for a regular file, synced.
void writeInPlace(const std::string& path, std::string_view bytes, bool sync)
{
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    if (fd.get() < 0)
        throwIoError(errno);
    if (const int err = writeAll(fd.get(), bytes))
        throwIoError(err);
    if (sync && ::fsync(fd.get()) != 0)
        throwIoError(errno);
    if (const int err = fd.close())
        throwIoError(err);
}

} // namespace

std::string ioErrorMessage(int err)
{
    switch (err) {
    case ENOENT:
        return sjis("ﾌｧｲﾙが見つかりません");
    case ENOTDIR:
    case EISDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
        return sjis("不正なﾌｧｲﾙ名です");
    case EMFILE:
    case ENFILE:
        return sjis("ｵｰﾌﾟﾝしたﾌｧｲﾙが多すぎます");
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return sjis("ﾌｧｲﾙへのｱｸｾｽが拒否されました");
    case ENOSPC:
    case EDQUOT:
        return sjis("ﾃﾞｨｽｸがいっぱいです");
    default:
        return sjis("I/O ｴﾗｰ (") + std::to_string(err) + ")";
    }
}

void throwIoError(int err)
{
    throw Failure(ioErrorMessage(err));
}

std::string temporaryFileName(std::string_view name, unsigned n)
{
    return "." + std::string(name.substr(0, kTemporaryBase)) + "." + std::to_string(n) + ".tmp";
}

std::optional<std::string> nameOfTemporary(std::string_view fileName)
{
    constexpr std::string_view suffix = ".tmp";
    if (!fileName.starts_with('.') || !fileName.ends_with(suffix))
        return std::nullopt;
    std::string_view rest = fileName.substr(1, fileName.size() - 1 - suffix.size());
    const std::size_t dot = rest.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == rest.size())
        return std::nullopt;
    for (const char c : rest.substr(dot + 1))
        if (c < '0' || c > '9')
            return std::nullopt;
    return std::string(rest.substr(0, dot));
}

std::string readFileBytes(const std::string& path)
{
    // Opened without blocking, so that a named pipe cannot stop the program before it is
    // refused below.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0)
        throwIoError(errno == ENOENT ? refineNotFound(path) : errno);
    return posix::readRegularFile(fd.get());
}

void saveFileBytes(const std::string& path, std::string_view bytes)
{
    std::error_code ec;
    fs::path target(path);
    // Save through a link to the file it names, and keep the link.
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        const fs::path resolved = fs::weakly_canonical(target, ec);
        if (!ec)
            target = resolved;
    }
    const std::string targetPath = target.string();

    struct stat st {};
    const bool exists = ::stat(targetPath.c_str(), &st) == 0;
    if (!exists && errno != ENOENT)
        throwIoError(errno);
    if (exists && S_ISDIR(st.st_mode))
        throwIoError(EISDIR);
    if (exists && !S_ISREG(st.st_mode)) {
        writeInPlace(targetPath, bytes, false);
        return;
    }
    // A file the user may not write stays as it is, although its folder would allow the rename.
    if (exists && ::faccessat(AT_FDCWD, targetPath.c_str(), W_OK, AT_EACCESS) != 0)
        throwIoError(errno);

    std::string tempPath;
    Descriptor fd(posix::createTemporary(AT_FDCWD, targetPath, 0666, tempPath));
    if (fd.get() < 0) {
        const int createErr = errno;
        // A folder that takes no new file: a file the user may write is written anew in place.
        if (exists && (createErr == EACCES || createErr == EPERM)) {
            writeInPlace(targetPath, bytes, true);
            return;
        }
        throwIoError(createErr == ENOENT ? ENOTDIR : createErr);
    }
    int err = 0;
    if (exists) {
        // Only a privileged user can give the file back its owner; for others it is theirs already.
        [[maybe_unused]] const int owned = ::fchown(fd.get(), st.st_uid, st.st_gid);
        if (::fchmod(fd.get(), st.st_mode & 07777) != 0)
            err = errno;
    }
    if (!err)
        err = writeAll(fd.get(), bytes);
    if (!err && ::fsync(fd.get()) != 0)
        err = errno;
    if (const int closeErr = fd.close(); !err)
        err = closeErr;
    if (!err && ::rename(tempPath.c_str(), targetPath.c_str()) != 0)
        err = errno;
    if (err) {
        ::unlink(tempPath.c_str());
        throwIoError(err);
    }
}

} // namespace sp::files

#include "files/FileIo.h"

#include "sheet/Cp932.h"
#include "sheet/Failure.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace sp::files {
namespace {

namespace fs = std::filesystem;

// Closes a descriptor on every path out of a function.
class Descriptor {
  public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }
    // Closes now; the error number of a failed close, or 0.
    int close()
    {
        const int rc = ::close(m_fd);
        m_fd = -1;
        return rc == 0 ? 0 : errno;
    }

  private:
    int m_fd;
};

// A missing file in a folder that does not exist is a wrong path rather than a missing file.
int refineNotFound(const std::string& path)
{
    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty() && !fs::is_directory(parent, ec))
        return ENOTDIR;
    return ENOENT;
}

// Writes all of bytes; the error number of the failure, or 0.
int writeAll(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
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

// The temporary file beside target: created new, never an existing one.
int createTemporary(const fs::path& target, std::string& tempPath)
{
    std::random_device seed;
    std::mt19937 rng(seed());
    const std::string base = target.filename().string().substr(0, 100);
    const fs::path folder = target.parent_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = "." + base + "." + std::to_string(rng() % 1000000000u) + ".tmp";
        tempPath = (folder / name).string();
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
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

std::string readFileBytes(const std::string& path)
{
    // Opened without blocking, so that a named pipe cannot stop the program before it is
    // refused below.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0)
        throwIoError(errno == ENOENT ? refineNotFound(path) : errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        throwIoError(errno);
    if (S_ISDIR(st.st_mode))
        throwIoError(EISDIR);
    // A score file is a regular file: a pipe or a device (which may never end) is refused.
    if (!S_ISREG(st.st_mode))
        throwIoError(EINVAL);
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        throwIoError(errno);
    // Read straight into the result: room for the size the file has, more if it grows.
    std::string bytes(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t used = 0;
    for (;;) {
        if (used == bytes.size())
            bytes.resize(bytes.size() + std::max<std::size_t>(bytes.size() / 2, 65536));
        const ssize_t n = ::read(fd.get(), bytes.data() + used, bytes.size() - used);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throwIoError(errno);
        }
        if (n == 0)
            break;
        used += static_cast<std::size_t>(n);
    }
    bytes.resize(used);
    return bytes;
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
    Descriptor fd(createTemporary(target, tempPath));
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

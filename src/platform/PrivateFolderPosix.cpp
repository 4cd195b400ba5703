// The private folder on POSIX systems: owner and kind checked on the open folder, its files
// reached relative to it with O_NOFOLLOW.
#include "platform/PrivateFolder.h"

#include "files/FileIo.h"
#include "files/PosixIo.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace sp {
namespace {

using files::posix::Descriptor;

// O_NOFOLLOW refuses a symbolic link only as the last part of path; links among its parents are
// followed. The later checks and file calls work on the descriptor, so they stay with this folder
// even if the name is given to another.
int openFolder(const std::string& path)
{
    return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Why a name could not be opened as a folder.
PrivateFolder::Problem classify(const std::string& path, int& err)
{
    struct stat st {};
    // lstat looks at a link itself, not its target. err changes only when lstat fails; otherwise
    // it keeps the caller's error from the failed open, which is the one to report for a real
    // folder.
    if (::lstat(path.c_str(), &st) != 0) {
        err = errno;
        return PrivateFolder::Problem::Unavailable;
    }
    if (S_ISLNK(st.st_mode))
        return PrivateFolder::Problem::SymbolicLink;
    if (!S_ISDIR(st.st_mode))
        return PrivateFolder::Problem::NotAFolder;
    return PrivateFolder::Problem::Unavailable;
}

} // namespace

PrivateFolder::PrivateFolder(std::string path, Problem problem, int error)
    : m_path(std::move(path)), m_problem(problem), m_error(error)
{
}

PrivateFolder::PrivateFolder(PrivateFolder&& other) noexcept
    : m_path(std::move(other.m_path)), m_problem(other.m_problem), m_error(other.m_error),
      m_handle(std::exchange(other.m_handle, -1))
{
}

PrivateFolder& PrivateFolder::operator=(PrivateFolder&& other) noexcept
{
    // Without this test a self-move would close the folder and then keep its stale number.
    if (this != &other) {
        if (m_handle >= 0)
            ::close(static_cast<int>(m_handle));
        m_path = std::move(other.m_path);
        m_problem = other.m_problem;
        m_error = other.m_error;
        m_handle = std::exchange(other.m_handle, -1);
    }
    return *this;
}

PrivateFolder::~PrivateFolder()
{
    if (m_handle >= 0)
        ::close(static_cast<int>(m_handle));
}

PrivateFolder PrivateFolder::open(const std::string& path)
{
    int fd = openFolder(path);
    if (fd < 0 && errno == ENOENT) {
        // ec is not looked at: if the parents could not be made, mkdir below fails and gives the
        // reason.
        std::error_code ec;
        const std::filesystem::path parent = std::filesystem::path(path).parent_path();
        if (!parent.empty())
            std::filesystem::create_directories(parent, ec);
        // EEXIST is accepted because another process may have made the folder meanwhile; the
        // second openFolder and the checks below decide whether it will do.
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
            return {path, Problem::Unavailable, errno};
        fd = openFolder(path);
    }
    if (fd < 0) {
        // Saved at once, since the lstat in classify may change errno.
        int err = errno;
        const Problem problem = classify(path, err);
        return {path, problem, problem == Problem::Unavailable ? err : 0};
    }
    PrivateFolder folder(path, Problem::None, 0);
    folder.m_handle = fd;
    struct stat st {};
    // The checks ask the open descriptor, not the path. The owner is compared before the mode is
    // touched. 077 picks the rights of group and others: 0755 leaves 055, so the folder is set to
    // 0700, while 0700 leaves 0 and needs no change.
    if (::fstat(fd, &st) != 0) {
        folder.m_problem = Problem::Unavailable;
        folder.m_error = errno;
    } else if (!S_ISDIR(st.st_mode)) {
        folder.m_problem = Problem::NotAFolder;
    } else if (st.st_uid != ::geteuid()) {
        folder.m_problem = Problem::OtherOwner;
    } else if ((st.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0) {
        folder.m_problem = Problem::Unavailable;
        folder.m_error = errno;
    }
    return folder;
}

// Each member is emptied as it is released, so a second call, such as the destructor's after a
// failed write, does nothing.
void PrivateFolder::Replacement::abandon()
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    if (!m_temp.empty())
        ::unlinkat(static_cast<int>(m_folder->m_handle), std::exchange(m_temp, {}).c_str(), 0);
}

PrivateFolder::Replacement PrivateFolder::beginReplacement(const std::string& name) const
{
    // A folder refused for its kind or owner carries error 0 and is reported as EACCES.
    if (!usable())
        files::throwIoError(m_error != 0 ? m_error : EACCES);
    Replacement file(*this, name);
    file.m_fd = files::posix::createTemporary(static_cast<int>(m_handle), name, 0600, file.m_temp);
    if (file.m_fd < 0) {
        // errno is saved before anything else can change it. The empty m_temp keeps the
        // destructor, which the throw runs, from unlinking a name.
        const int err = errno;
        file.m_temp.clear();
        files::throwIoError(err);
    }
    return file;
}

void PrivateFolder::Replacement::write(std::string_view bytes)
{
    // After a failed write m_fd is -1, so further writes end in EBADF.
    const int err = m_fd < 0 ? EBADF : files::posix::writeAll(m_fd, bytes);
    if (err) {
        abandon();
        files::throwIoError(err);
    }
}

void PrivateFolder::Replacement::commit()
{
    if (m_fd < 0)
        files::throwIoError(EBADF);
    const int dir = static_cast<int>(m_folder->m_handle);
    // Synced before the rename, so that after a crash the name does not stand for content that
    // never reached the disk. The first error is kept: one from close counts only if fsync
    // succeeded.
    int err = ::fsync(m_fd) != 0 ? errno : 0;
    if (::close(std::exchange(m_fd, -1)) != 0 && !err)
        err = errno;
    // rename replaces a symbolic link at name itself, never the file it points to.
    if (!err && ::renameat(dir, m_temp.c_str(), dir, m_name.c_str()) != 0)
        err = errno;
    if (err) {
        abandon();
        files::throwIoError(err);
    }
    // The temporary name is gone after the rename; cleared, it leaves the destructor nothing to
    // unlink.
    m_temp.clear();
    // The rename is durable only once the folder is written through.
    ::fsync(dir);
}

std::string PrivateFolder::readFile(const std::string& name) const
{
    if (!usable())
        files::throwIoError(m_error != 0 ? m_error : EACCES);
    // Opened without blocking, so that a named pipe cannot stop the program before it is refused.
    Descriptor fd(
        ::openat(static_cast<int>(m_handle), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        files::throwIoError(errno);
    return files::posix::readRegularFile(fd.get());
}

} // namespace sp

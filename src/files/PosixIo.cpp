/*
 * Wraps the system calls for opening, reading and writing so that short transfers and interrupted
 * calls are handled in one place. Writing reports failure as an error number for the caller to
 * clean up after, while reading throws. A Descriptor owns its number until close() or its
 * destructor gives it up.
 */
#include "files/PosixIo.h"

#include "files/FileIo.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace sp::files::posix {

Descriptor::~Descriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int Descriptor::close()
{
    // The number is given up even when the close fails, so the destructor cannot close it a second
    // time and hit a file opened since under the same number.
    const int rc = ::close(m_fd);
    m_fd = -1;
    return rc == 0 ? 0 : errno;
}

int writeAll(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A write may take fewer bytes than offered, so the next one starts where this one ended.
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

int createTemporary(int dirfd, const std::string& target, unsigned mode, std::string& tempPath)
{
    namespace fs = std::filesystem;
    std::random_device seed;
    std::mt19937 rng(seed());
    const fs::path path(target);
    const std::string base = path.filename().string();
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = (path.parent_path() / temporaryFileName(base, rng() % 1000000000u)).string();
        const int fd = ::openat(dirfd, tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                static_cast<mode_t>(mode));
        // Only a name already taken is worth another random number; other errors return at once.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

std::string readRegularFile(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        throwIoError(errno);
    if (S_ISDIR(st.st_mode))
        throwIoError(EISDIR);
    if (!S_ISREG(st.st_mode))
        throwIoError(EINVAL);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        throwIoError(errno);
    // Read straight into the result: room for the size the file has, more if it grows.
    std::string bytes(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t used = 0;
    for (;;) {
        // A full buffer must grow first, because a read of zero bytes returns 0 and would pass for
        // the end. With the spare byte, an unchanged 10-byte file fills 10 of 11 and meets its end
        // without growing.
        if (used == bytes.size())
            bytes.resize(bytes.size() + std::max<std::size_t>(bytes.size() / 2, 65536));
        const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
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

} // namespace sp::files::posix

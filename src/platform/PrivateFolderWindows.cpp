// The private folder on Windows: the user's application data folder is the user's own through
// its access list, so only the kind of the folder is checked; files are replaced through a
// temporary file and MoveFileEx, never written in place.
#include "platform/PrivateFolder.h"

#include "files/FileIo.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <random>
#include <utility>

namespace sp {
namespace {

namespace fs = std::filesystem;

// A u8string marks the bytes as UTF-8; a plain char string would be read in the system's narrow
// code page.
fs::path pathOf(const std::string& utf8)
{
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8Of(const fs::path& path)
{
    const std::u8string s = path.u8string();
    return std::string(s.begin(), s.end());
}

} // namespace

PrivateFolder::PrivateFolder(std::string path, Problem problem, int error)
    : m_path(std::move(path)), m_problem(problem), m_error(error)
{
}

// m_handle stays -1 here, so there is nothing to close and memberwise moves are enough.
PrivateFolder::PrivateFolder(PrivateFolder&& other) noexcept = default;
PrivateFolder& PrivateFolder::operator=(PrivateFolder&& other) noexcept = default;
PrivateFolder::~PrivateFolder() = default;

PrivateFolder PrivateFolder::open(const std::string& path)
{
    const fs::path folder = pathOf(path);
    std::error_code ec;
    fs::create_directories(folder, ec);
    // symlink_status does not follow a link at the path itself, so is_symlink can see it; ec now
    // holds this call's outcome, not that of create_directories.
    const fs::file_status st = fs::symlink_status(folder, ec);
    // error() holds errno values, so the Windows code is mapped: access denied, 5, becomes EACCES,
    // 13.
    if (ec)
        return {path, Problem::Unavailable, ec.default_error_condition().value()};
    if (fs::is_symlink(st))
        return {path, Problem::SymbolicLink, 0};
    if (!fs::is_directory(st))
        return {path, Problem::NotAFolder, 0};
    return {path, Problem::None, 0};
}

void PrivateFolder::Replacement::abandon()
{
    // Closed first, because Windows does not delete a file that is still open this way.
    if (m_fd >= 0)
        _close(std::exchange(m_fd, -1));
    if (!m_temp.empty())
        _wremove((pathOf(m_folder->m_path) / pathOf(std::exchange(m_temp, {}))).c_str());
}

PrivateFolder::Replacement PrivateFolder::beginReplacement(const std::string& name) const
{
    if (!usable())
        files::throwIoError(m_error != 0 ? m_error : EACCES);
    Replacement file(*this, name);
    std::random_device seed;
    std::mt19937 rng(seed());
    // At most 100 names are tried, attempts 0 to 99. _O_EXCL makes a name already taken fail with
    // EEXIST, the one error that leads to another try.
    for (int attempt = 0; file.m_fd < 0; ++attempt) {
        const std::string temp = files::temporaryFileName(name, rng() % 1000000000u);
        const fs::path path = pathOf(m_path) / pathOf(temp);
        const errno_t e = _wsopen_s(&file.m_fd, path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                                    _SH_DENYRW, _S_IREAD | _S_IWRITE);
        // Recorded only once the file has been created here, so that a throw does not make the
        // destructor delete a file belonging to someone else.
        if (e == 0)
            file.m_temp = temp;
        else if (e != EEXIST || attempt == 99)
            files::throwIoError(e);
        else
            file.m_fd = -1;
    }
    return file;
}

void PrivateFolder::Replacement::write(std::string_view bytes)
{
    int err = m_fd < 0 ? EBADF : 0;
    for (std::size_t done = 0; !err && done < bytes.size();) {
        // _write returns its count as an int, so one call gets at most 1 GiB (1u << 30). 2.5 GiB
        // goes out as 1, 1 and 0.5 when each call writes all it is given; after a short write the
        // loop goes on from done.
        const auto chunk = static_cast<unsigned>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        const int n = _write(m_fd, bytes.data() + done, chunk);
        if (n < 0)
            err = errno;
        else
            done += static_cast<std::size_t>(n);
    }
    if (err) {
        abandon();
        files::throwIoError(err);
    }
}

void PrivateFolder::Replacement::commit()
{
    if (m_fd < 0)
        files::throwIoError(EBADF);
    // Flushed and closed before the move, which Windows would refuse while the file is open. The
    // first error is the one reported.
    int err = _commit(m_fd) != 0 ? errno : 0;
    if (_close(std::exchange(m_fd, -1)) != 0 && !err)
        err = errno;
    const fs::path folder = pathOf(m_folder->m_path);
    // MOVEFILE_WRITE_THROUGH makes the call return only after the move has reached the disk. A
    // failure is reported as ENOSPC for a full disk and as EACCES for the rest.
    if (!err && !MoveFileExW((folder / pathOf(m_temp)).c_str(), (folder / pathOf(m_name)).c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        err = GetLastError() == ERROR_DISK_FULL ? ENOSPC : EACCES;
    if (err) {
        abandon();
        files::throwIoError(err);
    }
    // The temporary name no longer exists, so the destructor must not try to remove it.
    m_temp.clear();
}

std::string PrivateFolder::readFile(const std::string& name) const
{
    if (!usable())
        files::throwIoError(m_error != 0 ? m_error : EACCES);
    const fs::path file = pathOf(m_path) / pathOf(name);
    std::error_code ec;
    // ELOOP is also what a POSIX open with O_NOFOLLOW gives for a link. A missing file is no link
    // and goes on to readFileBytes.
    if (fs::is_symlink(fs::symlink_status(file, ec)))
        files::throwIoError(ELOOP);
    return files::readFileBytes(utf8Of(file));
}

} // namespace sp

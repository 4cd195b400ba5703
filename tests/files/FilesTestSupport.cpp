/*
 * Helpers that give the file tests a temporary folder, a way to compare failures as text, and
 * conditions under which file access fails. The objects change the process or the disk in their
 * constructors and restore it in their destructors, so their order of declaration decides the
 * order of undoing.
 */
#include "FilesTestSupport.h"

#include "sheet/Failure.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;

// Only a Failure becomes text; other exceptions pass through to the test framework.
std::string failureOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const sp::Failure& e) {
        return e.message();
    }
    return "(none)";
}

TempDir::TempDir()
{
    std::string pattern = (fs::temp_directory_path() / "strikepad-files-XXXXXX").string();
    // mkdtemp replaces the X characters in the buffer itself, so pattern holds the real name
    // afterwards.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_root = pattern;
    fs::permissions(m_root, fs::perms(0755)); // an unprivileged user may pass through
}

TempDir::~TempDir()
{
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(m_root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Rights are added before the iterator steps into the folder; without them its contents
        // could not be removed.
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(m_root, ec);
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const
{
    const std::string p = path(name);
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
}

std::string TempDir::contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> TempDir::entries() const
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(m_root))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

Unprivileged::Unprivileged()
{
    if (::geteuid() != 0)
        return;
    // The saved user ID stays 0, which lets the destructor become root again.
    m_dropped = ::setresuid(kUnprivilegedUser, kUnprivilegedUser, 0) == 0;
    m_ok = m_dropped;
}

Unprivileged::~Unprivileged()
{
    if (m_dropped && ::setresuid(0, 0, 0) != 0)
        std::abort(); // the rest of the tests would run with the wrong rights
}

NoMoreDescriptors::NoMoreDescriptors()
{
    rlimit lim{};
    ::getrlimit(RLIMIT_NOFILE, &lim);
    m_old = lim.rlim_cur;
    const int next = ::open("/dev/null", O_RDONLY | O_CLOEXEC); // the lowest free descriptor
    ::close(next);
    // The limit equals the lowest free number, so the next open fails with EMFILE while files
    // already open keep working.
    lim.rlim_cur = static_cast<rlim_t>(next);
    ::setrlimit(RLIMIT_NOFILE, &lim);
}

NoMoreDescriptors::~NoMoreDescriptors()
{
    rlimit lim{};
    ::getrlimit(RLIMIT_NOFILE, &lim);
    lim.rlim_cur = static_cast<rlim_t>(m_old);
    ::setrlimit(RLIMIT_NOFILE, &lim);
}

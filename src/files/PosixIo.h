#pragma once

#include <string>
#include <string_view>

// POSIX pieces shared by the file readers and writers. Failures are sp::Failure with the
// messages of FileIo.
namespace sp::files::posix {

// Closes a descriptor on every path out of a function.
class Descriptor {
  public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor();
    int get() const { return m_fd; }
    // Closes now; the error number of a failed close, or 0.
    int close();

  private:
    int m_fd;
};

// Writes all of bytes; the error number of the failure, or 0.
int writeAll(int fd, std::string_view bytes);

// A temporary file for target (a path relative to the folder open at dirfd, or AT_FDCWD),
// beside it and named by temporaryFileName: created new, never an existing file nor through
// a symbolic link. Its descriptor, or -1 with errno set; tempPath is its path.
int createTemporary(int dirfd, const std::string& target, unsigned mode, std::string& tempPath);

// The whole content of the file open at fd (opened without blocking, which is then
// cleared). A folder is refused as an invalid name, and so is anything but a regular file
// (a pipe or a device may never end).
std::string readRegularFile(int fd);

} // namespace sp::files::posix

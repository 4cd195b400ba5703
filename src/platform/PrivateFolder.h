#pragma once

#include <string>
#include <string_view>

namespace sp {

// A folder for files that only the operator may see and change (the recovery copies). It is
// used only when it is a real folder, not a symbolic link, owned by the operator; it is then
// made owner-only. Its files are reached through the folder checked, never through a
// symbolic link, and replaced whole, never written in place. Where the system has no owners
// of that kind (Windows: the user's own application data folder) the checks pass.
class PrivateFolder {
  public:
    enum class Problem {
        None,
        NotAFolder,   // something else has the folder's name
        SymbolicLink, // the folder's name is a symbolic link
        OtherOwner,   // another user owns the folder
        Unavailable,  // cannot be created or opened: error() tells why
    };

    // The folder at path (UTF-8), created owner-only, with any missing parents, when missing.
    static PrivateFolder open(const std::string& path);

    PrivateFolder(PrivateFolder&& other) noexcept;
    PrivateFolder& operator=(PrivateFolder&& other) noexcept;
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    ~PrivateFolder();

    bool usable() const { return m_problem == Problem::None; }
    Problem problem() const { return m_problem; }
    // The system's error number of an Unavailable folder.
    int error() const { return m_error; }
    const std::string& path() const { return m_path; }

    // Replaces the file name in the folder by bytes: a new temporary file
    // (files::temporaryFileName) is written beside it, synced and renamed over it, and the
    // folder synced. On any failure the file stays as it was and the temporary file goes.
    // Throws Failure with the message of files::ioErrorMessage.
    void replaceFile(const std::string& name, std::string_view bytes) const;

    // The same in parts: the temporary file written as the bytes come, the name replaced
    // only by commit(). Dropped before commit() (or after a failure) the temporary file goes
    // and the file stays as it was. The folder must outlive it.
    class Replacement {
      public:
        Replacement(Replacement&& other) noexcept;
        Replacement& operator=(Replacement&&) = delete;
        Replacement(const Replacement&) = delete;
        ~Replacement();
        // Appends bytes to the temporary file. Throws Failure.
        void write(std::string_view bytes);
        // Syncs the temporary file, renames it over the name and syncs the folder. Throws Failure.
        void commit();

      private:
        friend class PrivateFolder;
        Replacement(const PrivateFolder& folder, std::string name);
        void abandon();

        const PrivateFolder* m_folder;
        std::string m_name;
        std::string m_temp; // the temporary file's name in the folder, empty once gone
        int m_fd = -1;
    };
    // Starts replacing the file name: its temporary file is created. Throws Failure.
    Replacement beginReplacement(const std::string& name) const;
    // The content of the file name, a regular file; a symbolic link is refused. Throws Failure.
    std::string readFile(const std::string& name) const;

  private:
    PrivateFolder(std::string path, Problem problem, int error);

    std::string m_path;
    Problem m_problem = Problem::Unavailable;
    int m_error = 0;
    long long m_handle = -1; // the open folder where the system has one
};

} // namespace sp

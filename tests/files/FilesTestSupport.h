#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// The message (code page 932) of the sp::Failure that f throws; "(none)" when it throws none.
std::string failureOf(const std::function<void()>& f);

// A fresh folder for one test, removed with everything in it afterwards (permissions given
// back first, so locked subfolders go too).
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string path(const std::string& name) const { return (m_root / name).string(); }
    std::string write(const std::string& name, const std::string& bytes) const;
    static std::string contents(const std::string& path);
    // Names of the entries of the folder (temporary files included).
    std::vector<std::string> entries() const;

  private:
    std::filesystem::path m_root;
};

// The unprivileged user the tests become when they run as root.
constexpr unsigned kUnprivilegedUser = 65534; // nobody

// Drops the real and effective user to an unprivileged one while it lives (the saved one
// stays, to come back), so permissions apply when the tests run as root. ok() is false when
// that is impossible; dropped() tells whether the user changed.
class Unprivileged {
  public:
    Unprivileged();
    ~Unprivileged();
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;
    bool ok() const { return m_ok; }
    bool dropped() const { return m_dropped; }

  private:
    bool m_dropped = false;
    bool m_ok = true;
};

// The soft limit of open descriptors lowered to the ones open now while it lives, so the
// next open fails with "too many open files".
class NoMoreDescriptors {
  public:
    NoMoreDescriptors();
    ~NoMoreDescriptors();
    NoMoreDescriptors(const NoMoreDescriptors&) = delete;
    NoMoreDescriptors& operator=(const NoMoreDescriptors&) = delete;

  private:
    unsigned long m_old = 0;
};

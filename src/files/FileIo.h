#pragma once

#include <optional>
#include <string>
#include <string_view>

// Reading and saving whole files, with failures as sp::Failure carrying the Japanese
// message of their kind. Paths are UTF-8.
namespace sp::files {

// The message for a failure to open, read, create or write a file, from the system's error
// number: "ﾌｧｲﾙが見つかりません", "不正なﾌｧｲﾙ名です", "ｵｰﾌﾟﾝしたﾌｧｲﾙが多すぎます",
// "ﾌｧｲﾙへのｱｸｾｽが拒否されました", "ﾃﾞｨｽｸがいっぱいです" or "I/O ｴﾗｰ (n)". Code page 932.
std::string ioErrorMessage(int err);

// Throws Failure with ioErrorMessage(err).
[[noreturn]] void throwIoError(int err);

// The whole content of the file at path. A path that names a folder is an invalid name; a
// missing file in a missing folder too.
std::string readFileBytes(const std::string& path);

// The name of the temporary file that stands in for the file name while it is written
// beside it: "." + name (its first kTemporaryBase bytes) + "." + n + ".tmp".
constexpr std::size_t kTemporaryBase = 100;
std::string temporaryFileName(std::string_view name, unsigned n);
// The name (cut to kTemporaryBase bytes) a temporary file's name stands in for; nullopt for
// any other name.
std::optional<std::string> nameOfTemporary(std::string_view fileName);

// Replaces the file at path with bytes. A regular file is written as a temporary file
// beside it and renamed over it, so a failure leaves the earlier file byte for byte and
// removes the temporary one; the replaced file keeps its permissions. When the folder lets
// no temporary file be created (no permission) a file the user may write is written anew in
// place (truncated, written, synced), and so is a device or other special file that exists.
void saveFileBytes(const std::string& path, std::string_view bytes);

} // namespace sp::files

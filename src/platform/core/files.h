// Stands in for the file operations the client makes (Dir, Kill, Open): the client never touches files directly.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace plat {

bool FileExists(const std::filesystem::path& p);
// What tells one version of a file from another without reading it: a write in place changes the size or the
// times, a replacement (write to a temporary, then rename) the inode.
struct FileStamp {
    unsigned long long device = 0, inode = 0;
    long long size = 0;
    long long modifiedNs = 0, changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};
// nullopt when there is no regular file.
std::optional<FileStamp> StampOf(const std::filesystem::path& p);
std::optional<std::string> ReadFileBytes(const std::filesystem::path& p);
// Writes the whole file (replacing it); false on failure.
bool WriteFileBytes(const std::filesystem::path& p, const std::string& bytes);
bool DeleteFile(const std::filesystem::path& p);

} // namespace plat

// Stands in for the file operations the client makes (Dir, Kill, Open): the client never touches files directly.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace plat {

bool FileExists(const std::filesystem::path& p);
std::optional<std::string> ReadFileBytes(const std::filesystem::path& p);
// Writes the whole file (replacing it); false on failure.
bool WriteFileBytes(const std::filesystem::path& p, const std::string& bytes);
bool DeleteFile(const std::filesystem::path& p);

} // namespace plat
